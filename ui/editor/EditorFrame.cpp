#include "EditorFrame.h"

#include "FramePixels.h"
#include "ProcessorFeatures.h"
#include "RendererAccess.h"

#include <cstring>

#if QUIB_HAS_X86_TARGETS
 #include <immintrin.h>
#endif

namespace
{
   #if QUIB_HAS_X86_TARGETS
    /** Sixteen pixels at a time: three loads of RGB, each group of four pixels spread to four
        words by one byte shuffle and given its alpha. Returns how many pixels it wrote. */
    __attribute__ ((target ("ssse3"))) int rgbRowToArgbSsse3 (juce::uint8* dst, const juce::uint8* src, int count) noexcept
    {
        const auto spread = _mm_setr_epi8 (0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
        const auto alpha = _mm_set1_epi32 ((int) 0xff000000u);
        int i = 0;
        for (; i + 16 <= count; i += 16)
        {
            const auto* s = reinterpret_cast<const __m128i*> (src + 3 * i);
            const auto a = _mm_loadu_si128 (s), b = _mm_loadu_si128 (s + 1), c = _mm_loadu_si128 (s + 2);
            const __m128i groups[4] { a, _mm_alignr_epi8 (b, a, 12), _mm_alignr_epi8 (c, b, 8), _mm_srli_si128 (c, 4) };
            auto* d = reinterpret_cast<__m128i*> (dst + 4 * i);
            for (int k = 0; k < 4; ++k)
                _mm_storeu_si128 (d + k, _mm_or_si128 (_mm_shuffle_epi8 (groups[k], spread), alpha));
        }
        return i;
    }
   #endif

    /** A row of opaque RGB pixels written over ARGB ones, alpha 255: what the framework's
        image fill does for an opaque RGB source, a pixel at a time through its blend. */
    void rgbRowToArgb (juce::uint8* dst, const juce::uint8* src, int count) noexcept
    {
        int i = 0;
       #if QUIB_HAS_X86_TARGETS
        if (ProcessorFeatures::hasSsse3())
            i = rgbRowToArgbSsse3 (dst, src, count);
       #endif
       #if JUCE_LITTLE_ENDIAN && ! JUCE_MAC
        // Both hold blue, green, red in that order (ARGB's alpha last): four pixels are
        // three words in and four out.
        for (; i + 4 <= count; i += 4)
        {
            juce::uint32 w[3];
            std::memcpy (w, src + 3 * i, sizeof (w));
            const juce::uint32 p[4] { w[0] & 0xffffffu,
                                      (w[0] >> 24) | ((w[1] & 0xffffu) << 8),
                                      (w[1] >> 16) | ((w[2] & 0xffu) << 16),
                                      w[2] >> 8 };
            juce::uint32 o[4];
            for (int k = 0; k < 4; ++k)
                o[k] = p[k] | 0xff000000u;
            std::memcpy (dst + 4 * i, o, sizeof (o));
        }
       #endif
        auto* out = reinterpret_cast<juce::PixelARGB*> (dst);
        const auto* in = reinterpret_cast<const juce::PixelRGB*> (src);
        for (; i < count; ++i)
            out[i].set (in[i]);
    }

    /** The frame drawn at its top left, 1:1 and opaque, into the image the renderer draws to,
        straight through the rows of each rectangle of its clip. False when the renderer's
        state is anything else (a transform, a clip that is not rectangles, another kind of
        image), for the framework's own drawing. */
    bool copyIntoRenderer (juce::Graphics& g, const juce::Image& frame)
    {
        auto* state = RendererAccess::stateOf (g.getInternalContext());
        if (state == nullptr || ! state->transform.isOnlyTranslated || ! state->image.isValid()
            || state->image.getFormat() != juce::Image::ARGB)
            return false;

        const auto area = frame.getBounds() + state->transform.offset;
        if (state->clip == nullptr)
            return true;   // nothing of it shows

        const auto* rectangles = RendererAccess::clipRectanglesOf (*state);
        if (rectangles == nullptr)
            return false;

        const juce::Image::BitmapData in (frame, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData out (state->image, juce::Image::BitmapData::readWrite);
        const auto target = area.getIntersection (state->image.getBounds());
        for (const auto& clipped : *rectangles)
        {
            const auto r = clipped.getIntersection (target);
            for (int y = r.getY(); y < r.getBottom(); ++y)
                rgbRowToArgb (out.getPixelPointer (r.getX(), y), in.getPixelPointer (r.getX() - area.getX(), y - area.getY()),
                              r.getWidth());
        }
        return true;
    }
}

EditorFrame::EditorFrame (juce::Component& c) : owner (c)
{
}

EditorFrame::~EditorFrame() = default;

void EditorFrame::paint (juce::Graphics& g)
{
    const int s = FramePixels::wholeScaleOf (g);
    const auto bounds = owner.getLocalBounds();
    if (s == 0 || bounds.isEmpty())
    {
        owner.paintEntireComponent (g, false);
        return;
    }

    if (! image.isValid() || imageScale != s || image.getBounds() != bounds * s)
    {
        image = juce::Image (juce::Image::RGB, bounds.getWidth() * s, bounds.getHeight() * s, false, juce::SoftwareImageType());
        imageScale = s;
        invalid = bounds;
    }

    // What a paint invalidates while this one draws waits for the next. Each rectangle is
    // drawn on its own, so that every clip inside is one rectangle, which is what a paint
    // that writes the frame's rows itself may cover.
    auto region = invalid;
    invalid.clear();
    region.clipTo (bounds);
    region.consolidate();
    for (const auto& area : region)
    {
        juce::Graphics frame (image);
        frame.addTransform (juce::AffineTransform::scale ((float) s));
        if (frame.reduceClipRegion (area))
        {
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
            const FramePixels::Session session (frame, pixels, s, owner);
            owner.paintEntireComponent (frame, true);
        }
    }

    // Opaque and 1:1 the frame goes straight into the window's pixels, without the
    // framework's blend of every pixel.
    if (s == 1 && owner.getAlpha() >= 1.0f && copyIntoRenderer (g, image))
        return;

    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    if (s == 1)
        g.drawImageAt (image, 0, 0);
    else
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / (float) s));
}

bool EditorFrame::invalidateAll()
{
    invalid = owner.getLocalBounds();
    return true;
}

bool EditorFrame::invalidate (const juce::Rectangle<int>& area)
{
    invalid.add (area.getIntersection (owner.getLocalBounds()));
    return true;
}

void EditorFrame::releaseResources()
{
    image = juce::Image();
    invalid.clear();
}
