#pragma once

// Support for the overlay tests: children found by type, the colour that painting one
// translucent colour over another gives, and gallery pictures of an overlay laid over one of
// the editor's backgrounds.

#include "UiTestSupport.h"

#include "BinaryData.h"

namespace OverlayTest
{
    /** The index-th child of `parent` that is a T, or nullptr. */
    template <typename T>
    T* findChild (juce::Component& parent, int index = 0)
    {
        for (auto* child : parent.getChildren())
            if (auto* match = dynamic_cast<T*> (child))
                if (index-- == 0)
                    return match;
        return nullptr;
    }

    /** `source` painted over `destination` (both straight, not premultiplied, alpha): what a
        renderer gives for one fully covered pixel, to a rounding step per channel. */
    inline juce::Colour over (juce::Colour destination, juce::Colour source)
    {
        const auto sa = source.getFloatAlpha();
        const auto da = destination.getFloatAlpha();
        const auto outAlpha = sa + da * (1.0f - sa);
        if (outAlpha <= 0.0f)
            return juce::Colours::transparentBlack;

        auto mix = [&] (juce::uint8 s, juce::uint8 d)
        {
            return (juce::uint8) juce::roundToInt (((float) s * sa + (float) d * da * (1.0f - sa)) / outAlpha);
        };

        return juce::Colour (mix (source.getRed(), destination.getRed()),
                             mix (source.getGreen(), destination.getGreen()),
                             mix (source.getBlue(), destination.getBlue()),
                             outAlpha);
    }

    /** Compares premultiplied channels, as the image stores them: faint colours lose most of
        their colour precision when unpremultiplied, their premultiplied values do not. */
    inline ::testing::AssertionResult premultipliedNear (const juce::Image& image, int x, int y,
                                                         juce::Colour expected, int tolerance = 2)
    {
        const auto actual = image.getPixelAt (x, y);
        const auto a = actual.getPixelARGB();
        const auto e = expected.getPixelARGB();
        const bool near = std::abs ((int) a.getAlpha() - (int) e.getAlpha()) <= tolerance
                       && std::abs ((int) a.getRed() - (int) e.getRed()) <= tolerance
                       && std::abs ((int) a.getGreen() - (int) e.getGreen()) <= tolerance
                       && std::abs ((int) a.getBlue() - (int) e.getBlue()) <= tolerance;
        if (near)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x" << actual.toDisplayString (true)
                                             << ", expected 0x" << expected.toDisplayString (true)
                                             << " (premultiplied, +- " << tolerance << ")";
    }

    /** One of the embedded backgrounds drawn at width x height, for gallery pictures. */
    inline juce::Image background (const void* data, int size, int width, int height)
    {
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff0c111du));
        g.drawImage (juce::ImageCache::getFromMemory (data, size), image.getBounds().toFloat());
        return image;
    }

    /** The component painted over `backdrop` (sized like it), as it would show on screen. */
    inline juce::Image onBackdrop (const juce::Image& backdrop, juce::Component& component)
    {
        auto picture = backdrop.createCopy();
        juce::Graphics g (picture);
        g.drawImageAt (UiTest::paintToImage (component), 0, 0);
        return picture;
    }

    /** The three editor sizes, at 100, 150 and 200 %. */
    struct EditorSize
    {
        int percent, width, height;
    };

    inline constexpr EditorSize editorSizes[] { { 100, 705, 354 }, { 150, 1058, 531 }, { 200, 1410, 708 } };
}
