/*
 * Blends solid colours and pictures straight into an RGB frame in memory while a component tree is
 * painted into it. A Session marks the frame as active while it lives; Target::find matches a
 * paint's context against it and works out the component's origin and clip in physical pixels.
 * Target::fillRect and Target::draw cut their work to that clip and hand rows to overColourRow and
 * overRow. KeptPicture sits on top: it renders into an ARGB image, turns that into a Sprite, and
 * draws the Sprite when a Target of its scale is found, or the image through the context
 * otherwise.
 */
#include "FramePixels.h"

#include "ProcessorFeatures.h"

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 // MSVC does not define __SSE2__ on x64, though every x64 processor has SSE2, hence the second
 // test above.
 #define QUIB_FRAME_SSE2 1
#else
 #define QUIB_FRAME_SSE2 0
#endif

#if QUIB_HAS_AVX2_TARGET
 #include <immintrin.h>
#endif

namespace FramePixels
{
    namespace
    {
        // The innermost live Session, or null. It has no lock, so sessions and finds must stay on
        // one thread.
        Session* activeSession = nullptr;

       #if QUIB_HAS_AVX2_TARGET
        /** dst = colour + (dst (256 - alpha) >> 8) on 16-bit lanes. */
        __attribute__ ((target ("avx2"))) inline __m256i overAvx2 (__m256i d, __m256i c, __m256i k) noexcept
        {
            // The product peaks at 255 * 256 = 65280, which fits an unsigned 16-bit lane, so the
            // low half of the multiply is exact. The shift must be the logical one, as an
            // arithmetic shift would take large products for negative numbers.
            return _mm256_add_epi16 (c, _mm256_srli_epi16 (_mm256_mullo_epi16 (d, k), 8));
        }

        /** overRow 32 bytes at a time (unpacking and packing work within each 128-bit half, so
            the bytes come back in order); returns how many bytes it wrote. */
        __attribute__ ((target ("avx2"))) size_t overRowAvx2 (juce::uint8* dst, const juce::uint8* colour, const juce::uint8* alpha,
                                                             size_t n) noexcept
        {
            const auto zero = _mm256_setzero_si256(), full = _mm256_set1_epi16 (256);
            size_t x = 0;
            for (; x + 32 <= n; x += 32)
            {
                const auto cv = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (colour + x));
                const auto av = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (alpha + x));
                auto* p = reinterpret_cast<__m256i*> (dst + x);
                const auto dv = _mm256_loadu_si256 (p);
                const auto low = overAvx2 (_mm256_unpacklo_epi8 (dv, zero), _mm256_unpacklo_epi8 (cv, zero),
                                           _mm256_sub_epi16 (full, _mm256_unpacklo_epi8 (av, zero)));
                const auto high = overAvx2 (_mm256_unpackhi_epi8 (dv, zero), _mm256_unpackhi_epi8 (cv, zero),
                                            _mm256_sub_epi16 (full, _mm256_unpackhi_epi8 (av, zero)));
                // The sums reach at most 510, positive as signed 16-bit values, so the saturating
                // pack clamps them to 255 just as jmin does in the scalar loop.
                _mm256_storeu_si256 (p, _mm256_packus_epi16 (low, high));
            }
            return x;
        }

        /** overColourRow's bytes 96 at a time (32 pixels: the colour's three-byte pattern over
            three registers); returns how many bytes it wrote. */
        __attribute__ ((target ("avx2"))) size_t overColourRowAvx2 (juce::uint8* dst, const juce::uint8* pattern, int k, size_t n) noexcept
        {
            // For an alpha of 0 to 255, k runs from 256 (the destination kept as it is) down to 1
            // (the destination shifted out to 0), so it needs a 16-bit lane.
            const auto zero = _mm256_setzero_si256(), kv = _mm256_set1_epi16 ((short) k);
            __m256i low[3], high[3];
            for (int j = 0; j < 3; ++j)
            {
                const auto v = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (pattern + 32 * j));
                // The colour is widened once, ahead of the loop, and split in the same low and
                // high order as the destination, so that the lanes of both line up.
                low[j] = _mm256_unpacklo_epi8 (v, zero);
                high[j] = _mm256_unpackhi_epi8 (v, zero);
            }
            size_t x = 0;
            // 96 is a multiple of both 32 and 3, so each round starts on a pixel's first byte and
            // the pattern stays in step.
            for (; x + 96 <= n; x += 96)
                for (int j = 0; j < 3; ++j)
                {
                    auto* p = reinterpret_cast<__m256i*> (dst + x + (size_t) (32 * j));
                    const auto dv = _mm256_loadu_si256 (p);
                    _mm256_storeu_si256 (p, _mm256_packus_epi16 (overAvx2 (_mm256_unpacklo_epi8 (dv, zero), low[j], kv),
                                                                 overAvx2 (_mm256_unpackhi_epi8 (dv, zero), high[j], kv)));
                }
            return x;
        }
       #endif
    }

    //==============================================================================
    void overRow (juce::uint8* dst, const juce::uint8* colour, const juce::uint8* alpha, size_t n) noexcept
    {
        // The loops share x, each going on where the wider one stopped. With AVX2 and SSE2, 60
        // bytes go as 32, then 16, then 12 single ones.
        size_t x = 0;
       #if QUIB_HAS_AVX2_TARGET
        // The AVX2 code is compiled in through a target attribute whatever the build's baseline,
        // so the processor has to be asked before it is called.
        if (ProcessorFeatures::hasAvx2())
            x = overRowAvx2 (dst, colour, alpha, n);
       #endif
#if QUIB_FRAME_SSE2
        const auto zero = _mm_setzero_si128(), full = _mm_set1_epi16 (256);
        for (; x + 16 <= n; x += 16)
        {
            const auto cv = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (colour + x));
            const auto av = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (alpha + x));
            const auto dv = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (dst + x));
            const auto low = _mm_add_epi16 (_mm_unpacklo_epi8 (cv, zero),
                                            _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (dv, zero),
                                                                             _mm_sub_epi16 (full, _mm_unpacklo_epi8 (av, zero))), 8));
            const auto high = _mm_add_epi16 (_mm_unpackhi_epi8 (cv, zero),
                                             _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (dv, zero),
                                                                              _mm_sub_epi16 (full, _mm_unpackhi_epi8 (av, zero))), 8));
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (dst + x), _mm_packus_epi16 (low, high));
        }
#endif
        // Dst 200 under colour 60 and alpha 64 gives 60 + ((200 * 192) >> 8) = 60 + 150 = 210. The
        // vector loops must keep to this formula, or a row would show a seam where one loop hands
        // over to the next.
        for (; x < n; ++x)
            dst[x] = (juce::uint8) juce::jmin (255, colour[x] + ((dst[x] * (256 - alpha[x])) >> 8));
    }

    void overColourRow (juce::uint8* dst, juce::PixelRGB colour, int alpha, int numPixels) noexcept
    {
        // A negative count would turn into a huge size_t below.
        if (numPixels <= 0)
            return;

        // The colour's bytes repeat every three; 96 of them fill whole registers of either width.
        const auto* bytes = reinterpret_cast<const juce::uint8*> (&colour);
        juce::uint8 pattern[96];
        for (int i = 0; i < 96; ++i)
            pattern[i] = bytes[i % 3];

        const int k = 256 - alpha;
        const auto n = (size_t) numPixels * 3;
        size_t x = 0;
       #if QUIB_HAS_AVX2_TARGET
        if (ProcessorFeatures::hasAvx2())
            x = overColourRowAvx2 (dst, pattern, k, n);
       #endif
#if QUIB_FRAME_SSE2
        const auto zero = _mm_setzero_si128(), kv = _mm_set1_epi16 ((short) k);
        __m128i low[3], high[3];
        for (int j = 0; j < 3; ++j)
        {
            const auto v = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (pattern + 16 * j));
            low[j] = _mm_unpacklo_epi8 (v, zero);
            high[j] = _mm_unpackhi_epi8 (v, zero);
        }
        // The AVX2 loop leaves x at a multiple of 96, so the pattern's first 48 bytes are in step
        // here too.
        for (; x + 48 <= n; x += 48)
            for (int j = 0; j < 3; ++j)
            {
                auto* p = reinterpret_cast<__m128i*> (dst + x + (size_t) (16 * j));
                const auto dv = _mm_loadu_si128 (p);
                const auto l = _mm_add_epi16 (low[j], _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (dv, zero), kv), 8));
                const auto h = _mm_add_epi16 (high[j], _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (dv, zero), kv), 8));
                _mm_storeu_si128 (p, _mm_packus_epi16 (l, h));
            }
#endif
        // x is a multiple of 3 when this starts, so x % 3 picks the right channel. With both
        // vector loops, 50 pixels are 150 bytes: 96, then 48, then 6 here.
        for (; x < n; ++x)
            dst[x] = (juce::uint8) juce::jmin (255, bytes[x % 3] + ((dst[x] * k) >> 8));
    }

    //==============================================================================
    ImageFillLevels imageFillLevels (float opacity) noexcept
    {
        const int alpha = juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, opacity)).getAlpha();
        // An alpha byte of 128 gives first = 129 and run = (255 * 129) >> 8 = 128. An alpha byte
        // of 254 gives a run of 254, which is raised to 256, while first stays 255.
        const int run = (255 * (alpha + 1)) >> 8;
        return { alpha + 1, run >= 0xfe ? 256 : run };
    }

    Sprite::Sprite (const juce::Image& argb) : Sprite (argb, 1.0f)
    {
    }

    Sprite::Sprite (const juce::Image& argb, float opacity)
    {
        // Leaves both images null, so isValid() is false and Target::draw does nothing.
        if (! argb.isValid() || argb.getFormat() != juce::Image::ARGB)
            return;

        // At full opacity both levels are 256, which leaves every byte as it is.
        const auto levels = imageFillLevels (opacity);

        const int w = argb.getWidth(), h = argb.getHeight();
        // The images are created uncleared, which is fine only because the loop below writes every
        // pixel of both.
        colour = juce::Image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
        alpha = juce::Image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
        spans.resize ((size_t) h);

        const juce::Image::BitmapData in (argb, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData colours (colour, juce::Image::BitmapData::writeOnly);
        const juce::Image::BitmapData alphas (alpha, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
        {
            auto& span = spans[(size_t) y];
            // An empty span starts at w and ends at 0, so the first visible pixel sets both ends,
            // and a row without one is skipped by Target::draw. Visible pixels at 1 and 2 give {
            // 1, 3 }.
            span = { w, 0 };
            for (int x = 0; x < w; ++x)
            {
                const int level = x == 0 ? levels.first : levels.run;
                const auto at = [level] (juce::uint8 v) { return (juce::uint8) ((v * level) >> 8); };
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (in.getPixelPointer (x, y));
                const auto a = at (p->getAlpha());
                reinterpret_cast<juce::PixelRGB*> (colours.getPixelPointer (x, y))->setARGB (255, at (p->getRed()), at (p->getGreen()), at (p->getBlue()));
                reinterpret_cast<juce::PixelRGB*> (alphas.getPixelPointer (x, y))->setARGB (255, a, a, a);

                // A pixel with neither colour nor alpha leaves what lies below as it is.
                if (p->getNativeARGB() != 0)
                {
                    span.start = juce::jmin (span.start, x);
                    span.end = x + 1;
                }
            }
        }
    }

    //==============================================================================
    Session::Session (juce::Graphics& g, const juce::Image::BitmapData& p, int s, const juce::Component& r)
        : context (&g.getInternalContext()), pixels (p), scale (s), root (r), previous (activeSession)
    {
        jassert (p.pixelFormat == juce::Image::RGB && s >= 1);
        // Sessions nest like a stack: each remembers the one before it and its destructor puts
        // that back, so they must end in reverse order. The pixels and the root are held by
        // reference and must outlive the session.
        activeSession = this;
    }

    Session::~Session()
    {
        activeSession = previous;
    }

    //==============================================================================
    std::optional<Target> Target::find (juce::Graphics& g, const juce::Component& component)
    {
        const auto* session = activeSession;
        // The context is compared by address, so a paint into some other image, even one made
        // during the session, finds no target.
        if (session == nullptr || &g.getInternalContext() != session->context
            || ! juce::approximatelyEqual (g.getInternalContext().getPhysicalPixelScaleFactor(), (float) session->scale))
            return std::nullopt;

        // Each component between this one and the frame's is drawn through a plain offset only
        // when it has no transform, no transparency layer and no effect.
        juce::Point<int> offset;
        for (const auto* c = &component; c != &session->root; c = c->getParentComponent())
        {
            // Null here means that the walk passed the top of the tree without meeting the
            // session's root, so the component is not in this frame.
            if (c == nullptr || c->isTransformed() || c->getAlpha() < 1.0f || c->getComponentEffect() != nullptr)
                return std::nullopt;
            // The root's own position is never added, as the loop stops on reaching it; offsets
            // are relative to the frame's top left.
            offset += c->getPosition();
        }

        const auto s = session->scale;
        // A component at (10, 5) in a parent at (20, 30) has offset (30, 35). At scale 2 its
        // origin is (60, 70), and a clip of (0, 0, 40, 20) becomes (60, 70, 80, 40). The
        // intersection with the frame's size keeps later writes inside its memory.
        const auto clip = ((g.getClipBounds() + offset) * s)
                              .getIntersection ({ session->pixels.width, session->pixels.height });
        // The target keeps a pointer to the session's pixels, so it must not be kept beyond the
        // paint.
        return Target (session->pixels, offset * s, s, clip);
    }

    void Target::fillRect (juce::Rectangle<int> area, juce::Colour c) const noexcept
    {
        // Premultiplied, because the blend adds the colour's bytes without scaling them by alpha.
        const auto premultiplied = c.getPixelARGB();
        const int a = premultiplied.getAlpha();
        const auto r = ((area * scale) + origin).getIntersection (clip);
        if (a == 0 || r.isEmpty())
            return;

        juce::PixelRGB rgb;
        rgb.set (premultiplied);
        for (int y = r.getY(); y < r.getBottom(); ++y)
            overColourRow (pixels->getPixelPointer (r.getX(), y), rgb, a, r.getWidth());
    }

    void Target::draw (const Sprite& sprite, juce::Point<int> topLeft) const noexcept
    {
        if (! sprite.isValid())
            return;

        // topLeft is already in physical pixels, so unlike fillRect's area it is not multiplied by
        // the scale.
        const auto at = origin + topLeft;
        const auto area = juce::Rectangle<int> (at.x, at.y, sprite.getWidth(), sprite.getHeight()).getIntersection (clip);
        if (area.isEmpty())
            return;

        const juce::Image::BitmapData colours (sprite.colour, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData alphas (sprite.alpha, juce::Image::BitmapData::readOnly);
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            const auto& span = sprite.spans[(size_t) (y - at.y)];
            // With at.x = 60, a span of { 3, 10 } and an area from 65 to 100, x0 is 65 and x1 is
            // 70: five pixels, read from the sprite's column 5, or 15 bytes.
            const int x0 = juce::jmax (area.getX(), at.x + span.start);
            const int x1 = juce::jmin (area.getRight(), at.x + span.end);
            if (x1 > x0)
                overRow (pixels->getPixelPointer (x0, y), colours.getPixelPointer (x0 - at.x, y - at.y),
                         alphas.getPixelPointer (x0 - at.x, y - at.y), (size_t) (x1 - x0) * 3);
        }
    }

    //==============================================================================
    int wholeScaleOf (juce::Graphics& g)
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const int whole = juce::roundToInt (scale);
        // 2.0 gives 2; 1.5 rounds to 2 but does not equal it, so it gives 0.
        return whole >= 1 && juce::approximatelyEqual (scale, (float) whole) ? whole : 0;
    }

    bool KeptPicture::holds (juce::Rectangle<int> area, int scale) const noexcept
    {
        return image.isValid() && pictureArea == area && pictureScale == scale;
    }

    void KeptPicture::redraw (juce::Rectangle<int> area, int scale, const std::function<void (juce::Graphics&)>& draw)
    {
        jassert (scale >= 1);
        const auto size = area * scale;
        // An empty area still gets an image at least one pixel each way, since an image cannot
        // have a zero side. It is then valid, and holds can match it without redrawing each time.
        if (! image.isValid() || image.getWidth() != juce::jmax (1, size.getWidth()) || image.getHeight() != juce::jmax (1, size.getHeight()))
            image = juce::Image (juce::Image::ARGB, juce::jmax (1, size.getWidth()), juce::jmax (1, size.getHeight()), true,
                                 juce::SoftwareImageType());
        else
            image.clear (image.getBounds());

        {
            juce::Graphics g (image);
            // Moves the area's corner to the image's corner, then scales. For an area at (10, 20)
            // and scale 2, the owner's point (13, 20) lands on pixel (6, 0).
            g.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled ((float) scale));
            draw (g);
        }
        // The sprite copies the finished pixels, so it has to be rebuilt after each drawing; the
        // block above ends the graphics context first.
        sprite = Sprite (image);
        pictureArea = area;
        pictureScale = scale;
    }

    void KeptPicture::drawInto (juce::Graphics& g, const juce::Component& owner) const
    {
        if (! image.isValid())
            return;

        // A sprite is copied pixel for pixel and never resized, so a frame at another scale has to
        // take the image path below.
        if (const auto frame = Target::find (g, owner); frame && frame->getScale() == pictureScale)
        {
            frame->draw (sprite, pictureArea.getPosition() * pictureScale);
            return;
        }

        // The image would otherwise be drawn at the opacity of g's current fill.
        g.setOpacity (1.0f);
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / (float) pictureScale)
                                           .translated ((float) pictureArea.getX(), (float) pictureArea.getY()));
    }

    void KeptPicture::clear()
    {
        // With a null image holds returns false, so the next paint at a whole scale draws afresh,
        // whatever its `unchanged` says.
        image = juce::Image();
        sprite = Sprite();
        pictureArea = {};
        pictureScale = 0;
    }
}
