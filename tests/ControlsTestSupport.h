#pragma once

// Support for the tests of the small controls: the embedded icons as the editor hands them
// over, change gestures seen through a parameter listener, components that count their paints
// on a desktop window, and ink measurements of painted images.

#include "UiTestSupport.h"

#include "BinaryData.h"
#include "QuibPalette.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ControlsTest
{
    /** An embedded SVG icon drawn in the accent colour, the colour the buttons start with
        (the editor's icon factory recolours black and 0xff292d32 the same way). */
    inline std::unique_ptr<juce::Drawable> accentIcon (const char* resourceName)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (resourceName, size);
        if (data == nullptr)
            return {};
        auto icon = juce::Drawable::createFromImageData (data, (size_t) size);
        if (icon != nullptr)
        {
            icon->replaceColour (juce::Colours::black, QuibPalette::accentColour);
            icon->replaceColour (juce::Colour (0xff292d32u), QuibPalette::accentColour);
        }
        return icon;
    }

    /** Counts the change gestures and value writes of the parameters it listens to, by ID. */
    struct GestureRecorder : juce::AudioProcessorParameter::Listener
    {
        explicit GestureRecorder (juce::AudioProcessorValueTreeState& state, std::initializer_list<const char*> ids)
        {
            for (auto* id : ids)
                if (auto* parameter = state.getParameter (id))
                {
                    parameter->addListener (this);
                    watched.push_back (parameter);
                }
        }

        ~GestureRecorder() override
        {
            for (auto* parameter : watched)
                parameter->removeListener (this);
        }

        void parameterValueChanged (int index, float) override { ++writes[idOf (index)]; }

        void parameterGestureChanged (int index, bool starting) override
        {
            ++(starting ? begins : ends)[idOf (index)];
        }

        juce::String idOf (int index) const
        {
            for (auto* parameter : watched)
                if (parameter->getParameterIndex() == index)
                    return parameter->getParameterID();
            return {};
        }

        int totalWrites() const
        {
            int total = 0;
            for (const auto& entry : writes)
                total += entry.second;
            return total;
        }

        std::vector<juce::RangedAudioParameter*> watched;
        std::map<juce::String, int> begins, ends, writes;
    };

    /** A control that counts its paints and remembers the clip of the last one. */
    template <typename Control>
    struct PaintCounting : Control
    {
        using Control::Control;

        void paint (juce::Graphics& g) override
        {
            ++paints;
            lastClip = g.getClipBounds();
            Control::paint (g);
        }

        int paints = 0;
        juce::Rectangle<int> lastClip;
    };

    /** Runs the message loop for the given time. */
    inline void pumpFor (int milliseconds)
    {
        UiTest::pumpUntil ([] { return false; }, milliseconds);
    }

    /** The bounds of every pixel whose alpha exceeds the threshold (empty when none). */
    inline juce::Rectangle<int> inkBounds (const juce::Image& image, int alphaThreshold = 0)
    {
        int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if ((int) image.getPixelAt (x, y).getAlpha() > alphaThreshold)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                }
        return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
    }

    /** The sum of the alpha of every pixel inside the area. */
    inline int64_t ink (const juce::Image& image, juce::Rectangle<int> area)
    {
        area = area.getIntersection (image.getBounds());
        int64_t total = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                total += image.getPixelAt (x, y).getAlpha();
        return total;
    }

    inline int64_t ink (const juce::Image& image) { return ink (image, image.getBounds()); }

    inline bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    /** The component painted at its own size over an opaque panel-coloured backdrop (the
        controls draw over the editor's backgrounds), for the gallery. */
    inline juce::Image onBackdrop (juce::Component& component, juce::Colour backdrop = QuibPalette::panelColour)
    {
        const auto painted = UiTest::paintToImage (component);
        juce::Image image (juce::Image::ARGB, painted.getWidth(), painted.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (backdrop);
        g.drawImageAt (painted, 0, 0);
        return image;
    }

    /** Images laid out top to bottom (or left to right) with a gap, for one gallery picture
        of several states. */
    inline juce::Image stack (const std::vector<juce::Image>& images, bool vertical = true, int gap = 6,
                              juce::Colour backdrop = juce::Colour (0xff05070cu))
    {
        int along = 0, across = 0;
        for (const auto& image : images)
        {
            along += (vertical ? image.getHeight() : image.getWidth()) + gap;
            across = juce::jmax (across, vertical ? image.getWidth() : image.getHeight());
        }
        const int w = vertical ? across + 2 * gap : along + gap;
        const int h = vertical ? along + gap : across + 2 * gap;
        juce::Image out (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true, juce::SoftwareImageType());
        juce::Graphics g (out);
        g.fillAll (backdrop);
        int position = gap;
        for (const auto& image : images)
        {
            g.drawImageAt (image, vertical ? gap : position, vertical ? position : gap);
            position += (vertical ? image.getHeight() : image.getWidth()) + gap;
        }
        return out;
    }

    /** The three UI sizes the editor offers. */
    inline const std::array<int, 3> uiScales { 100, 150, 200 };

    /** A length in the editor's design units at a UI size, as its layout rounds it
        (705 x 354 pixels at 100 % for 470 x 236 units). */
    inline int unitsToPixels (float units, int scalePercent, bool vertical = false)
    {
        const auto pixels = vertical ? juce::roundToInt (354.0f * (float) scalePercent / 100.0f) / 236.0f
                                     : juce::roundToInt (705.0f * (float) scalePercent / 100.0f) / 470.0f;
        return juce::roundToInt (units * pixels);
    }
}
