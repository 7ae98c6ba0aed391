/*
 * Paints the editor's background: a fill colour, up to three pictures crossfaded over it, a
 * vignette with two frames and, in the game, glitch effects and a beacon. Outside the game a
 * cached, already framed sum of the layers is copied or drawn. In the game planGlitch turns the
 * state into numbers, which either composeGameFrame writes row by row or paintGlitch draws through
 * the graphics context; both must apply the layers in the same order. The caches hold physical
 * pixels for one size and scale, so prepareCache has to run before anything reads them.
 */
#include "EditorBackdrop.h"

#include "FramePixels.h"
#include "ProcessorFeatures.h"
#include "QuibPalette.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 // SSE2 is settled when compiling, while AVX2, where it can be compiled, is also asked for at run
 // time before use.
 #define QUIB_BACKDROP_SSE2 1
#else
 #define QUIB_BACKDROP_SSE2 0
#endif

#if QUIB_HAS_AVX2_TARGET
 #include <immintrin.h>
#endif

namespace
{
    /** x mod m into 0..m-1 for m > 0. */
    int positiveModulo (int x, int m) noexcept
    {
        // The remainder takes the sign of x, so -3 mod 10 comes out as -3 and is lifted to 7.
        const int r = x % m;
        return r < 0 ? r + m : r;
    }

    // Wraps a hue into one turn in either direction: 1.3 becomes 0.3 and -0.25 becomes 0.75.
    float wrapHue (float h) noexcept
    {
        const float r = std::fmod (h, 1.0f);
        return r < 0.0f ? r + 1.0f : r;
    }

    // The alpha is limited before the cast, because a byte would wrap 256 round to 0.
    juce::Colour hsv (float h, float s, float v, int alpha)
    {
        return juce::Colour (h, s, v, (juce::uint8) juce::jlimit (0, 255, alpha));
    }

    /** Bytes of an opaque image blended over dst at level e (0..256), as the framework's
        PixelRGB::blend does it: (e s >> 8) + (d k >> 8), k = 256 - (255 e >> 8), at most 255. */
    void blendOpaqueRow (juce::uint8* dst, const juce::uint8* src, size_t n, int e) noexcept
    {
        // At e = 128, k is 256 - 127 = 129, so a source byte of 200 over 100 gives 100 + 50 = 150.
        // At e = 256, k is 1 and the old byte's share shifts down to 0, which leaves the source
        // byte exactly.
        const int k = 256 - ((255 * e) >> 8);
        size_t x = 0;
#if QUIB_BACKDROP_SSE2
        const auto zero = _mm_setzero_si128();
        // A byte times at most 256 is at most 65280, which fits an unsigned 16-bit lane. That is
        // why the low half of the product is enough and why the shift has to be the logical one.
        const auto ev = _mm_set1_epi16 ((short) e), kv = _mm_set1_epi16 ((short) k);
        for (; x + 16 <= n; x += 16)
        {
            const auto sv = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + x));
            const auto dv = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (dst + x));
            const auto low = _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (sv, zero), ev), 8),
                                            _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (dv, zero), kv), 8));
            const auto high = _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (sv, zero), ev), 8),
                                             _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (dv, zero), kv), 8));
            // Packing saturates at 255, the same limit the scalar loop applies with jmin.
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (dst + x), _mm_packus_epi16 (low, high));
        }
#endif
        // Finishes the last bytes that do not fill a vector, or the whole row without SSE2. It
        // must round exactly as the vector loop does, or a seam would show where one hands over to
        // the other.
        for (; x < n; ++x)
            dst[x] = (juce::uint8) juce::jmin (255, ((e * src[x]) >> 8) + ((k * dst[x]) >> 8));
    }

    /** The tint and then the vignette and frames over a row of the layer below (`src`),
        written to the game's frame (`dst`), in one pass:
        the same arithmetic, rounding and limits as FramePixels::overRow twice. Where the
        vignette has no colour (`frameColour` null) only its alpha is read. */
   #if QUIB_HAS_AVX2_TARGET
    /** One half of 32 bytes of tintAndFramesRow's arithmetic, on 16-bit lanes. */
    __attribute__ ((target ("avx2"))) inline __m256i tintAndFramesAvx2 (__m256i d, __m256i w, __m256i fc, __m256i fa, __m256i washK) noexcept
    {
        // The tint step has to be limited to 255 here, because its result is multiplied again on
        // the next line and a larger value would carry through. The sum returned there is limited
        // later, by the packing.
        const auto v = _mm256_min_epi16 (_mm256_set1_epi16 (255), _mm256_add_epi16 (w, _mm256_srli_epi16 (_mm256_mullo_epi16 (d, washK), 8)));
        return _mm256_add_epi16 (fc, _mm256_srli_epi16 (_mm256_mullo_epi16 (v, _mm256_sub_epi16 (_mm256_set1_epi16 (256), fa)), 8));
    }

    /** tintAndFramesRow 32 bytes at a time; returns how many bytes it wrote. */
    __attribute__ ((target ("avx2"))) size_t tintAndFramesRowAvx2 (juce::uint8* dst, const juce::uint8* src, const juce::uint8* wash,
                                                                    int washK, const juce::uint8* frameColour,
                                                                    const juce::uint8* frameAlpha, size_t n) noexcept
    {
        // Unpacking and packing both work within each 128-bit half, so the bytes come back in order.
        const auto zero = _mm256_setzero_si256(), wv = _mm256_set1_epi16 ((short) washK);
        size_t x = 0;
        // Stops at the last full 32 bytes, so no load or store passes the end of a row.
        for (; x + 32 <= n; x += 32)
        {
            const auto dv = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (src + x));
            const auto washv = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (wash + x));
            const auto fav = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (frameAlpha + x));
            // A null frameColour counts as black and is never dereferenced.
            const auto fcv = frameColour != nullptr ? _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (frameColour + x)) : zero;
            const auto low = tintAndFramesAvx2 (_mm256_unpacklo_epi8 (dv, zero), _mm256_unpacklo_epi8 (washv, zero),
                                                _mm256_unpacklo_epi8 (fcv, zero), _mm256_unpacklo_epi8 (fav, zero), wv);
            const auto high = tintAndFramesAvx2 (_mm256_unpackhi_epi8 (dv, zero), _mm256_unpackhi_epi8 (washv, zero),
                                                 _mm256_unpackhi_epi8 (fcv, zero), _mm256_unpackhi_epi8 (fav, zero), wv);
            _mm256_storeu_si256 (reinterpret_cast<__m256i*> (dst + x), _mm256_packus_epi16 (low, high));
        }
        // The count is a multiple of 32, and the caller carries on from there with the narrower
        // loops.
        return x;
    }
   #endif

    // Does two premultiplied blends per byte: v = wash + src * (256 - washAlpha) / 256, then
    // frameColour + v * (256 - frameAlpha) / 256. The tint has one alpha for the whole row, while
    // the frames bring one for each byte. Three versions of the arithmetic share the row, widest
    // first, so a change to one has to be made in the others.
    void tintAndFramesRow (juce::uint8* dst, const juce::uint8* src, const juce::uint8* wash, int washAlpha,
                           const juce::uint8* frameColour, const juce::uint8* frameAlpha, size_t n) noexcept
    {
        const int washK = 256 - washAlpha;
        size_t x = 0;
#if QUIB_HAS_AVX2_TARGET
        // The AVX2 function may run only on a processor that has those instructions, hence the
        // question at run time.
        if (ProcessorFeatures::hasAvx2())
            x = tintAndFramesRowAvx2 (dst, src, wash, washK, frameColour, frameAlpha, n);
#endif
#if QUIB_BACKDROP_SSE2
        const auto zero = _mm_setzero_si128(), full = _mm_set1_epi16 (256), top = _mm_set1_epi16 (255);
        const auto wv = _mm_set1_epi16 ((short) washK);
        // The same two steps as the AVX2 helper on eight lanes: the first sum is limited
        // explicitly, the second by the packing.
        const auto half = [&] (__m128i d, __m128i w, __m128i fc, __m128i fa)
        {
            const auto v = _mm_min_epi16 (top, _mm_add_epi16 (w, _mm_srli_epi16 (_mm_mullo_epi16 (d, wv), 8)));
            return _mm_add_epi16 (fc, _mm_srli_epi16 (_mm_mullo_epi16 (v, _mm_sub_epi16 (full, fa)), 8));
        };
        // Continues at x, wherever the AVX2 pass stopped, or from 0 if it did not run.
        for (; x + 16 <= n; x += 16)
        {
            const auto load = [x] (const juce::uint8* p) { return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p + x)); };
            const auto dv = load (src), washv = load (wash), fav = load (frameAlpha);
            const auto fcv = frameColour != nullptr ? load (frameColour) : zero;
            const auto low = half (_mm_unpacklo_epi8 (dv, zero), _mm_unpacklo_epi8 (washv, zero),
                                   _mm_unpacklo_epi8 (fcv, zero), _mm_unpacklo_epi8 (fav, zero));
            const auto high = half (_mm_unpackhi_epi8 (dv, zero), _mm_unpackhi_epi8 (washv, zero),
                                    _mm_unpackhi_epi8 (fcv, zero), _mm_unpackhi_epi8 (fav, zero));
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (dst + x), _mm_packus_epi16 (low, high));
        }
#endif
        for (; x < n; ++x)
        {
            // With wash 40, washAlpha 51 and a source byte of 100: 100 * 205 >> 8 = 80, so v is
            // 120. A colourless vignette of alpha 64 then leaves 120 * 192 >> 8 = 90.
            const int v = juce::jmin (255, wash[x] + ((src[x] * washK) >> 8));
            dst[x] = (juce::uint8) juce::jmin (255, (frameColour != nullptr ? frameColour[x] : 0) + ((v * (256 - frameAlpha[x])) >> 8));
        }
    }

    /** `count` pixels of an opaque RGB image drawn at `opacity` over an RGB row, from the
        start of the image's span within the clip, as the framework draws them: the span's
        first pixel at the opacity's alpha byte plus one, the others at the level of a covered
        run, a plain copy from 254 on. */
    void drawOpaqueSpan (juce::uint8* dst, const juce::uint8* src, int count, float opacity) noexcept
    {
        // Spans cut to the area can come out empty. Without this return, count - 1 would turn into
        // a huge size_t.
        if (count <= 0)
            return;
        const auto levels = FramePixels::imageFillLevels (opacity);
        // Three bytes are the span's first pixel, which gets a level of its own.
        blendOpaqueRow (dst, src, 3, levels.first);

        const auto rest = (size_t) (count - 1) * 3;
        if (levels.run == 256)
            std::memcpy (dst + 3, src + 3, rest);
        else
            blendOpaqueRow (dst + 3, src + 3, rest, levels.run);
    }

    /** Writes `count` pixels of one colour's premultiplied channels into an RGB row. */
    void fillPremultipliedRow (juce::uint8* row, int count, juce::Colour colour) noexcept
    {
        // getPixelARGB returns channels already multiplied by alpha, as the over arithmetic
        // expects them. Writing them through PixelRGB puts the bytes in the same channel order as
        // the image rows.
        const auto p = colour.getPixelARGB();
        for (int x = 0; x < count; ++x)
            reinterpret_cast<juce::PixelRGB*> (row + 3 * x)->setARGB (255, p.getRed(), p.getGreen(), p.getBlue());
    }
}

//==============================================================================
void drawImageCover (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, float opacity)
{
    if (! image.isValid() || opacity <= 0.0001f || area.getWidth() <= 0 || area.getHeight() <= 0)
        return;

    const int iw = image.getWidth(), ih = image.getHeight();
    const double aspect = area.getWidth() / (double) area.getHeight();

    // A crop of at least one pixel each way, so an extreme aspect never divides by zero.
    juce::Rectangle<int> crop;
    // The picture is wider than the area, so its sides are cut. For 2000 x 1000 into 900 x 600 the
    // aspect is 1.5, the crop is 1500 wide from x = 250, and both scales are 0.6.
    if (iw / (double) ih > aspect)
    {
        const int cw = juce::jlimit (1, iw, juce::roundToInt (ih * aspect));
        crop = { (iw - cw) / 2, 0, cw, ih };
    }
    else
    {
        // Here the top and bottom are cut. For 1000 x 1000 into 900 x 600 the crop is 667 high
        // from y = 166.
        const int ch = juce::jlimit (1, ih, juce::roundToInt (iw / aspect));
        crop = { 0, (ih - ch) / 2, iw, ch };
    }

    // Restores the caller's opacity on return.
    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    // Skips the resampling when nothing of the area would be visible.
    if (g.clipRegionIntersects (area))
        g.drawImageTransformed (image.getClippedImage (crop),
                                juce::AffineTransform::scale ((float) area.getWidth() / (float) crop.getWidth(),
                                                              (float) area.getHeight() / (float) crop.getHeight())
                                    .translated ((float) area.getX(), (float) area.getY()));
}

void paintVignetteAndFrames (juce::Graphics& g, int width, int height)
{
    const auto w = (float) width, h = (float) height;
    // A radial gradient: clear at its centre, slightly above the middle, and half-opaque black at
    // the distance of the bottom left corner. Its colour is black throughout, so its premultiplied
    // channels are 0 and only alpha varies, which composeGameFrame makes use of.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.5f * w, 0.4f * h,
                                             juce::Colours::black.withAlpha ((juce::uint8) 128), 0.0f, h, true));
    g.fillRect (0, 0, width, height);

    g.setColour (QuibPalette::secondaryAccentColour.withAlpha ((juce::uint8) 87));
    // The two one-pixel frames sit 1 and 3 pixels inside the edge. The minimum of 0 keeps their
    // sizes from going negative in tiny windows.
    g.drawRect (1, 1, juce::jmax (0, width - 2), juce::jmax (0, height - 2), 1);
    g.setColour (QuibPalette::accentColour.withAlpha ((juce::uint8) 51));
    g.drawRect (3, 3, juce::jmax (0, width - 6), juce::jmax (0, height - 6), 1);
}

//==============================================================================
void EditorBackdrop::setImages (juce::Image base, juce::Image mewlark, juce::Image torvex)
{
    baseBackground = std::move (base);
    mewlarkBackground = std::move (mewlark);
    torvexBackground = std::move (torvex);
    // The caches are made from the previous pictures and would go on showing them.
    clearCache();
}

// Drops the images that depend on the pictures, the size or the scale, so that each is rebuilt on
// next use. The getters test just whether their cache is valid, so a new cached image has to be
// reset here as well. The row buffers and colourless spans need no reset, as they are refilled
// before they are read.
void EditorBackdrop::clearCache()
{
    cacheSize = {};
    cacheScale = 0.0f;
    scaledBase = scaledMewlark = scaledTorvex = frameLayer = staticLayer = juce::Image();
    plainFill = framedFill = framedBase = framedMewlark = framedTorvex = juce::Image();
    // A value outside the mix's 0..1 range, so the stored mix matches no real one.
    staticMix = -1.0f;
    gameFrame = frameColours = frameAlphas = ghostedLayer = juce::Image();
    mewlarkGhosts.clear();
    torvexGhosts.clear();
}

void EditorBackdrop::prepareCache (int width, int height, float scale)
{
    // The common case: with size and scale unchanged the caches stay.
    if (cacheSize == juce::Point<int> (width, height) && juce::approximatelyEqual (cacheScale, scale))
        return;
    clearCache();
    cacheSize = { width, height };
    cacheScale = scale;
}

// Returns the picture fitted to the window in physical pixels, made on first use. cache and source
// must stay paired, since a valid cache is returned without looking at source. Without a valid
// source the result is an invalid image.
const juce::Image& EditorBackdrop::scaled (juce::Image& cache, const juce::Image& source)
{
    if (! cache.isValid() && source.isValid())
    {
        // A logical width of 900 at scale 1.5 gives 1350 pixels. The other full-size layers round
        // the same way, and sumLayers relies on their sizes being equal.
        const int pw = juce::jmax (1, juce::roundToInt ((float) cacheSize.x * cacheScale));
        const int ph = juce::jmax (1, juce::roundToInt ((float) cacheSize.y * cacheScale));
        // The software image type keeps RGB at three bytes per pixel in plain memory, which the
        // bytewise row code depends on. A native image type may use another layout.
        cache = juce::Image (juce::Image::RGB, pw, ph, true, juce::SoftwareImageType());
        juce::Graphics g (cache);
        drawImageCover (g, source, { 0, 0, pw, ph }, 1.0f);
    }
    return cache;
}

const juce::Image& EditorBackdrop::getFrameLayer (int width, int height)
{
    if (! frameLayer.isValid())
    {
        // Needs an alpha channel, unlike the other layers, because it goes over pictures that are
        // not known yet. It starts out cleared to transparent.
        frameLayer = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) width * cacheScale)),
                                  juce::jmax (1, juce::roundToInt ((float) height * cacheScale)), true,
                                  juce::SoftwareImageType());
        juce::Graphics g (frameLayer);
        // Drawing in logical units under a scale makes the frames grow with it: at scale 2 a
        // one-pixel line is two physical pixels wide.
        g.addTransform (juce::AffineTransform::scale (cacheScale));
        paintVignetteAndFrames (g, width, height);
    }
    return frameLayer;
}

// Makes an opaque layer from source, or from the fill colour when source is null, with the frames
// on top if asked for. On a hit neither source nor withFrames is compared, so a given cache has to
// be used with the same pair each time.
const juce::Image& EditorBackdrop::getLayerOver (juce::Image& cache, const juce::Image* source, bool withFrames,
                                                 int width, int height)
{
    if (! cache.isValid())
    {
        const int pw = juce::jmax (1, juce::roundToInt ((float) width * cacheScale));
        const int ph = juce::jmax (1, juce::roundToInt ((float) height * cacheScale));
        // The memory is left uncleared, because either branch below covers the whole image with
        // opaque pixels.
        cache = juce::Image (juce::Image::RGB, pw, ph, false, juce::SoftwareImageType());
        juce::Graphics g (cache);
        if (source != nullptr)
            g.drawImageAt (*source, 0, 0);
        else
            g.fillAll (backdropFillColour);
        if (withFrames)
            g.drawImageAt (getFrameLayer (width, height), 0, 0);
    }
    return cache;
}

// Returns the fill and pictures at the given crossfade as one opaque image, summed again only when
// a mix, alt or withFrames differs from the last call. There is one such image, so asking for
// framed and unframed in turn would rebuild it each time.
const juce::Image& EditorBackdrop::getStaticLayer (int width, int height, float mix, float alt, bool withFrames)
{
    if (staticLayer.isValid() && juce::approximatelyEqual (staticMix, mix) && juce::approximatelyEqual (staticAlt, alt)
        && staticHasFrames == withFrames)
        return staticLayer;

    const int pw = juce::jmax (1, juce::roundToInt ((float) width * cacheScale));
    const int ph = juce::jmax (1, juce::roundToInt ((float) height * cacheScale));
    // The image is reused from one mix to the next. Its size cannot be out of date, because
    // prepareCache drops it when size or scale changes.
    if (! staticLayer.isValid())
        staticLayer = juce::Image (juce::Image::RGB, pw, ph, false, juce::SoftwareImageType());

    // The fill, then each background at its opacity over what lies below it, and the frames
    // over all: one weighted sum of opaque layers. Frames composed over a sum of layers whose
    // weights add up to 1 are the same sum of the layers each with the frames over it, so
    // the framed layers are cached once and a crossfade frame only sums them.
    auto& fill = withFrames ? framedFill : plainFill;
    std::vector<WeightedLayer> layers { { &getLayerOver (fill, nullptr, withFrames, width, height), 1.0f } };
    // Puts a layer of opacity o on top by scaling the weights below it by 1 - o, which keeps the
    // total at 1. At mix 0.3 the base enters at 0.7 and leaves the fill 0.3; the second picture at
    // 0.3 then makes it 0.21, 0.49 and 0.3.
    const auto over = [&] (juce::Image& cache, juce::Image& scaledCache, const juce::Image& source, float opacity)
    {
        // A missing picture leaves the weights alone, so what lies below shows in its place.
        if (opacity <= 0.0001f || ! source.isValid())
            return;
        const float o = juce::jmin (1.0f, opacity);
        for (auto& layer : layers)
            layer.weight *= 1.0f - o;
        const auto& scaledSource = scaled (scaledCache, source);
        // The pointers refer to member images, which outlive the local list.
        layers.push_back ({ withFrames ? &getLayerOver (cache, &scaledSource, true, width, height) : &scaledSource, o });
    };
    over (framedBase, scaledBase, baseBackground, 1.0f - mix);
    over (framedMewlark, scaledMewlark, mewlarkBackground, mix);
    if (alt > 0.001f)
        over (framedTorvex, scaledTorvex, torvexBackground, alt);

    sumLayers (staticLayer, layers);
    // Tells composeGameFrame that its ghosted copy of this layer is out of date.
    ++staticVersion;

    staticMix = mix;
    staticAlt = alt;
    staticHasFrames = withFrames;
    return staticLayer;
}

void EditorBackdrop::sumLayers (juce::Image& destination, const std::vector<WeightedLayer>& layers)
{
    // Weights in 1/256 that add up to exactly 256 (the last takes the rest), so a channel's
    // sum never leaves 0..255: the precision of the framework's own opacities.
    std::vector<juce::uint64> weights;
    juce::uint64 given = 0;
    for (size_t i = 0; i + 1 < layers.size(); ++i)
    {
        // Rounding up several weights could take the total past 256. Limiting each to what remains
        // keeps the unsigned subtraction for the last weight from wrapping. Weights 0.21, 0.49 and
        // 0.3 become 54, 125 and 77.
        const auto w = juce::jmin ((juce::uint64) juce::roundToInt (juce::jlimit (0.0f, 1.0f, layers[i].weight) * 256.0f),
                                   256u - given);
        weights.push_back (w);
        given += w;
    }
    weights.push_back (256u - given);

    // All layers are opaque RGB images of the destination's size: every byte is a channel,
    // whatever their order, so the rows are summed bytewise.
    const juce::Image::BitmapData out (destination, juce::Image::BitmapData::writeOnly);
    // BitmapData cannot be copied, so the vector holds pointers to the objects. They have to live
    // until the rows are summed.
    std::vector<std::unique_ptr<juce::Image::BitmapData>> in;
    for (const auto& layer : layers)
        in.push_back (std::make_unique<juce::Image::BitmapData> (*layer.image, juce::Image::BitmapData::readOnly));

    // Counts the pixels' bytes and leaves out any padding at the end of a line.
    const auto rowBytes = (size_t) (out.width * out.pixelStride);
    std::vector<const juce::uint8*> rows (in.size());
    for (int y = 0; y < out.height; ++y)
    {
        for (size_t i = 0; i < in.size(); ++i)
            rows[i] = in[i]->getLinePointer (y);
        sumRow (out.getLinePointer (y), rows, weights, rowBytes);
    }
}

// Writes the weighted sum of the rows, rounded to nearest. The weights must add up to 256: then a
// channel reaches at most 255 * 256 + 128 = 65408, which still fits 16 bits, and neither vector
// version can overflow a lane.
void EditorBackdrop::sumRow (juce::uint8* dst, const std::vector<const juce::uint8*>& rows,
                             const std::vector<juce::uint64>& weights, size_t numBytes) noexcept
{
    size_t x = 0;
#if QUIB_BACKDROP_SSE2
    // Sixteen bytes at a time as two times eight 16-bit lanes.
    const auto zero = _mm_setzero_si128(), half = _mm_set1_epi16 (128);
    for (; x + 16 <= numBytes; x += 16)
    {
        // The lanes start at 128, half of the 256 divided by at the end, so the shift rounds
        // instead of cutting off.
        auto low = half, high = half;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto w = _mm_set1_epi16 ((short) weights[i]);
            const auto v = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (rows[i] + x));
            low = _mm_add_epi16 (low, _mm_mullo_epi16 (_mm_unpacklo_epi8 (v, zero), w));
            high = _mm_add_epi16 (high, _mm_mullo_epi16 (_mm_unpackhi_epi8 (v, zero), w));
        }
        // The sums can exceed 32767, so the shift has to be logical; an arithmetic one would treat
        // them as negative.
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (dst + x),
                          _mm_packus_epi16 (_mm_srli_epi16 (low, 8), _mm_srli_epi16 (high, 8)));
    }
#else
    // Eight bytes at a time as four 16-bit lanes of the even bytes and four of the odd ones.
    constexpr juce::uint64 lanes = 0x00ff00ff00ff00ffull, half = 0x0080008000800080ull;
    for (; x + 8 <= numBytes; x += 8)
    {
        juce::uint64 even = half, odd = half;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            juce::uint64 v;
            // memcpy reads eight bytes without any demand on alignment.
            std::memcpy (&v, rows[i] + x, 8);
            // One multiplication weights four channels at once. No lane exceeds 65408, so nothing
            // carries into its neighbour.
            even += (v & lanes) * weights[i];
            odd += ((v >> 8) & lanes) * weights[i];
        }
        // The results sit in the upper byte of each lane. The even ones are shifted down to their
        // place, while the odd ones are already where odd bytes belong.
        const juce::uint64 sum = ((even >> 8) & lanes) | (odd & ~lanes);
        std::memcpy (dst + x, &sum, 8);
    }
#endif
    for (; x < numBytes; ++x)
    {
        // Bytes 100, 200 and 50 at weights 54, 125 and 77 add up to 34250; with 128 added, the
        // shift gives 134.
        juce::uint64 sum = 128;
        for (size_t i = 0; i < rows.size(); ++i)
            sum += rows[i][x] * weights[i];
        dst[x] = (juce::uint8) (sum >> 8);
    }
}

void EditorBackdrop::copyRows (const juce::Image& layer, const juce::Image::BitmapData& out, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData in (layer, juce::Image::BitmapData::readOnly);
    // Cut to both images, so a clip that reaches beyond either cannot lead to access outside their
    // rows.
    area = area.getIntersection ({ in.width, in.height }).getIntersection ({ out.width, out.height });
    jassert (in.pixelStride == 3 && out.pixelStride == 3);
    // The layer is opaque, so its rows replace what is there without blending.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        std::memcpy (out.getPixelPointer (area.getX(), y), in.getPixelPointer (area.getX(), y), (size_t) area.getWidth() * 3);
}

void EditorBackdrop::drawLayer (juce::Graphics& g, const juce::Image& layer, float opacity) const
{
    if (! layer.isValid())
        return;
    g.setOpacity (opacity);
    if (juce::approximatelyEqual (cacheScale, 1.0f))
        g.drawImageAt (layer, 0, 0);
    else
        g.drawImageTransformed (layer, juce::AffineTransform::scale (1.0f / cacheScale));
    // Later drawing with this context starts from full opacity again.
    g.setOpacity (1.0f);
}

// The growth t is the whole key, as size and scale changes empty the map. planGlitch yields t from
// 1 to 9, so a map holds at most nine images.
const juce::Image& EditorBackdrop::getGhost (std::map<int, juce::Image>& ghosts, const juce::Image& source, int t,
                                            int width, int height)
{
    // The background scaled over the grown area once per t; each frame then only moves it.
    auto& ghost = ghosts[t];
    if (! ghost.isValid())
    {
        // The ghost reaches t logical pixels beyond the window on each side, hence twice t.
        const int gw = juce::jmax (1, juce::roundToInt ((float) (width + 2 * t) * cacheScale));
        const int gh = juce::jmax (1, juce::roundToInt ((float) (height + 2 * t) * cacheScale));
        ghost = juce::Image (juce::Image::RGB, gw, gh, true, juce::SoftwareImageType());
        juce::Graphics gg (ghost);
        drawImageCover (gg, source, { 0, 0, gw, gh }, 1.0f);
    }
    return ghost;
}

void EditorBackdrop::drawGhost (juce::Graphics& g, std::map<int, juce::Image>& ghosts, const juce::Image& source, int t,
                                juce::Point<int> origin, int width, int height, float opacity)
{
    if (opacity <= 0.0001f || ! source.isValid())
        return;

    const auto& ghost = getGhost (ghosts, source, t, width, height);
    g.setOpacity (juce::jmin (1.0f, opacity));
    // At scale 1 the ghost is placed directly. Otherwise the translation follows the scaling, so
    // origin counts in logical pixels either way.
    if (juce::approximatelyEqual (cacheScale, 1.0f))
        g.drawImageAt (ghost, origin.x, origin.y);
    else
        g.drawImageTransformed (ghost, juce::AffineTransform::scale (1.0f / cacheScale).translated (origin.toFloat()));
    g.setOpacity (1.0f);
}

// Draws the fitted picture moved sideways by x logical pixels. The strip it uncovers at one side
// keeps what was painted before.
void EditorBackdrop::drawScaledAt (juce::Graphics& g, juce::Image& cache, const juce::Image& source, int x, float opacity)
{
    if (opacity <= 0.0001f || ! source.isValid())
        return;
    const auto& layer = scaled (cache, source);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    if (juce::approximatelyEqual (cacheScale, 1.0f))
        g.drawImageAt (layer, x, 0);
    else
        g.drawImageTransformed (layer, juce::AffineTransform::scale (1.0f / cacheScale).translated ((float) x, 0.0f));
    g.setOpacity (1.0f);
}

//==============================================================================
void EditorBackdrop::paint (juce::Graphics& g, int width, int height, const BackdropState& state,
                            const FramePixels::Target* frame)
{
    if (width <= 0 || height <= 0)
        return;

    // The lower limit keeps the scale above 0, because the layers are later drawn at 1 /
    // cacheScale.
    prepareCache (width, height, juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor()));

    // Into a frame at the caches' scale the layers go straight into its rows.
    const auto* into = frame != nullptr && frame->getScale() == juce::roundToInt (cacheScale) && frame->getOrigin().isOrigin()
                         ? frame : nullptr;

    const bool game = state.gameVisuals();
    // The third picture belongs to the game alone; elsewhere its level is forced to 0.
    const float alt = game ? juce::jlimit (0.0f, 1.0f, state.altBackgroundMix) : 0.0f;
    if (! game)
    {
        const auto& layer = getStaticLayer (width, height, state.orbPositionMix, alt, true);
        // A direct copy is possible because the framed layer is opaque and already at physical
        // size.
        if (into != nullptr)
            copyRows (layer, into->getPixels(), into->getClip());
        else
            drawLayer (g, layer);
        // The ghosts and game frames are full-size images that nothing outside the game reads, so
        // their memory is released.
        mewlarkGhosts.clear();
        torvexGhosts.clear();
        gameFrame = ghostedLayer = juce::Image();
        return;
    }

    if (state.mewlark && canComposeGameFrame())
    {
        if (into != nullptr)
        {
            // The rows go straight into the caller's frame, so the intermediate image is not
            // needed.
            gameFrame = juce::Image();
            composeGameFrame (width, height, state, into->getPixels(), into->getClip());
        }
        else
        {
            const int pw = juce::jmax (1, juce::roundToInt ((float) width * cacheScale));
            const int ph = juce::jmax (1, juce::roundToInt ((float) height * cacheScale));
            if (! gameFrame.isValid())
                gameFrame = juce::Image (juce::Image::RGB, pw, ph, false, juce::SoftwareImageType());
            {
                // The inner scope ends the pixel access before the image is drawn below.
                const juce::Image::BitmapData out (gameFrame, juce::Image::BitmapData::writeOnly);
                composeGameFrame (width, height, state, out, { pw, ph });
            }
            drawLayer (g, gameFrame);
        }
    }
    else
    {
        // The route for scales such as 1.5: the unframed layer, the glitch, then the frames, so
        // that the glitch never covers them.
        drawLayer (g, getStaticLayer (width, height, state.orbPositionMix, alt, false));
        if (state.mewlark)
            paintGlitch (g, width, height, state);
        drawLayer (g, getFrameLayer (width, height));
    }

    // The beacon comes last on either route and so lies above the frames.
    if (state.mewlark)
        paintBeacon (g, width, height, state);
}

// Works out the glitch as plain numbers in logical pixels, without drawing. Both routes take their
// values from here, which is what keeps them showing the same picture. The same state and height
// give the same plan, as nothing random enters it.
EditorBackdrop::GlitchPlan EditorBackdrop::planGlitch (int width, int height, const BackdropState& state)
{
    GlitchPlan plan;
    const auto& glitch = state.glitch;
    const int n = glitch.bursts;
    // Fades the glitch out over the first 120 ticks of the exit: at tick 30 it is 0.75, and from
    // 120 on it is 0.
    const float m = state.exitTransitionActive
                      ? 1.0f - juce::jlimit (0.0f, 1.0f, (float) state.exitTransitionTicks / 120.0f)
                      : 1.0f;
    const float l = juce::jlimit (0.0f, 1.0f, m * glitch.intensity);
    // Swings between -1 and 1 when boosted and between -0.45 and 0.45 otherwise.
    const float q = std::sin (0.79f * glitch.phase) * (glitch.boosted ? 1.0f : 0.45f);

    // Ghost: the backgrounds again, slightly larger and off centre.
    plan.t = juce::roundToInt ((0.65f * std::abs (q) + 0.35f) * (7.0f * l + 2.0f));
    // Taking off t centres the grown picture, and the rest makes it drift. With q = 0.4, l = 0.5
    // and t = 3, x is 1 - 3 = -2.
    plan.ghostOrigin = { juce::roundToInt (5.0f * q * l) - plan.t,
                         juce::roundToInt (2.5f * std::cos (0.53f * glitch.phase) * l) - plan.t };
    plan.ghostOpacity = 0.085f * l + 0.055f;

    // Slices: strips of the background shifted sideways.
    if (n > 0)
    {
        const int phaseStep = juce::roundToInt (29.0f * glitch.phase);
        // For positive n this gives 4 to 8 slices, which also bounds the index into plan.slices.
        plan.numSlices = n % 5 + 4;
        for (int i = 0; i < plan.numSlices; ++i)
        {
            // Between 5 and 28 pixels, and the parity of i sets the direction. With n = 3 the
            // first slice has 15 % 24 + 5 = 20 and moves left.
            const int magnitude = (5 * n + 11 * i) % 24 + 5;
            // The phase may be negative, so y is wrapped with positiveModulo. A slice that starts
            // near the bottom runs past the edge and is cut there when drawn.
            plan.slices[i] = { positiveModulo (73 * i + 43 * n + phaseStep, juce::jmax (height, 1)), (n + 2 * i) % 13 + 3,
                               i % 2 == 0 ? -magnitude : magnitude };
        }
    }
    plan.sliceOpacity = 0.68f * m;

    // Tint, by the spark amount.
    const float u = (0.15f + (glitch.boosted ? 0.045f : 0.0f)) * m + (glitch.flash > 0 || glitch.hueJumps > 0 ? 0.13f : 0.0f);
    const float a = juce::jlimit (0.0f, 2.0f, state.sparkAmount);
    // Two slopes that meet at 0.82 for an amount of 1: 0 gives 0.35 and 2 gives 1.
    const float saturation = juce::jlimit (0.0f, 1.0f, a <= 1.0f ? 0.47f * a + 0.35f : 0.18f * (a - 1.0f) + 0.82f);
    plan.wash = hsv (glitch.hue, saturation, 1.0f, juce::roundToInt (255.0f * juce::jlimit (0.0f, 0.34f, u)));

    // The white flash goes over the tint: one fill of the two colours composed.
    if (glitch.flash > 0)
        plan.wash = plan.wash.overlaidWith (juce::Colours::white.withAlpha ((0.055f * (glitch.flash % 2 != 0 ? 1.0f : 0.5f) + 0.035f) * m));

    // Bars.
    if (n > 0)
    {
        // For positive n this gives 3 to 6 bars, each 2 to 8 pixels high, with the hue moving on
        // by 0.13 from one to the next.
        plan.numBars = n % 4 + 3;
        for (int i = 0; i < plan.numBars; ++i)
            plan.bars[i] = { positiveModulo (71 * i + 37 * n, juce::jmax (height, 1)), (n + i) % 7 + 2,
                             hsv (wrapHue (glitch.hue + 0.22f + 0.13f * (float) i), 0.95f, 1.0f, 43) };
    }

    // Slices and bars run across the whole window, so the plan depends on the height alone.
    juce::ignoreUnused (width);
    return plan;
}

// The route through the graphics context: ghosts, slices, tint, bars. composeGameFrame repeats
// this order, and a change here needs its counterpart there.
void EditorBackdrop::paintGlitch (juce::Graphics& g, int width, int height, const BackdropState& state)
{
    const auto plan = planGlitch (width, height, state);
    const float alt = state.altBackgroundMix;

    if (plan.t > 0)
    {
        // The two pictures share the ghost's opacity by alt, just as they share the slices'
        // further down.
        drawGhost (g, mewlarkGhosts, mewlarkBackground, plan.t, plan.ghostOrigin, width, height, (1.0f - alt) * plan.ghostOpacity);
        drawGhost (g, torvexGhosts, torvexBackground, plan.t, plan.ghostOrigin, width, height, plan.ghostOpacity * alt);
    }

    for (int i = 0; i < plan.numSlices; ++i)
    {
        const auto& slice = plan.slices[i];
        juce::Graphics::ScopedSaveState saved (g);
        // The clip limits the shifted full-size picture to the slice's rows, and the saved state
        // lifts it again before the next slice.
        g.reduceClipRegion (0, slice.y, width, slice.height);
        drawScaledAt (g, scaledMewlark, mewlarkBackground, slice.shift, plan.sliceOpacity * (1.0f - alt));
        drawScaledAt (g, scaledTorvex, torvexBackground, slice.shift, plan.sliceOpacity * alt);
    }

    g.setColour (plan.wash);
    g.fillRect (0, 0, width, height);

    for (int i = 0; i < plan.numBars; ++i)
    {
        g.setColour (plan.bars[i].colour);
        g.fillRect (0, plan.bars[i].y, width, plan.bars[i].height);
    }
}

bool EditorBackdrop::canComposeGameFrame() const noexcept
{
    // Whole-number scales keep every layer on the physical pixel grid, as the framework draws it.
    return composesGameFrameInOnePass && cacheScale >= 1.0f
        && juce::approximatelyEqual (cacheScale, (float) juce::roundToInt (cacheScale));
}

// Writes the finished game frame, apart from the beacon, into out. area and out are in physical
// pixels, while the plan is in logical ones and is multiplied by s. Pixels outside area stay
// untouched. out has to hold three-byte RGB with its origin at the window's top left corner.
void EditorBackdrop::composeGameFrame (int width, int height, const BackdropState& state,
                                       const juce::Image::BitmapData& out, juce::Rectangle<int> area)
{
    const int s = juce::roundToInt (cacheScale);
    const float alt = juce::jlimit (0.0f, 1.0f, state.altBackgroundMix);
    const auto& base = getStaticLayer (width, height, state.orbPositionMix, alt, false);
    const int pw = base.getWidth(), ph = base.getHeight();
    area = area.getIntersection ({ pw, ph }).getIntersection ({ out.width, out.height });
    if (area.isEmpty())
        return;

    // Rows are handled from x0 to x1; the buffers for tint and bars begin at x0 too, whereas image
    // columns count from 0.
    const int x0 = area.getX(), x1 = area.getRight();
    const auto spanBytes = (size_t) (x1 - x0) * 3;

    // The vignette and frames split once per size into their premultiplied colours and their
    // alpha in every channel's byte, so that they go over the frame byte by byte.
    if (! frameColours.isValid())
    {
        const auto& frames = getFrameLayer (width, height);
        frameColours = juce::Image (juce::Image::RGB, pw, ph, false, juce::SoftwareImageType());
        // The alpha is stored three times per pixel, so colour and alpha bytes share one index and
        // the vector code needs no shuffling.
        frameAlphas = juce::Image (juce::Image::RGB, pw, ph, false, juce::SoftwareImageType());
        const juce::Image::BitmapData in (frames, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData colours (frameColours, juce::Image::BitmapData::writeOnly);
        const juce::Image::BitmapData alphas (frameAlphas, juce::Image::BitmapData::writeOnly);
        frameColourlessSpans.assign ((size_t) ph, {});
        for (int y = 0; y < ph; ++y)
        {
            // The longest run of pixels without colour: the vignette between the frames.
            juce::Range<int> run, longest;
            for (int x = 0; x < pw; ++x)
            {
                // The ARGB pixels are premultiplied, so the vignette's black has zero channels
                // whatever its alpha.
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (in.getPixelPointer (x, y));
                const auto a = p->getAlpha();
                reinterpret_cast<juce::PixelRGB*> (colours.getPixelPointer (x, y))->setARGB (255, p->getRed(), p->getGreen(), p->getBlue());
                reinterpret_cast<juce::PixelRGB*> (alphas.getPixelPointer (x, y))->setARGB (255, a, a, a);

                const bool colourless = p->getRed() == 0 && p->getGreen() == 0 && p->getBlue() == 0;
                // A coloured pixel ends the run. At 900 pixels and scale 1 a row between the
                // horizontal frame lines has colour in columns 1, 3, 896 and 898, so the longest
                // run is 4 up to but not including 896.
                run = colourless ? (run.isEmpty() ? juce::Range<int> (x, x + 1) : run.withEnd (x + 1)) : juce::Range<int>();
                if (run.getLength() > longest.getLength())
                    longest = run;
            }
            frameColourlessSpans[(size_t) y] = longest;
        }
    }

    const auto plan = planGlitch (width, height, state);

    // The solid fills' rows over the area's span: the tint's, then each bar's.
    fillColours.resize (spanBytes * (size_t) (1 + plan.numBars));
    fillAlphas.resize (fillColours.size());
    // Row 0 belongs to the tint and row i to bar i - 1, hence the offset of one when the bars are
    // applied further down.
    for (int i = 0; i <= plan.numBars; ++i)
    {
        const auto colour = i == 0 ? plan.wash : plan.bars[i - 1].colour;
        fillPremultipliedRow (fillColours.data() + (size_t) i * spanBytes, x1 - x0, colour);
        std::memset (fillAlphas.data() + (size_t) i * spanBytes, colour.getPixelARGB().getAlpha(), spanBytes);
    }

    // The layers that paintGlitch draws, each with its level, where it is drawn at all.
    struct Ghost { const juce::Image* image; float opacity; int background; };
    Ghost ghosts[2] {};
    int numGhosts = 0;
    if (plan.t > 0)
    {
        // The same weights and the same threshold as drawGhost, so a ghost drawn on one route is
        // drawn on the other.
        const float opacities[] { (1.0f - alt) * plan.ghostOpacity, plan.ghostOpacity * alt };
        juce::Image* sources[] { &mewlarkBackground, &torvexBackground };
        std::map<int, juce::Image>* caches[] { &mewlarkGhosts, &torvexGhosts };
        for (int i = 0; i < 2; ++i)
            if (opacities[i] > 0.0001f && sources[i]->isValid())
                ghosts[numGhosts++] = { &getGhost (*caches[i], *sources[i], plan.t, width, height), juce::jmin (1.0f, opacities[i]), i };
    }

    struct Strip { const juce::Image* image; float opacity; };
    Strip strips[2] {};
    int numStrips = 0;
    if (plan.numSlices > 0)
    {
        const float opacities[] { plan.sliceOpacity * (1.0f - alt), plan.sliceOpacity * alt };
        juce::Image* sources[] { &mewlarkBackground, &torvexBackground };
        // The slices reuse the fitted pictures from which the static layer is built, so they need
        // no scaling of their own.
        juce::Image* caches[] { &scaledMewlark, &scaledTorvex };
        for (int i = 0; i < 2; ++i)
            if (opacities[i] > 0.0001f && sources[i]->isValid())
                strips[numStrips++] = { &scaled (*caches[i], *sources[i]), opacities[i] };
    }

    // The static layer with the ghosts over it changes only with the ghosts' rounded growth
    // and offset, their levels and the static layer itself, which most ticks leave as they are.
    GhostedKey key;
    key.staticVersion = staticVersion;
    key.t = plan.t;
    key.origin = plan.ghostOrigin;
    key.numGhosts = numGhosts;
    for (int i = 0; i < numGhosts; ++i)
    {
        key.backgrounds[i] = ghosts[i].background;
        // Comparing the whole-number blend level, not the opacity itself, keeps tiny changes from
        // forcing a rebuild.
        key.levels[i] = FramePixels::imageFillLevels (ghosts[i].opacity).first;
    }
    // A rebuild covers the full window and not just area, because a later call may ask for another
    // part with the same key.
    if (! ghostedLayer.isValid() || ! (key == ghostedKey))
    {
        if (! ghostedLayer.isValid())
            ghostedLayer = juce::Image (juce::Image::RGB, pw, ph, false, juce::SoftwareImageType());
        const juce::Image::BitmapData in (base, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData ghosted (ghostedLayer, juce::Image::BitmapData::writeOnly);
        std::optional<juce::Image::BitmapData> ghostData[2];
        for (int i = 0; i < numGhosts; ++i)
            ghostData[i].emplace (*ghosts[i].image, juce::Image::BitmapData::readOnly);
        const auto origin = plan.ghostOrigin * s;
        for (int y = 0; y < ph; ++y)
        {
            auto* row = ghosted.getLinePointer (y);
            // Each row begins as a copy of the static layer, so ghosts from the previous key
            // cannot remain.
            std::memcpy (row, in.getLinePointer (y), (size_t) pw * 3);
            for (int i = 0; i < numGhosts; ++i)
            {
                const auto& data = *ghostData[i];
                const int gy = y - origin.y;
                // With an origin of -6 the span starts at column 0 and reads the ghost from its
                // column 6. The ends are cut to the window on both sides.
                const int start = juce::jmax (0, origin.x), end = juce::jmin (pw, origin.x + data.width);
                if (gy >= 0 && gy < data.height)
                    drawOpaqueSpan (row + 3 * start, data.getPixelPointer (start - origin.x, gy), end - start, ghosts[i].opacity);
            }
        }
        // Stored once the rows are written, so the key describes what the layer holds.
        ghostedKey = key;
    }

    const juce::Image::BitmapData in (ghostedLayer, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData colours (frameColours, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData alphas (frameAlphas, juce::Image::BitmapData::readOnly);
    // Optionals allow the pixel access to be built in place, and only for the strips in use.
    std::optional<juce::Image::BitmapData> stripData[2];
    for (int i = 0; i < numStrips; ++i)
        stripData[i].emplace (*strips[i].image, juce::Image::BitmapData::readOnly);
    jassert (out.pixelStride == 3 && in.pixelStride == 3);

    // A drawn span of the layer that starts at `start` and is `length` pixels long, cut to the area.
    const auto cut = [x0, x1] (int start, int length) { return juce::Range<int> (juce::jmax (x0, start), juce::jmin (x1, start + length)); };

    // Compares a physical row with a logical band: at s = 2 a band from 10 with 3 rows covers rows
    // 20 to 25. The minimum cuts bands that pass the bottom.
    const auto crosses = [s, height] (int y, int top, int rows) { return y >= top * s && y < juce::jmin (height, top + rows) * s; };
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        auto* row = out.getPixelPointer (x0, y);
        const auto* baseRow = in.getPixelPointer (x0, y);
        const auto* frameColourRow = colours.getPixelPointer (x0, y);
        const auto* frameAlphaRow = alphas.getPixelPointer (x0, y);

        // Most rows hold no slice and no bar: the tint and the frames go over them in one pass.
        bool plain = true;
        // Stops looking at the first slice or bar found on the row.
        for (int k = 0; plain && k < plan.numSlices; ++k)
            plain = ! crosses (y, plan.slices[k].y, plan.slices[k].height);
        for (int i = 0; plain && i < plan.numBars; ++i)
            plain = ! crosses (y, plan.bars[i].y, plan.bars[i].height);

        if (plain)
        {
            // The layer's row read, tinted and framed in one pass. Inside the frames the
            // vignette has no colour: there its alpha alone is read.
            const auto clear = frameColourlessSpans[(size_t) y].getIntersectionWith ({ x0, x1 });
            const auto* wash = fillColours.data();
            if (clear.isEmpty())
            {
                tintAndFramesRow (row, baseRow, wash, fillAlphas[0], frameColourRow, frameAlphaRow, spanBytes);
            }
            else
            {
                // The row falls into three pieces. For columns 0 to 900 with the clear run 4 to
                // 896 they are 12, 2676 and 12 bytes. A piece of 0 bytes does nothing.
                const auto before = (size_t) (clear.getStart() - x0) * 3;
                const auto inside = (size_t) clear.getLength() * 3;
                tintAndFramesRow (row, baseRow, wash, fillAlphas[0], frameColourRow, frameAlphaRow, before);
                tintAndFramesRow (row + before, baseRow + before, wash + before, fillAlphas[0], nullptr, frameAlphaRow + before, inside);
                const auto after = before + inside;
                tintAndFramesRow (row + after, baseRow + after, wash + after, fillAlphas[0], frameColourRow + after,
                                  frameAlphaRow + after, spanBytes - after);
            }
            continue;
        }

        // Rows with slices or bars are built up in place instead, in the order paintGlitch uses,
        // with the frames last.
        std::memcpy (row, baseRow, spanBytes);

        for (int k = 0; k < plan.numSlices; ++k)
        {
            const auto& slice = plan.slices[k];
            if (! crosses (y, slice.y, slice.height))
                continue;
            const int shift = slice.shift * s;
            const int start = juce::jmax (0, shift);
            // At width 900 a shift of -20 gives columns 0 to 879, filled from source columns 20 to
            // 899. The last 20 columns keep the ghosted layer.
            const auto span = cut (start, juce::jmin (pw, shift + pw) - start);
            for (int i = 0; i < numStrips; ++i)
                drawOpaqueSpan (row + 3 * (span.getStart() - x0), stripData[i]->getPixelPointer (span.getStart() - shift, y),
                                span.getLength(), strips[i].opacity);
        }

        // The tint comes after the slices, so it colours them as well, and the bars then lie above
        // it.
        FramePixels::overRow (row, fillColours.data(), fillAlphas.data(), spanBytes);
        for (int i = 0; i < plan.numBars; ++i)
            if (crosses (y, plan.bars[i].y, plan.bars[i].height))
                FramePixels::overRow (row, fillColours.data() + (size_t) (i + 1) * spanBytes,
                                      fillAlphas.data() + (size_t) (i + 1) * spanBytes, spanBytes);

        FramePixels::overRow (row, frameColourRow, frameAlphaRow, spanBytes);
    }
}

// Draws the beacon in logical pixels: a triangle pointing up, four lines inside it and two discs
// at its tip. Its size follows the spark speed, and during the exit it moves up and to the right.
void EditorBackdrop::paintBeacon (juce::Graphics& g, int width, int height, const BackdropState& state)
{
    const float w = (float) width, h = (float) height, hue = state.glitch.hue;
    const float f = state.exitTransitionActive ? juce::jlimit (0.0f, 1.0f, (float) state.exitTransitionTicks / 60.0f) : 0.0f;
    // Eases the first 60 exit ticks in and out: f = 0.25 gives about 0.16 and f = 0.5 gives 0.5.
    const float s = f * f * (3.0f - 2.0f * f);

    const float v = juce::jlimit (0.5f, 2.0f, state.sparkSpeed);
    // Full size from speed 1 upwards, half at 0.75 and nothing at 0.5, where the early return
    // skips the drawing.
    const float k = v >= 1.0f ? 1.0f : juce::jlimit (0.0f, 1.0f, 2.0f * (v - 0.5f));
    if (k <= 0.001f)
        return;

    const float cx = 0.5f * w + 0.08f * w * s;
    const float lift = -0.42f * h * s;
    const float b = 0.235f * h + lift;
    // This comes to b - 0.2 * h * k, so the tip sinks to the base as k falls. At height 600
    // without an exit b is 141, and p is 21 at k = 1 but 81 at k = 0.5.
    const float p = b + (0.035f * h + lift - b) * k;
    const float hw = 0.072f * w * k;

    juce::Path triangle;
    triangle.addTriangle (cx, p, cx - hw, b, cx + hw, b);
    g.setGradientFill (juce::ColourGradient (hsv (wrapHue (hue + 0.3f), 0.9f, 0.92f, 245), cx, p,
                                             hsv (hue, 0.9f, 1.0f, 245), cx, b, false));
    // The number passed to beaconFills differs for each shape: 0 and 1 for the triangle, 2 to 5
    // for the lines, 6 and 7 for the discs.
    beaconFills.fill (g, 0, triangle);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 194));
    beaconFills.stroke (g, 1, triangle, juce::PathStrokeType (1.4f * k, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    for (int i = 0; i < 4; ++i)
    {
        // The steps 0.2, 0.4, 0.6 and 0.8 keep the lines off both ends, and scaling the half width
        // by r widens them along with the triangle.
        const float r = (float) (i + 1) / 5.0f;
        const float top = p + 7.0f * k;
        const float y = top + (b - 10.0f * k - top) * r;
        const float z = 0.82f * r * hw;
        g.setColour (hsv (wrapHue (hue + 0.52f + 0.11f * (float) i), 0.78f, 1.0f, 199));
        beaconFills.drawLine (g, (size_t) (2 + i), { cx - z, y, cx + z, y + 3.0f * k }, 3.0f * k);
    }

    // The minimum of 8 applies in windows narrower than about 444 pixels. It is taken before k, so
    // the discs still shrink with the triangle.
    const float e = juce::jmax (0.018f * w, 8.0f) * k;
    g.setColour (hsv (wrapHue (hue + 0.62f), 0.72f, 1.0f, 87));
    beaconFills.fillEllipse (g, 6, { cx - e, p - 0.55f * e, 2.0f * e, 2.0f * e });
    g.setColour (QuibPalette::textColour.withAlpha ((juce::uint8) 245));
    // The small disc's centre is at p + 0.44 * e and the large one's at p + 0.45 * e, so they are
    // practically concentric.
    beaconFills.fillEllipse (g, 7, { cx - 0.52f * e, p - 0.08f * e, 1.04f * e, 1.04f * e });
}
