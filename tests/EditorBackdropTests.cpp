// The editor's backdrop painted into images: the cover crop, the cached static layers
// against a direct drawing, the frames, the crossfade and the game's layers.
#include "BinaryData.h"
#include "EditorBackdrop.h"
#include "EditorTestSupport.h"
#include "QuibPalette.h"
#include "UiTestSupport.h"

namespace
{
    const juce::Colour bandColours[] { juce::Colour (0xffff0000), juce::Colour (0xff00ff00),
                                       juce::Colour (0xff0000ff), juce::Colour (0xffffff00) };

    /** Four equal bands, across (vertical stripes) or down (horizontal stripes). */
    juce::Image bands (int w, int h, bool across)
    {
        juce::Image image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, bandColours[across ? x * 4 / w : y * 4 / h]);
        return image;
    }

    juce::Image solid (juce::Colour c, int w = 64, int h = 32)
    {
        juce::Image image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
        image.clear (image.getBounds(), c);
        return image;
    }

    juce::Image canvas (int w, int h, juce::Colour fill = juce::Colours::black)
    {
        juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
        image.clear (image.getBounds(), fill);
        return image;
    }

    juce::Image paintBackdrop (EditorBackdrop& backdrop, int w, int h, const BackdropState& state, float scale = 1.0f)
    {
        auto image = canvas (juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale));
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        backdrop.paint (g, w, h, state);
        return image;
    }

    using UiTest::largestDifference;

    juce::Image embedded (const void* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }
}

TEST (EditorBackdrop, DrawImageCoverCropsToTheAreasAspect)
{
    const auto black = juce::Colours::black;
    const struct
    {
        const char* what;
        juce::Image image;
        juce::Rectangle<int> area;
        float opacity;
        // expected colours at (x, y) of the canvas
        std::vector<std::tuple<int, int, juce::Colour>> pixels;
    } cases[] {
        // 40 x 10 into 10 x 10: the middle ten columns, half the second band and half the third.
        { "wider", bands (40, 10, true), { 0, 0, 10, 10 }, 1.0f,
          { { 0, 5, bandColours[1] }, { 4, 5, bandColours[1] }, { 5, 5, bandColours[2] }, { 9, 5, bandColours[2] } } },
        // 10 x 40 into 10 x 10: the middle ten rows.
        { "taller", bands (10, 40, false), { 0, 0, 10, 10 }, 1.0f,
          { { 5, 0, bandColours[1] }, { 5, 4, bandColours[1] }, { 5, 5, bandColours[2] }, { 5, 9, bandColours[2] } } },
        // Same aspect, twice the size, moved: every band shows, scaled, at the area.
        { "equal", bands (20, 10, true), { 4, 2, 40, 20 }, 1.0f,
          { { 6, 10, bandColours[0] }, { 18, 10, bandColours[1] }, { 28, 10, bandColours[2] }, { 41, 10, bandColours[3] },
            { 2, 10, black }, { 46, 10, black }, { 20, 0, black } } },
        { "half opacity", solid (juce::Colour (0xffff0000)), { 0, 0, 10, 10 }, 0.5f,
          { { 5, 5, juce::Colour (0xff800000) } } },
        { "invalid", juce::Image(), { 0, 0, 10, 10 }, 1.0f, { { 5, 5, black } } },
        { "opacity 0", solid (juce::Colours::white), { 0, 0, 10, 10 }, 0.0f, { { 5, 5, black } } },
        { "opacity at the threshold", solid (juce::Colours::white), { 0, 0, 10, 10 }, 0.0001f, { { 5, 5, black } } },
        { "empty area", solid (juce::Colours::white), { 3, 3, 0, 10 }, 1.0f, { { 3, 5, black } } },
        { "opacity above 1", solid (juce::Colour (0xff00ff00)), { 0, 0, 10, 10 }, 3.0f, { { 5, 5, juce::Colour (0xff00ff00) } } },
        // An aspect far beyond the image's leaves at least one pixel of it, never nothing.
        { "one-pixel crop", bands (40, 10, true), { 0, 0, 100, 1 }, 1.0f, { { 5, 0, bandColours[0] } } },
    };

    for (const auto& c : cases)
    {
        auto image = canvas (48, 24);
        {
            juce::Graphics g (image);
            drawImageCover (g, c.image, c.area, c.opacity);
        }
        for (const auto& [x, y, colour] : c.pixels)
            EXPECT_TRUE (UiTest::pixelNear (image, x, y, colour, 2)) << c.what;
    }
}

TEST (EditorBackdrop, CachedLayersDrawTheSamePictureAsTheDirectPaint)
{
    const auto base = embedded (BinaryData::QuibBackground_png, BinaryData::QuibBackground_pngSize);
    const auto mewlark = embedded (BinaryData::MewlarkBackground_png, BinaryData::MewlarkBackground_pngSize);
    ASSERT_TRUE (base.isValid());
    ASSERT_TRUE (mewlark.isValid());

    EditorBackdrop backdrop;
    backdrop.setImages (base, mewlark, {});

    const struct { int w, h; float mix; } cases[] { { 705, 354, 0.0f }, { 1058, 531, 1.0f }, { 1410, 708, 0.0f }, { 705, 354, 0.5f },
                                                   { 1058, 531, 0.3f } };
    for (const auto& c : cases)
    {
        BackdropState state;
        state.orbPositionMix = c.mix;
        state.mewlark = c.mix > 0.5f;
        const auto cached = paintBackdrop (backdrop, c.w, c.h, state);
        const auto again = paintBackdrop (backdrop, c.w, c.h, state);

        auto direct = canvas (c.w, c.h);
        {
            juce::Graphics g (direct);
            g.fillAll (backdropFillColour);
            drawImageCover (g, base, { 0, 0, c.w, c.h }, 1.0f - c.mix);
            drawImageCover (g, mewlark, { 0, 0, c.w, c.h }, c.mix);
            paintVignetteAndFrames (g, c.w, c.h);
        }
        // Between the editions the framework rounds each of the three blends down, the cached
        // layers are summed and rounded once.
        const int tolerance = c.mix > 0.0f && c.mix < 1.0f ? 4 : 2;
        EXPECT_LE (largestDifference (cached, direct), tolerance) << c.w << " mix " << c.mix;
        EXPECT_EQ (largestDifference (cached, again), 0) << c.w << " mix " << c.mix;
    }
}

TEST (EditorBackdrop, FramesAndVignetteAtFixedPoints)
{
    EditorBackdrop backdrop; // no backgrounds: the fill under vignette and frames
    const struct { int w, h; float scale; } cases[] { { 705, 354, 1.0f }, { 1410, 708, 1.0f }, { 705, 354, 2.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " at " + juce::String (c.scale));
        const auto image = paintBackdrop (backdrop, c.w, c.h, {}, c.scale);
        const auto s = [&c] (float v) { return juce::roundToInt (v * c.scale); };
        const int y = s (0.4f * (float) c.h);

        // The vignette is clear at its centre and black at alpha 128 at the bottom corners.
        EXPECT_TRUE (UiTest::pixelNear (image, s (0.5f * (float) c.w), y, backdropFillColour, 1));
        EXPECT_TRUE (UiTest::pixelNear (image, 0, image.getHeight() - 1,
                                        backdropFillColour.interpolatedWith (juce::Colours::black, 128.0f / 255.0f), 2));

        // The outer frame at x 1 in the secondary accent at alpha 87, the inner one at x 3 in
        // the accent at alpha 51, over what lies between them.
        const auto between = image.getPixelAt (s (2.0f), y);
        EXPECT_TRUE (UiTest::pixelNear (image, s (1.0f), y, between.overlaidWith (QuibPalette::secondaryAccentColour.withAlpha ((juce::uint8) 87)), 3));
        EXPECT_TRUE (UiTest::pixelNear (image, s (3.0f), y, between.overlaidWith (QuibPalette::accentColour.withAlpha ((juce::uint8) 51)), 3));
        EXPECT_TRUE (UiTest::pixelNear (image, s ((float) c.w - 2.0f), y, between.overlaidWith (QuibPalette::secondaryAccentColour.withAlpha ((juce::uint8) 87)), 3));
        EXPECT_TRUE (UiTest::pixelNear (image, s (0.5f * (float) c.w), s ((float) c.h - 4.0f),
                                        image.getPixelAt (s (0.5f * (float) c.w), s ((float) c.h - 5.0f)).overlaidWith (QuibPalette::accentColour.withAlpha ((juce::uint8) 51)), 3));
    }
}

TEST (EditorBackdrop, BackgroundsCrossfadeAndTheGameAddsItsOwn)
{
    const auto baseColour = juce::Colour (0xff204080), mewlarkColour = juce::Colour (0xff806020), torvexColour = juce::Colour (0xff10a010);
    EditorBackdrop backdrop;
    backdrop.setImages (solid (baseColour), solid (mewlarkColour), solid (torvexColour));
    constexpr int w = 705, h = 354;
    const int cx = w / 2, cy = juce::roundToInt (0.4f * h);

    // Hue 0 at spark amount 1: saturation 0.82, alpha round (255 x 0.15) = 38.
    const auto tint = juce::Colour (0.0f, 0.82f, 1.0f, (juce::uint8) 38);
    const struct
    {
        const char* what;
        float mix;
        bool game;
        float alt;
        juce::Colour centre;
    } cases[] {
        { "base", 0.0f, false, 0.0f, baseColour },
        { "Mewlark", 1.0f, false, 0.0f, mewlarkColour },
        // Each background over what lies below it: the base one at 1 - mix, Mewlark's at mix.
        { "halfway", 0.5f, false, 0.0f, backdropFillColour.overlaidWith (baseColour.withAlpha (0.5f)).overlaidWith (mewlarkColour.withAlpha (0.5f)) },
        { "game", 1.0f, true, 0.0f, mewlarkColour.overlaidWith (tint) },
        { "game at full amount", 1.0f, true, 1.0f, torvexColour.overlaidWith (tint) },
    };

    for (const auto& c : cases)
    {
        BackdropState state;
        state.orbPositionMix = c.mix;
        state.mewlark = c.mix > 0.5f;
        state.torvexActive = c.game;
        state.altBackgroundMix = c.alt;
        const auto image = paintBackdrop (backdrop, w, h, state);
        EXPECT_TRUE (UiTest::pixelNear (image, cx, cy, c.centre, 3)) << c.what;
    }
}

TEST (EditorBackdrop, BeaconShowsWithTheSparkSpeed)
{
    EditorBackdrop backdrop;
    backdrop.setImages (solid (juce::Colours::black), solid (juce::Colours::black), {});
    constexpr int w = 705, h = 354;
    // The eye's bright core: centred at (0.5 W, 0.035 H + 0.44 e), e = max (0.018 W, 8).
    const int x = w / 2, y = juce::roundToInt (0.035f * h + 0.44f * 0.018f * w);

    BackdropState state;
    state.mewlark = true;
    state.torvexActive = true;
    state.orbPositionMix = 1.0f;

    state.sparkSpeed = 1.0f;
    EXPECT_TRUE (UiTest::pixelNear (paintBackdrop (backdrop, w, h, state), x, y, QuibPalette::textColour, 12));

    state.sparkSpeed = 0.5f; // the beacon folds away
    const auto folded = paintBackdrop (backdrop, w, h, state);
    EXPECT_LT (folded.getPixelAt (x, y).getBrightness(), 0.5f);

    // Leaving the game lifts it off the top: after 60 exit ticks the eye is gone from there.
    state.sparkSpeed = 1.0f;
    state.torvexActive = false;
    state.exitTransitionActive = true;
    state.exitTransitionTicks = 60;
    EXPECT_LT (paintBackdrop (backdrop, w, h, state).getPixelAt (x, y).getBrightness(), 0.5f);
}

TEST (EditorBackdrop, GlitchSlicesAndBarsOnlyWhileBursting)
{
    EditorBackdrop backdrop;
    backdrop.setImages (solid (juce::Colours::black), bands (64, 32, true), {});
    constexpr int w = 705, h = 354;

    BackdropState state;
    state.mewlark = true;
    state.torvexActive = true;
    state.orbPositionMix = 1.0f;
    state.glitch.intensity = 0.6f;
    const auto calm = paintBackdrop (backdrop, w, h, state);

    state.glitch.bursts = 5; // slices 0..3 and bars 0..3
    const auto bursting = paintBackdrop (backdrop, w, h, state);

    // The first bar: row (37 x 5) mod 354 = 185, (5 + 0) mod 7 + 2 = 7 rows high.
    EXPECT_GT (largestDifference (bursting.getClippedImage ({ 0, 185, w, 7 }), calm.getClippedImage ({ 0, 185, w, 7 })), 8);
    // Rows outside every slice and bar are untouched.
    EXPECT_EQ (largestDifference (bursting.getClippedImage ({ 0, 100, w, 80 }), calm.getClippedImage ({ 0, 100, w, 80 })), 0);
    // The first slice: row (5 x 43) mod 354 = 215, 8 rows, shifted 6 pixels left.
    EXPECT_GT (largestDifference (bursting.getClippedImage ({ 0, 215, w, 8 }), calm.getClippedImage ({ 0, 215, w, 8 })), 8);
}

TEST (EditorBackdrop, GameFrameInOnePassIsTheLayeredPicture)
{
    // The embedded backgrounds, every glitch part at once (ghosts of both backgrounds, slices,
    // tint with the white flash, bars), at 1x and 2x physical scale and a fractional one
    // (drawn layered). The one pass blends with the framework's own arithmetic, so the two
    // agree to the byte.
    const auto mewlark = embedded (BinaryData::MewlarkBackground_png, BinaryData::MewlarkBackground_pngSize);
    const auto torvex = embedded (BinaryData::TorvexMaxBackground_png, BinaryData::TorvexMaxBackground_pngSize);
    ASSERT_TRUE (mewlark.isValid());
    ASSERT_TRUE (torvex.isValid());
    EditorBackdrop onePass, layered;
    onePass.setImages ({}, mewlark, torvex);
    layered.setImages ({}, mewlark, torvex);
    EditorBackdropTestAccess::composeInOnePass (layered, false);

    const struct { const char* what; int w, h; float scale; GlitchFrame glitch; float alt, amount; bool exit; } cases[] {
        { "calm", 705, 354, 1.0f, { 0.3f, 2.0f, 0.4f, 0, 0, 0, false }, 0.0f, 1.0f, false },
        { "burst and flash", 705, 354, 1.0f, { 0.62f, 17.0f, 0.8f, 7, 3, 2, true }, 0.5f, 1.5f, false },
        { "even flash, hue jumps", 1058, 531, 1.0f, { 0.9f, -4.0f, 1.0f, 12, 2, 1, true }, 1.0f, 2.0f, false },
        { "largest ghost, no intensity", 1410, 708, 1.0f, { 0.1f, 1.9f, 0.0f, 3, 0, 0, false }, 0.25f, 0.0f, false },
        { "leaving", 705, 354, 1.0f, { 0.5f, 8.0f, 0.9f, 9, 1, 0, true }, 0.3f, 1.0f, true },
        { "2x", 705, 354, 2.0f, { 0.62f, 17.0f, 0.8f, 7, 3, 2, true }, 0.5f, 1.5f, false },
        { "1.5x", 705, 354, 1.5f, { 0.62f, 17.0f, 0.8f, 7, 3, 2, true }, 0.5f, 1.5f, false },
    };
    for (const auto& c : cases)
    {
        BackdropState state;
        state.mewlark = true;
        state.orbPositionMix = 1.0f;
        state.torvexActive = ! c.exit;
        state.exitTransitionActive = c.exit;
        state.exitTransitionTicks = 30;
        state.glitch = c.glitch;
        state.altBackgroundMix = c.alt;
        state.sparkAmount = c.amount;
        EXPECT_EQ (largestDifference (paintBackdrop (onePass, c.w, c.h, state, c.scale),
                                      paintBackdrop (layered, c.w, c.h, state, c.scale)), 0) << c.what;
    }
}
