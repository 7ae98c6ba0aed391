// The knob's two looks: the eye and weight rules as tables, and the drawn knob checked at fixed
// points (recomputed here from the geometry) at the three UI sizes, left in the gallery as PNGs.
#include "KnobTestSupport.h"
#include "KnobProperties.h"
#include "QuibKnobLookAndFeel.h"

#include <cmath>

namespace
{
    using Look = QuibKnobLookAndFeel;

    // These are the eye colours the tests expect when no override is set: blue for the alternate
    // mode, magenta for modulation in the main mode.
    const juce::Colour blueEyes { 0xff46aaffu }, magentaEyes { 0xffff2dd2u };

    /** Where the dial's drawing lies in a knob of the given size, and the points on it. */
    struct DialGeometry
    {
        // Worked out from a 72 by 88 design. For 216 by 264 both factors are 3, so the dial is
        // (21, 0, 174, 174), the centre (108, 87), r is 84 and s 114.24. The tests take their
        // sample points from here, so a change to the knob's layout has to be repeated in these
        // numbers.
        explicit DialGeometry (juce::Rectangle<int> knobBounds)
        {
            const auto sx = (float) knobBounds.getWidth() / 72.0f, sy = (float) knobBounds.getHeight() / 88.0f;
            dial = { juce::roundToInt (7.0f * sx), 0, knobBounds.getWidth() - juce::roundToInt (14.0f * sx),
                     juce::roundToInt (58.0f * sy) };
            // A margin of 3 pixels is taken off each side of the dial. It does not grow with the
            // knob.
            const auto bw = (float) dial.getWidth() - 6.0f, bh = (float) dial.getHeight() - 6.0f;
            centre = { (float) dial.getX() + 3.0f + bw / 2.0f, 3.0f + bh / 2.0f };
            // The smaller side decides, so the circle and the square head still fit if rounding
            // leaves the dial slightly oblong.
            r = std::min (bw, bh) / 2.0f;
            s = std::min (bw, bh) * 0.68f;
            head = { centre.x - s / 2.0f, centre.y - s / 2.0f, s, s };
        }

        juce::Point<float> alongPointer (float proportion, float distance) const
        {
            // The angle runs clockwise from straight up, over 270 degrees. Proportion 0 gives 225
            // degrees, at the lower left; 0.5 gives a full turn, which is straight up; 1 gives 135
            // degrees past that, at the lower right.
            const auto angle = 1.25f * juce::MathConstants<float>::pi + proportion * 1.5f * juce::MathConstants<float>::pi;
            return { centre.x + distance * std::sin (angle), centre.y - distance * std::cos (angle) };
        }

        /** A point of the SVG's 121.6-unit view box in the upright head. */
        juce::Point<float> inHead (float x, float y) const
        {
            // No rotation is applied, so the result is right only while the knob points straight
            // up. The view box centre (60.8, 60.8) lands on the dial's centre.
            return { head.getX() + x / 121.6f * s, head.getY() + y / 121.6f * s };
        }

        juce::Rectangle<int> dial;
        juce::Point<float> centre;
        float r, s;
        juce::Rectangle<float> head;
    };

    juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
    {
        // Rounding down picks the pixel that contains the point; rounding to nearest could pick
        // its neighbour.
        return image.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y));
    }

    ::testing::AssertionResult bright (juce::Colour c)
    {
        // The pixel must be almost opaque as well as light, so a white pointer drawn at half
        // strength over nothing does not pass.
        if (c.getAlpha() >= 250 && c.getRed() >= 200 && c.getGreen() >= 200 && c.getBlue() >= 200)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "0x" << c.toDisplayString (true) << " is not the pointer's white";
    }

    ::testing::AssertionResult pixelNear (const juce::Image& image, juce::Point<float> p, juce::Colour expected, int tolerance)
    {
        return UiTest::pixelNear (image, (int) std::floor (p.x), (int) std::floor (p.y), expected, tolerance);
    }

    // These are the 72 by 88 design at 1.5, 2.25 and 3 times.
    const juce::Rectangle<int> galleryKnobSizes[] = { { 108, 132 }, { 162, 198 }, { 216, 264 } };
}

TEST (KnobLook, EyesShowTheOverrideTheAlternateAndModulation)
{
    const juce::Colour red (0xffff4141u);
    // The strength expected for modulation is (pulse * 0.55 + 0.45) * amount, with a floor of
    // 0.18: an amount of 0.1 without pulse would give 0.045 and is raised to the floor.
    struct Case { bool override_; bool alt; float amount, pulse; bool shown; juce::Colour colour; float strength; };
    const Case cases[] = {
        { true,  true,  0.5f, 1.0f, true, red, 1.0f },            // the override wins at full strength
        { true,  false, 0.0f, 0.0f, true, red, 1.0f },
        { false, true,  0.5f, 1.0f, true, blueEyes, 0.5f },       // alternate and modulated: pulsing blue
        { false, true,  0.0f, 0.0f, true, blueEyes, 1.0f },
        { false, false, 0.5f, 0.0f, true, magentaEyes, 0.225f },  // (0 * 0.55 + 0.45) * 0.5
        { false, false, 0.1f, 0.0f, true, magentaEyes, 0.18f },   // never below 0.18
        { false, false, 1.0f, 1.0f, true, magentaEyes, 1.0f },
        { false, false, 0.001f, 1.0f, false, {}, 0.0f },          // at most 0.001 is no modulation
        { false, false, 0.0f, 0.0f, false, {}, 0.0f },
    };

    for (const auto& c : cases)
    {
        // Red is passed in every case, so only the flag decides whether the override colour is
        // used.
        const auto eyes = Look::chooseEyes (c.override_, red, c.alt, c.amount, c.pulse);
        EXPECT_EQ (eyes.shown, c.shown);
        // With the eyes not shown, their colour and strength are left unchecked, and the values in
        // those rows are only fillers.
        if (c.shown)
        {
            EXPECT_EQ (eyes.colour, c.colour);
            EXPECT_NEAR (eyes.strength, c.strength, 1.0e-6f);
        }
    }

    // The cores: the eye colour brightened by 0.45.
    EXPECT_EQ (blueEyes.brighter (0.45f).getARGB(), 0xff7fc4ffu);
    // Brightening divides each channel's distance from 255 by 1.45. Green 0x2d is 45, and 255 -
    // 210 / 1.45 is about 110, or 0x6e.
    EXPECT_EQ (magentaEyes.brighter (0.45f).getARGB(), 0xffff6edfu);
    EXPECT_EQ (juce::Colour (0xff4be0ffu).brighter (0.32f).getARGB(), 0xff76e7ffu);
}

TEST (KnobLook, TheLooksAreWeightedByMixAndOpacity)
{
    // The base look gets opacity * (1 - mix) and the other opacity * mix. A share as small as
    // 0.0005 becomes 0 and is not handed to the other look, which keeps its 0.9995.
    struct Case { float opacity, mix, base, mewlark; };
    for (const auto& c : { Case { 1.0f, 0.0f, 1.0f, 0.0f }, Case { 1.0f, 1.0f, 0.0f, 1.0f }, Case { 1.0f, 0.5f, 0.5f, 0.5f },
                           Case { 0.5f, 0.5f, 0.25f, 0.25f }, Case { 1.0f, 0.0005f, 0.9995f, 0.0f },
                           Case { 1.0f, 0.9995f, 0.0f, 0.9995f }, Case { 0.0f, 0.5f, 0.0f, 0.0f } })
    {
        const auto w = Look::lookWeights (c.opacity, c.mix);
        EXPECT_NEAR (w.base, c.base, 1.0e-6f) << c.opacity << " " << c.mix;
        EXPECT_NEAR (w.mewlark, c.mewlark, 1.0e-6f) << c.opacity << " " << c.mix;
    }

    // The opacity is held to 0 to 1, then scaled to 255 and rounded: 0.45 gives 114.75 and so 115,
    // where truncation would give 114. Values outside the range end at 0 or 255.
    struct Alpha { float opacity; int alpha; };
    for (const auto& c : { Alpha { -1.0f, 0 }, Alpha { 0.0f, 0 }, Alpha { 0.5f, 128 }, Alpha { 0.11f, 28 },
                           Alpha { 0.45f, 115 }, Alpha { 1.0f, 255 }, Alpha { 3.0f, 255 } })
        EXPECT_EQ ((int) Look::alphaOf (c.opacity), c.alpha) << c.opacity;

    EXPECT_TRUE (QuibKnobLookAndFeel().hasHead());
}

TEST (KnobLook, ZeroOpacityDrawsNothing)
{
    // The knobs are built on the processor, so it is declared first and is destroyed after them.
    QuiboltAudioProcessor processor;
    // The three mixes cover the base look alone, both together and the Mewlark look alone, as each
    // is drawn by its own weight.
    for (const auto mix : { 0.0f, 0.5f, 1.0f })
    {
        DualModeKnob knob (processor, "curve", "Drop Curve", "", "", "");
        KnobTest::layOut (knob);
        knob.setMewlarkMix (mix);
        knob.slider.getProperties().set ("quibVisualOpacity", 0.0);
        // Only the slider is painted. The opacity is set in its properties, and the knob's other
        // parts could leave pixels of their own.
        const auto image = UiTest::paintToImage (knob.slider);
        // Every third pixel in each direction is enough to find a drawn shape, and the first one
        // found ends the test.
        for (int y = 0; y < image.getHeight(); y += 3)
            for (int x = 0; x < image.getWidth(); x += 3)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << "mix " << mix << " at " << x << ", " << y;
    }
}

TEST (KnobLook, TheBaseLookShowsThePointerAtEachSize)
{
    QuiboltAudioProcessor processor;
    // The dial's centre lies halfway down the body's shading, so the colour expected there is the
    // even mix of its two end colours.
    const juce::Colour bodyMiddle = juce::Colour (0xff4b4d53u).interpolatedWith (juce::Colour (0xff2a2b31u), 0.5f);

    for (const auto& size : galleryKnobSizes)
    {
        DualModeKnob knob (processor, "curve", "Drop Curve", "", "", "");
        KnobTest::layOut (knob, size.getWidth(), size.getHeight());
        const DialGeometry geometry (knob.getLocalBounds());
        const auto name = juce::String (size.getWidth()) + "x" + juce::String (size.getHeight());

        // The value is what the host sets and the proportion is where the pointer should then be.
        // With a range of -1 to 1, the value 0 belongs to 0.5.
        struct Position { float value, proportion; const char* name; };
        for (const auto& p : { Position { 0.0f, 0.5f, "mid" }, Position { -1.0f, 0.0f, "start" }, Position { 1.0f, 1.0f, "end" } })
        {
            KnobTest::setFromHost (processor, "curve", p.value);
            const auto image = UiTest::paintToImage (knob);
            SCOPED_TRACE (name + " " + p.name);

            // A distance of 0.65 of the radius lies on the pointer's stroke at all three sizes and
            // in all three positions.
            EXPECT_TRUE (bright (pixelAt (image, geometry.alongPointer (p.proportion, 0.65f * geometry.r))));
            // Half a turn away from the pointer there is only the body.
            const auto opposite = pixelAt (image, geometry.alongPointer (p.proportion + 1.0f / 1.5f, 0.65f * geometry.r));
            // The sweep is 1.5 pi, so adding 1 / 1.5 to the proportion turns the point by exactly
            // pi. The lighter end of the body has red 0x4b, under this limit, while the pointer
            // needs at least 200.
            EXPECT_LT (opposite.getRed(), 0x60);
            EXPECT_TRUE (pixelNear (image, geometry.centre, bodyMiddle, 3));
            // This pixel is in the corner of the dial's box, outside the round body, so it has to
            // stay clear.
            EXPECT_EQ (image.getPixelAt (geometry.dial.getX() + 1, 1).getAlpha(), 0);

            if (p.proportion == 0.5f)
            {
                EXPECT_TRUE (UiTest::writeToGallery (image, "knob-base-" + name));
            }
        }
    }
}

TEST (KnobLook, TheCatHeadLightsItsEyesInTheAlternateMode)
{
    QuiboltAudioProcessor processor;

    for (const auto& size : galleryKnobSizes)
    {
        DualModeKnob knob (processor, "curve", "Drop Curve", "attackCurve", "Attack Curve", "");
        KnobTest::layOut (knob, size.getWidth(), size.getHeight());
        knob.setMewlarkMix (1.0f);
        // Both parameters are set to the middle because the knob shows one of them in each mode.
        // The points from inHead fit only an upright head.
        KnobTest::setFromHost (processor, "curve", 0.0f);
        KnobTest::setFromHost (processor, "attackCurve", 0.0f);   // straight up: the head is upright
        const DialGeometry g (knob.getLocalBounds());
        const auto name = juce::String (size.getWidth()) + "x" + juce::String (size.getHeight());
        SCOPED_TRACE (name);

        // The eye points lie 22.2 units on either side of the middle, 60.8. The forehead point is
        // on the middle line, above the eyes.
        const auto leftEye = g.inHead (38.6f, 72.5f), rightEye = g.inHead (83.0f, 72.5f);
        const auto forehead = g.inHead (60.8f, 45.0f);

        // Main mode: the eyes are holes.
        auto image = UiTest::paintToImage (knob);
        EXPECT_TRUE (pixelNear (image, forehead, juce::Colour (0xff3e4046u), 2));
        // Nothing is painted behind the knob, so a hole shows as alpha 0 and not as some
        // background colour.
        EXPECT_EQ (pixelAt (image, leftEye).getAlpha(), 0);
        EXPECT_EQ (pixelAt (image, rightEye).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (g.dial.getX() + 1, 1).getAlpha(), 0);

        // The outline glow lies just outside the head, in the accent colour, and ends soon after.
        const auto belowChin = pixelAt (image, { g.centre.x, g.head.getBottom() + 0.75f });
        // The limits are wide because this pixel lies in the glow's falloff, where the colour is
        // near the accent but not equal to it.
        EXPECT_GE (belowChin.getAlpha(), 200);
        EXPECT_GE (belowChin.getBlue(), 200);
        EXPECT_GE (belowChin.getGreen(), 170);
        EXPECT_LE (belowChin.getRed(), 120);
        // The glow has to be gone within 4 pixels of the chin. That distance is in pixels and
        // stays the same at all three sizes.
        EXPECT_EQ (pixelAt (image, { g.centre.x, g.head.getBottom() + 4.0f }).getAlpha(), 0);

        // Alternate mode: lit blue eyes, cores 0xff7fc4ff over their glows (tolerance 4).
        knob.setAltMode (true, false);
        // The picture is taken again because the earlier one is a copy of the main mode and does
        // not follow the knob.
        image = UiTest::paintToImage (knob);
        EXPECT_TRUE (pixelNear (image, leftEye, juce::Colour (0xff7fc4ffu), 4));
        EXPECT_TRUE (pixelNear (image, rightEye, juce::Colour (0xff7fc4ffu), 4));
        // The forehead must look as it did in main mode, so the light of the eyes does not spill
        // that far.
        EXPECT_TRUE (pixelNear (image, forehead, juce::Colour (0xff3e4046u), 2));
        EXPECT_TRUE (UiTest::writeToGallery (image, "knob-cathead-alt-" + name));
    }
}

TEST (KnobLook, TheGlowFollowsTheOutlineColour)
{
    QuiboltAudioProcessor processor;
    DualModeKnob knob (processor, "curve", "Drop Curve", "", "", "");
    KnobTest::layOut (knob, 108, 132);
    knob.setMewlarkMix (1.0f);
    KnobTest::setFromHost (processor, "curve", 0.0f);
    const DialGeometry g (knob.getLocalBounds());
    const juce::Point<float> belowChin (g.centre.x, g.head.getBottom() + 0.75f);

    // Red comes back after green, so a glow kept from the previous colour would fail on the second
    // or third round.
    for (const auto colour : { juce::Colour (0xffff4141u), juce::Colour (0xff40ff40u), juce::Colour (0xffff4141u) })
    {
        knob.setOutlineColour (colour);
        const auto pixel = pixelAt (UiTest::paintToImage (knob), belowChin);
        EXPECT_GE (pixel.getAlpha(), 200);
        // Red and green are enough to tell the colours apart, since their blue channels are almost
        // the same (0x41 and 0x40).
        EXPECT_NEAR (pixel.getRed(), colour.getRed(), 30);
        EXPECT_NEAR (pixel.getGreen(), colour.getGreen(), 30);
    }

    // At mix 0.5 both looks show, each at half strength: the pointer dims, the head greys the body.
    knob.setOutlineColour (juce::Colour (0xff4be0ffu));
    knob.setMewlarkMix (0.5f);
    const auto image = UiTest::paintToImage (knob);
    UiTest::writeToGallery (image, "knob-mix-half-108x132");
    const auto forehead = pixelAt (image, g.inHead (60.8f, 45.0f));
    EXPECT_GT (forehead.getAlpha(), 200);
    // In the base look alone this same point is bright. At half strength under the half-drawn head
    // it has to fall short of the pointer's white.
    EXPECT_FALSE (bright (pixelAt (image, g.alongPointer (0.5f, 0.65f * g.r))));
}

TEST (KnobLook, TheCachedHeadIsTheDirectDrawingThroughEveryChange)
{
    // Two knobs in the Mewlark look, one through its cached head picture and one drawn
    // directly, are changed together step by step; each step changes the picture by more than
    // the tolerance, so a picture kept across a change would show. The cache is composed over
    // transparency first and then drawn, a rounding apart from drawing every layer in place;
    // at a partial opacity (the fade, the crossfade) the look is drawn directly.
    constexpr int tolerance = 2;
    QuiboltAudioProcessor processor;
    // The steps build on one another, so their order matters: the pulse step needs the modulation
    // amount from the one before, and lifts the eye strength from 0.36 to 0.8. The steps that set
    // the processor's value ignore the knob they are given, since both knobs follow the same
    // processor; running them twice changes nothing more.
    const struct { const char* what; std::function<void (DualModeKnob&)> change; } steps[] {
        { "laid out", [] (DualModeKnob& k) { KnobTest::layOut (k, 108, 132); k.setMewlarkMix (1.0f); } },
        { "the value", [&] (DualModeKnob&) { KnobTest::setFromHost (processor, "curve", 0.4f); } },
        { "the outline colour", [] (DualModeKnob& k) { k.setOutlineColour (juce::Colour (0xffff4141u)); } },
        { "an eye colour", [] (DualModeKnob& k) { k.setEyeColour (juce::Colour (0xff40ff40u)); } },
        { "back to the automatic eyes", [] (DualModeKnob& k) { k.clearEyeColour(); } },
        { "modulation", [] (DualModeKnob& k) { k.setModulationDisplay (0.8f, 0.0f); } },
        { "its pulse", [] (DualModeKnob& k) { k.setModulationDisplay (0.8f, 1.0f); } },
        { "the head's size", [] (DualModeKnob& k) { k.setVisualScale (1.2f); } },
        { "the hover fade", [] (DualModeKnob& k) { k.slider.getProperties().set (KnobProperties::visualOpacity, 0.6); } },
        { "the edition crossfade", [] (DualModeKnob& k) { k.setMewlarkMix (0.7f); } },
        { "the knob's size", [] (DualModeKnob& k) { KnobTest::layOut (k, 162, 198); } },
        { "the fade and the crossfade over", [] (DualModeKnob& k) { k.setMewlarkMix (1.0f); k.slider.getProperties().set (KnobProperties::visualOpacity, 1.0); } },
        { "the value again", [&] (DualModeKnob&) { KnobTest::setFromHost (processor, "curve", -0.6f); } },
    };

    for (const float scale : { 1.0f, 2.0f })
    {
        // The previous scale left the value at -0.6, so it is put back before the new knobs are
        // made and both scales go through the same states.
        KnobTest::setFromHost (processor, "curve", 0.0f);
        DualModeKnob cached (processor, "curve", "Drop Curve", "", "", ""), direct (processor, "curve", "Drop Curve", "", "", "");
        // Only this knob has its cache turned off. The other keeps the setting it was made with,
        // which is the one under test.
        KnobLookTestAccess::cacheHead (direct, false);
        juce::Image before;
        for (const auto& step : steps)
        {
            SCOPED_TRACE (juce::String (step.what) + " at " + juce::String (scale) + "x");
            step.change (cached);
            step.change (direct);
            // Both pictures are taken after both knobs have changed, so they show the same state.
            const auto want = UiTest::paintToImage (direct, scale);
            const auto got = UiTest::paintToImage (cached, scale);
            // The pictures can be compared pixel by pixel only at equal sizes, so a mismatch ends
            // the test here.
            ASSERT_EQ (got.getBounds(), want.getBounds());
            EXPECT_LE (UiTest::largestDifference (got, want), tolerance);
            // Nothing changed since the last paint, so this one may come from the cache. It has to
            // match the first exactly, without the tolerance allowed against the direct drawing.
            EXPECT_EQ (UiTest::largestDifference (UiTest::paintToImage (cached, scale), got), 0) << "drawn again";
            // The first step has no picture before it, and the step that changes the knob's size
            // has one of another size. Both skip the check that the change is visible.
            if (before.isValid() && before.getBounds() == want.getBounds())
            {
                EXPECT_GT (UiTest::largestDifference (before, want), tolerance) << "the step shows";
            }
            // The direct picture is remembered, not the cached one, so the check that a step shows
            // does not depend on the cache being right.
            before = want;
        }
    }
}
