// The game overlay: when it shows, what it keeps, and the glitch and exit layers at fixed
// pixels; and that neither this overlay nor the spark overlay takes a click.
#include "OverlayTestSupport.h"

#include "QuibSparkOverlay.h"
#include "QuibTorvexOverlay.h"

#include <cmath>

namespace
{
    // The bar rows and the far click point written as literals further down hold for this size
    // only.
    constexpr int width = 705;
    constexpr int height = 354;

    const juce::Colour splitCyan { 0xff00eeffu };
    const juce::Colour splitMagenta { 0xffff18b0u };
    const juce::Colour barCyan { 0xff19ebffu };      // RGB (25, 235, 255)
    const juce::Colour barMagenta { 0xffff22c0u };   // RGB (255, 34, 192)
    const juce::Colour none = juce::Colours::transparentBlack;

    /** The first scan line's row for a phase. */
    int firstScanLine (float phase)
    {
        // The rows move 9 pixels per unit of phase and repeat every 4, so phase 2/9 gives 2 and
        // -3/9 gives 3. A remainder of 3.5 or more rounds to 4, which the callers' modulo 4 treats
        // like 0.
        return juce::roundToInt (std::fmod (std::abs (phase) * 9.0f, 4.0f));
    }

    // Paints the glitch layer alone on a transparent image, so a pixel read back holds nothing but
    // what the overlay drew. The defaults leave bursts, tint flash and hue jumps at zero; a test
    // turns on just the part it measures.
    juce::Image paintGlitch (float intensity, float phase, int bursts = 0, int flash = 0, int hueJumps = 0,
                             float hue = 0.0f, int h = height)
    {
        QuibTorvexOverlay overlay;
        overlay.setSize (width, h);
        overlay.setGlitch (true, hue, intensity, bursts, flash, hueJumps, phase);
        return UiTest::paintToImage (overlay);
    }
}

TEST (TorvexOverlay, ShowsExactlyWhileALayerIsActive)
{
    // Each of the mask's four bits stands for one layer: 1 glitch, 2 exit transition, 4 menu hint,
    // 8 pointer hint. Mask 0 still calls all four setters, which shows that switching a layer off
    // does not bring the overlay up.
    for (int mask = 0; mask < 16; ++mask)
    {
        QuibTorvexOverlay overlay;
        EXPECT_FALSE (overlay.isVisible());
        overlay.setGlitch ((mask & 1) != 0, 0.2f, 0.5f, 0, 0, 0, 0.0f);
        // A level as small as 0.001 already counts as an active layer; only zero or less is off.
        overlay.setTransitionLevel ((mask & 2) != 0 ? 0.001f : 0.0f);
        overlay.setMenuHint ((mask & 4) != 0, 3, true);
        overlay.setPointerHint ((mask & 8) != 0, 5);
        EXPECT_EQ (overlay.isVisible(), mask != 0) << "layers " << mask;
    }

    // Switched off one at a time, as the game frame does when the exit ends.
    QuibTorvexOverlay overlay;
    // All four layers go on first, so each later check proves that the layers still on keep the
    // overlay visible by themselves.
    overlay.setGlitch (true, 0.2f, 0.5f, 2, 1, 1, 3.0f);
    overlay.setTransitionLevel (0.7f);
    overlay.setMenuHint (true, 1, false);
    overlay.setPointerHint (true, 1);
    overlay.setGlitch (false, 0.2f, 0.0f, 0, 0, 0, 3.0f);
    EXPECT_TRUE (overlay.isVisible());
    // A negative level is clamped to 0 and so ends this layer like 0 would.
    overlay.setTransitionLevel (-1.0f);
    EXPECT_TRUE (overlay.isVisible());
    overlay.setMenuHint (false, 0, false);
    EXPECT_TRUE (overlay.isVisible());
    overlay.setPointerHint (false, 0);
    EXPECT_FALSE (overlay.isVisible());
}

TEST (TorvexOverlay, KeepsTheHueWrappedAndTheLevelsClamped)
{
    struct Case { float hue, expectedHue, intensity, expectedIntensity, level, expectedLevel; };
    // The hue goes round a circle, so 1.25 becomes 0.25 and -0.25 becomes 0.75, while intensity
    // and level stop at 0 and 1: 2.0 and 3.0 both end at 1.
    for (const auto& c : { Case { 1.25f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f }, Case { -0.25f, 0.75f, 2.0f, 1.0f, 3.0f, 1.0f },
                           Case { 0.0f, 0.0f, -1.0f, 0.0f, -0.5f, 0.0f }, Case { 0.999f, 0.999f, 1.0f, 1.0f, 1.0f, 1.0f } })
    {
        QuibTorvexOverlay overlay;
        overlay.setGlitch (true, c.hue, c.intensity, 1, 2, 3, 4.0f);
        overlay.setTransitionLevel (c.level);
        // Wrapping does float arithmetic and gets a small tolerance; a clamped value is either the
        // input or the bound itself, so the next two compare exactly.
        EXPECT_NEAR (overlay.getGlitchHue(), c.expectedHue, 1.0e-6f);
        EXPECT_EQ (overlay.getGlitchIntensity(), c.expectedIntensity);
        EXPECT_EQ (overlay.getTransitionLevel(), c.expectedLevel);
    }
}

TEST (TorvexOverlayPaint, TheColourSplitShiftsTheEdgesByOneToTenPixels)
{
    // The split follows a sine of the phase, so these two phases, about 0.908 and 2.724, pick its
    // extremes and give whole, known widths.
    const float top = juce::MathConstants<float>::halfPi / 1.73f;       // sin (1.73 T) = 1
    const float bottom = 3.0f * juce::MathConstants<float>::halfPi / 1.73f;  // sin (1.73 T) = -1
    struct Case { float intensity, phase; int split; };
    // At intensity 1 the split swings between 3 and 10 pixels, at 0.5 its peak is 5, and at
    // intensity 0 one pixel remains.
    for (const auto& c : { Case { 0.0f, 2.0f / 9.0f, 1 }, Case { 1.0f, top, 10 }, Case { 1.0f, bottom, 3 },
                           Case { 0.5f, top, 5 } })
    {
        SCOPED_TRACE ("intensity " + juce::String (c.intensity) + ", phase " + juce::String (c.phase));
        const auto image = paintGlitch (c.intensity, c.phase);
        const auto alpha = 0.05f + 0.08f * c.intensity;
        // A scan line would darken the bands, so the probe row steps off one. With the bottom
        // phase the first line is row 1, 177 lies on a line and the loop moves to 178; with phase
        // 2/9 it stays at 177.
        int y = height / 2;
        while ((y - firstScanLine (c.phase)) % 4 == 0)
            ++y;

        // With a split of 10 the magenta band covers columns 10 to 19 and the cyan one 685 to 694.
        // Both end pixels of each band are read, and the pixel just beyond each end must be fully
        // transparent, which fixes position and width together.
        const int o = c.split;
        // Cyan: the right edge of (-o, 0, W, H), o wide; magenta: the left edge of (o, 0, W, H).
        EXPECT_TRUE (OverlayTest::premultipliedNear (image, width - 2 * o, y, splitCyan.withAlpha (alpha)));
        EXPECT_TRUE (OverlayTest::premultipliedNear (image, width - o - 1, y, splitCyan.withAlpha (alpha)));
        EXPECT_TRUE (OverlayTest::premultipliedNear (image, width - 2 * o - 1, y, none, 0));
        EXPECT_TRUE (OverlayTest::premultipliedNear (image, width - o, y, none, 0));
        EXPECT_TRUE (OverlayTest::premultipliedNear (image, o, y, splitMagenta.withAlpha (alpha)));
        EXPECT_TRUE (OverlayTest::premultipliedNear (image, 2 * o - 1, y, splitMagenta.withAlpha (alpha)));
        EXPECT_TRUE (OverlayTest::premultipliedNear (image, o - 1, y, none, 0));
        EXPECT_TRUE (OverlayTest::premultipliedNear (image, 2 * o, y, none, 0));
    }
}

TEST (TorvexOverlayPaint, ScanLinesEveryFourRowsCrawlWithThePhase)
{
    struct Case { float intensity, phase; int firstRow; float alpha; };
    // The line's alpha goes from 0.018 at intensity 0 to 0.046 at intensity 1, while its row
    // depends on the phase alone; a negative phase counts by its size, so -3/9 starts at row 3.
    for (const auto& c : { Case { 0.0f, 2.0f / 9.0f, 2, 0.018f }, Case { 0.0f, 1.0f / 9.0f, 1, 0.018f },
                           Case { 1.0f, 2.0f / 9.0f, 2, 0.046f }, Case { 0.0f, -3.0f / 9.0f, 3, 0.018f } })
    {
        SCOPED_TRACE ("intensity " + juce::String (c.intensity) + ", phase " + juce::String (c.phase));
        const auto image = paintGlitch (c.intensity, c.phase);
        const auto line = juce::Colours::black.withAlpha (c.alpha);
        // Twelve rows cover three whole periods; from first row 2 they are 18 to 29, with lines at
        // 18, 22 and 26. An alpha of 0.018 is only about 5 of 255, so the tolerance must stay at 1
        // or a bare row would pass for a line.
        for (int row = c.firstRow + 16; row < c.firstRow + 28; ++row)
            EXPECT_TRUE (OverlayTest::premultipliedNear (image, width / 2, row, (row - c.firstRow) % 4 == 0 ? line : none, 1))
                << "row " << row;
        // Eighty periods further down, row 322 for a first row of 2, the spacing must not have
        // drifted.
        EXPECT_TRUE (OverlayTest::premultipliedNear (image, width / 2, c.firstRow + 4 * 80, line, 1));
    }
}

TEST (TorvexOverlayPaint, BurstsDrawFourToNineBars)
{
    struct Case { int bursts, bars; };
    // The expected counts fit 4 + bursts % 6 for a burst count above zero: 5 gives 9, while 6 and
    // 12 both fall back to 4. Zero bursts draw no bar at all.
    for (const auto& c : { Case { 6, 4 }, Case { 5, 9 }, Case { 1, 5 }, Case { 12, 4 }, Case { 0, 0 } })
    {
        // Tall enough that no bar wraps around; the column in the middle crosses every bar.
        const auto image = paintGlitch (1.0f, 0.0f, c.bursts, 0, 0, 0.0f, 1000);
        // Counts the places where a bar row follows a row without one, so a bar counts once
        // whatever its height.
        int runs = 0;
        bool inBar = false;
        for (int y = 20; y < 980; ++y)
        {
            const auto pixel = image.getPixelAt (width / 2, y);
            // A bar's alpha of 0.17 is about 43 of 255 and a scan line's 0.046 about 12, so the
            // threshold of 30 parts them. The colour test then accepts magenta by its red and cyan
            // by its green.
            const bool bar = pixel.getAlpha() > 30 && (pixel.getRed() > 100 || pixel.getGreen() > 100);
            runs += bar && ! inBar ? 1 : 0;
            inBar = bar;
        }
        EXPECT_EQ (runs, c.bars) << "bursts " << c.bursts;
    }
}

TEST (TorvexOverlayPaint, BarsSitWhereTheBurstCountAndClockPutThem)
{
    // Bursts 5 at phase 0 in 705 x 354: bar 0 at y = 205, 7 high, inset 35, magenta; bar 1 at
    // y = 272, 10 high, inset 54, cyan; alpha 0.17 at intensity 1. Bar 1 at phase 1 moves by
    // roundToInt (31) rows, to 303.
    struct Case { float phase; int x, y, h; juce::Colour colour; };
    for (const auto& c : { Case { 0.0f, 35, 205, 7, barMagenta }, Case { 0.0f, 54, 272, 10, barCyan },
                           Case { 1.0f, 54, 303, 10, barCyan } })
    {
        SCOPED_TRACE ("bar at " + juce::String (c.x) + ", " + juce::String (c.y));
        const auto image = paintGlitch (1.0f, c.phase, 5);
        const auto colour = c.colour.withAlpha (0.17f);
        const int scan = firstScanLine (c.phase);
        auto expectBar = [&] (int x, int y, bool inside)
        {
            // Outside a bar a scan line may cross the probed pixel, which is then not transparent.
            // At phase 0 this skips row 204, just above bar 0.
            if (! inside && (y - scan) % 4 == 0)
                return;   // a scan line
            // Bars are painted over the scan lines, so on a shared row the black line shows
            // through the bar's colour. Bar 1 at phase 0 starts on such a row, 272.
            const auto expected = (y - scan) % 4 == 0 ? OverlayTest::over (juce::Colours::black.withAlpha (0.046f), colour) : colour;
            EXPECT_TRUE (OverlayTest::premultipliedNear (image, x, y, inside ? expected : none, inside ? 2 : 0))
                << "at (" << x << ", " << y << ")";
        };
        expectBar (c.x, c.y, true);
        expectBar (c.x, c.y + c.h - 1, true);
        // The inset is the same on both sides: a bar with inset 35 ends at column 669, and 34 and
        // 670 must be empty. Those columns are also clear of the colour split, whose bands stay
        // within 20 pixels of the sides.
        expectBar (width - c.x - 1, c.y + 1, true);
        expectBar (c.x - 1, c.y + 1, false);
        expectBar (width - c.x, c.y + 1, false);
        expectBar (c.x + 5, c.y - 1, false);
        expectBar (c.x + 5, c.y + c.h, false);
    }
}

TEST (TorvexOverlayPaint, TheTintFlashTakesTheHueAheadByATenth)
{
    struct Case { int flash, hueJumps; float hue, tintHue, alpha; };
    // The tint's hue is the wrapped hue plus 0.1, wrapped again: 0.95 gives 0.05, and -0.5 becomes
    // 0.5 and then 0.6. A flash or a hue jump alone is enough to bring the tint up; with both at
    // zero there is none.
    for (const auto& c : { Case { 1, 0, 0.3f, 0.4f, 0.075f }, Case { 0, 2, 0.95f, 0.05f, 0.13f },
                           Case { 4, 1, -0.5f, 0.6f, 0.13f }, Case { 0, 0, 0.3f, 0.0f, 0.0f } })
    {
        const auto image = paintGlitch (0.0f, 0.0f, 0, c.flash, c.hueJumps, c.hue);
        const auto expected = c.alpha > 0.0f ? juce::Colour (c.tintHue, 0.58f, 1.0f, (juce::uint8) 255).withAlpha (c.alpha) : none;
        // Row 178 lies between scan lines, which at phase 0 fall on multiples of 4, and the middle
        // column is away from the split bands, so the tint is read alone.
        EXPECT_TRUE (OverlayTest::premultipliedNear (image, width / 2, 178, expected)) << "flash " << c.flash;
    }
}

TEST (TorvexOverlayPaint, TheExitFlashPeaksHalfwayWithDarkLinesEveryFiveRows)
{
    struct Case { float level, flashAlpha, lineAlpha; };
    // The numbers follow s = sin (pi * level), with 0.06 + 0.2 s for the flash and 0.07 s for the
    // lines. At 0.25, s is sqrt (0.5), about 0.707, which gives roughly 0.201 and 0.049; at both
    // ends only the 0.06 is left.
    for (const auto& c : { Case { 0.5f, 0.26f, 0.07f }, Case { 0.001f, 0.06f, 0.0f }, Case { 1.0f, 0.06f, 0.0f },
                           Case { 0.25f, 0.06f + 0.2f * std::sqrt (0.5f), 0.07f * std::sqrt (0.5f) } })
    {
        SCOPED_TRACE ("level " + juce::String (c.level));
        QuibTorvexOverlay overlay;
        overlay.setSize (width, height);
        overlay.setTransitionLevel (c.level);
        const auto image = UiTest::paintToImage (overlay);
        const auto flash = juce::Colours::white.withAlpha (c.flashAlpha);
        const auto lined = OverlayTest::over (flash, juce::Colours::black.withAlpha (c.lineAlpha));
        // Two dark rows and three plain ones make a period: 100, 101, 105 and 106 are dark.
        for (int row = 100; row < 110; ++row)
            EXPECT_TRUE (OverlayTest::premultipliedNear (image, width / 2, row, row % 5 < 2 ? lined : flash)) << "row " << row;
    }

    QuibTorvexOverlay overlay;
    overlay.setSize (width, height);
    overlay.setTransitionLevel (0.0f);
    EXPECT_FALSE (overlay.isVisible());
    // Painting the component directly ignores its visible flag, so this tests the paint code
    // itself and not just that the overlay is hidden.
    const auto image = UiTest::paintToImage (overlay);
    for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (width / 2, height / 2), juce::Point<int> (width - 1, height - 1) })
        EXPECT_TRUE (OverlayTest::premultipliedNear (image, p.x, p.y, none, 0)) << "level 0 draws nothing";
}

TEST (Overlays, ClicksPassThroughTheSparkAndGameLayers)
{
    juce::Component editor;
    editor.setSize (width, height);
    editor.setVisible (true);
    juce::TextButton knob;
    // Added first and as large as the editor, the knob lies beneath both overlays at every point,
    // and the lookup below finds it only if they let the point through.
    editor.addAndMakeVisible (knob);
    knob.setBounds (editor.getLocalBounds());

    QuibSparkOverlay sparks;
    QuibTorvexOverlay glitch;
    editor.addAndMakeVisible (sparks);
    // Added without being shown; setGlitch has to make it visible itself.
    editor.addChildComponent (glitch);
    sparks.setBounds (editor.getLocalBounds());
    glitch.setBounds (editor.getLocalBounds());
    sparks.emitSparks ({ 300.0f, 100.0f }, { 400.0f, 100.0f }, juce::Colours::red, 50, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f);
    glitch.setGlitch (true, 0.5f, 1.0f, 3, 2, 1, 0.0f);
    // A hidden component is never found by a hit test, so without this check the test could pass
    // for the wrong reason.
    ASSERT_TRUE (glitch.isVisible());

    // An opaque component would let JUCE skip painting what lies behind it, and the editor would
    // vanish under the layers.
    EXPECT_FALSE (sparks.isOpaque());
    EXPECT_FALSE (glitch.isOpaque());
    for (auto p : { juce::Point<int> (300, 100), juce::Point<int> (5, 5), juce::Point<int> (700, 350) })
        EXPECT_EQ (editor.getComponentAt (p), &knob) << "at " << p.toString();
}

TEST (TorvexOverlayGallery, GlitchAndExitFlashAtEverySize)
{
    // Only the writing of each PNG is checked; the look is left to a person.
    for (const auto& size : OverlayTest::editorSizes)
    {
        const auto backdrop = OverlayTest::background (BinaryData::TorvexMaxBackground_png, BinaryData::TorvexMaxBackground_pngSize,
                                                       size.width, size.height);
        QuibTorvexOverlay overlay;
        overlay.setSize (size.width, size.height);

        overlay.setGlitch (true, 0.82f, 0.58f, 5, 2, 0, 1.3f);
        EXPECT_TRUE (UiTest::writeToGallery (OverlayTest::onBackdrop (backdrop, overlay),
                                             "torvex-glitch-" + juce::String (size.percent)));

        // The same overlay goes on to the exit picture, so the glitch-only one has to be written
        // before the level is set. Level 0.5 is where the exit flash peaks.
        overlay.setGlitch (true, 0.82f, 0.58f * 0.5f, 3, 0, 0, 2.1f);
        overlay.setTransitionLevel (0.5f);
        EXPECT_TRUE (UiTest::writeToGallery (OverlayTest::onBackdrop (backdrop, overlay),
                                             "torvex-exit-" + juce::String (size.percent)));
    }
}
