// The audition orb: presses, the glow and flash timer, the hit area, the eyes and the card.
#include "ControlsTestSupport.h"
#include "EngineTestSupport.h"

#include "OrbAudition.h"

namespace
{
    using UiTest::leftButton;
    using UiTest::rightButton;

    // Gives a test an orb at its base size, with a processor of its own. Clicks land in the
    // centre, inside the hit area, and the timer is stepped by calling its callback directly, so
    // the results do not depend on real time.
    struct OrbFixture : testing::Test
    {
        OrbFixture() { orb.setSize (186, 186); }

        void click (juce::ModifierKeys mods) { orb.mouseDown (UiTest::mouseEvent (orb, { 93.0f, 93.0f }, mods)); }
        void ticks (int n)
        {
            for (int i = 0; i < n; ++i)
                orb.timerCallback();
        }

        // The processor has to stay declared before the orb: members are built in this order, and
        // the orb is constructed from p. Destruction runs the other way, so the orb goes first.
        QuiboltAudioProcessor p;
        OrbAudition orb { p };
    };

    const juce::Colour pink (0xffff4fd8u), blue (0xff46aaffu);
}

TEST_F (OrbFixture, StartFlashLengthInTicks)
{
    struct Case { float seconds; int ticks; };
    // The lengths come to 20 ticks a second, with halves going to the even number and a minimum of
    // 1. So 0.125 s is 2.5 ticks and becomes 2, 0.175 s is 3.5 and becomes 4, and 0 s still lasts
    // one tick.
    for (const auto c : { Case { 0.4f, 8 }, Case { 0.01f, 1 }, Case { 0.0f, 1 }, Case { 0.125f, 2 },
                          Case { 0.175f, 4 }, Case { 3.0f, 60 } })
    {
        SCOPED_TRACE (c.seconds);
        orb.startFlash (c.seconds, 0);
        EXPECT_TRUE (orb.isFlashActive());
        EXPECT_FALSE (orb.isFlashEnding());
        EXPECT_EQ (orb.getFlashTotalTicks(), c.ticks);
        EXPECT_EQ (orb.getFlashTicksLeft(), c.ticks);
        EXPECT_TRUE (orb.isTimerRunning());

        // It runs out after exactly that many ticks and vanishes at once, without a fade.
        ticks (c.ticks - 1);
        EXPECT_TRUE (orb.isFlashActive());
        ticks (1);
        EXPECT_FALSE (orb.isFlashActive());
        EXPECT_FALSE (orb.isFlashEnding());
        ticks (1);
        EXPECT_FALSE (orb.isTimerRunning()) << "no glow and no flash: the timer stops";
    }
}

TEST_F (OrbFixture, LeftClickPreviewsGlowsThenCallsOnClick)
{
    bool previewSeenByCallback = false;
    int clicks = 0;
    // The preview flag is read inside the callback, because the order matters: the request has to
    // be made before onClick runs. Checking it after the click would not show that.
    orb.onClick = [&] { ++clicks; previewSeenByCallback = p.isPreviewRequested(); };

    click (leftButton);
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (previewSeenByCallback);
    EXPECT_FLOAT_EQ (orb.getGlow(), 1.0f);
    EXPECT_TRUE (orb.isTimerRunning());
    EXPECT_FALSE (ProcessorTestAccess::stopRequested (p));

    // The glow decays by 0.62 a tick and stops the timer at the tenth tick (0.62^10 < 0.01).
    ticks (9);
    EXPECT_TRUE (orb.isTimerRunning());
    EXPECT_NEAR (orb.getGlow(), std::pow (0.62, 9), 1.0e-6);
    ticks (1);
    EXPECT_FALSE (orb.isTimerRunning());
}

TEST_F (OrbFixture, RightClickStopsOrCallsBackByMode)
{
    // Two independent rules are crossed here. A callback, when set, takes the place of the stop
    // request, and the game mode alone decides whether the click lights the glow.
    struct Case { const char* name; bool game; bool withCallback; float glow; };
    for (const auto c : { Case { "outside the game, no callback", false, false, 0.0f },
                          Case { "outside the game, callback", false, true, 0.0f },
                          Case { "game, callback", true, true, 1.0f },
                          Case { "game, no callback", true, false, 1.0f } })
    {
        SCOPED_TRACE (c.name);
        // A new processor and orb per case keep a stop request or glow from one case out of the
        // next.
        QuiboltAudioProcessor processor;
        OrbAudition o (processor);
        o.setSize (186, 186);
        o.setTorvexMode (c.game);
        int rightClicks = 0, clicks = 0;
        o.onClick = [&] { ++clicks; };
        if (c.withCallback)
            o.onRightClick = [&] { ++rightClicks; };

        o.mouseDown (UiTest::mouseEvent (o, { 93.0f, 93.0f }, rightButton));
        EXPECT_EQ (rightClicks, c.withCallback ? 1 : 0);
        EXPECT_EQ (ProcessorTestAccess::stopRequested (processor), ! c.withCallback);
        EXPECT_FALSE (processor.isPreviewRequested());
        EXPECT_EQ (clicks, 0);
        EXPECT_FLOAT_EQ (o.getGlow(), c.glow);
        EXPECT_EQ (o.isTimerRunning(), c.game);
    }
}

TEST_F (OrbFixture, RightClickOutsideTheGameDropsARunningGlow)
{
    click (leftButton);
    ticks (2);
    // After two ticks the glow is still 0.62^2, about 0.38. The right click has to set it to zero
    // at once instead of letting it fade, so that a single further tick stops the timer.
    click (rightButton);
    EXPECT_FLOAT_EQ (orb.getGlow(), 0.0f);
    ticks (1);
    EXPECT_FALSE (orb.isTimerRunning());
}

TEST_F (OrbFixture, ClickDuringAFlashFadesItOutOverFiveTicks)
{
    for (const auto mods : { leftButton, rightButton })
    {
        SCOPED_TRACE (mods.isLeftButtonDown() ? "left" : "right");
        orb.setTorvexMode (true);
        // With a callback set, the right click in the second round takes the callback path and
        // makes no stop request. The fade-out has to start all the same.
        orb.onRightClick = [] {};
        orb.startFlash (3.0f, 1);
        // The flash starts with 60 ticks, so 56 are left when the click begins the fade. That
        // number stays put while the separate countdown runs from 5 to 0, and is cleared when the
        // fade finishes.
        ticks (4);
        click (mods);
        EXPECT_TRUE (orb.isFlashActive());
        EXPECT_TRUE (orb.isFlashEnding());
        EXPECT_EQ (orb.getFlashEndCountdown(), 5);

        ticks (4);
        EXPECT_TRUE (orb.isFlashActive());
        EXPECT_EQ (orb.getFlashEndCountdown(), 1);
        EXPECT_EQ (orb.getFlashTicksLeft(), 56) << "the fade-out does not count the flash's own ticks";
        ticks (1);
        EXPECT_FALSE (orb.isFlashActive());
        EXPECT_FALSE (orb.isFlashEnding());
        EXPECT_EQ (orb.getFlashTicksLeft(), 0);
        // The click also lit the glow, which keeps the timer alive after the card has gone. Twelve
        // ticks are more than the ten a full glow needs to die out, so the next round starts with
        // the timer stopped.
        ticks (12);
        EXPECT_FALSE (orb.isTimerRunning());
    }
}

TEST_F (OrbFixture, FlashEndsAtOnceByStopFlashOrLeavingTheGame)
{
    // The last case clicks first, so that leaving the game meets a fade-out already under way and
    // has to clear its countdown too.
    struct Case { const char* name; std::function<void()> end; };
    const Case cases[] = {
        { "stopFlash", [this] { orb.stopFlash(); } },
        { "setTorvexMode (false)", [this] { orb.setTorvexMode (false); } },
        { "setTorvexMode (false) while fading", [this] { click (leftButton); orb.setTorvexMode (false); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Needed in each round, because two of the cases leave the game mode switched off.
        orb.setTorvexMode (true);
        orb.startFlash (1.0f, 0);
        ticks (3);
        c.end();
        EXPECT_FALSE (orb.isFlashActive());
        EXPECT_FALSE (orb.isFlashEnding());
        EXPECT_EQ (orb.getFlashTicksLeft(), 0);
        EXPECT_EQ (orb.getFlashEndCountdown(), 0);
    }
    // Entering the game, or setting the mode again while it is on, does not start a flash by
    // itself.
    orb.setTorvexMode (true);
    orb.setTorvexMode (true);
    EXPECT_FALSE (orb.isFlashActive());
}

TEST_F (OrbFixture, TooltipFollowsTheGameMode)
{
    EXPECT_TRUE (orb.getTooltip().contains ("Panic / No Drop"));
    orb.setTorvexMode (true);
    EXPECT_TRUE (orb.getTooltip().contains ("randomises the full Torvex patch except Output and Limiter"));
    orb.setTorvexMode (false);
    EXPECT_TRUE (orb.getTooltip().contains ("Panic / No Drop"));
}

TEST_F (OrbFixture, HoverCallbacksWithoutRepaint)
{
    std::vector<bool> hovers;
    // Calling an empty std::function throws, so the orb has to check for a callback before using
    // it.
    orb.mouseEnter (UiTest::mouseEvent (orb, { 93.0f, 93.0f }));   // no callback yet
    orb.onHoverChanged = [&] (bool over) { hovers.push_back (over); };
    orb.mouseEnter (UiTest::mouseEvent (orb, { 93.0f, 93.0f }));
    orb.mouseExit (UiTest::mouseEvent (orb, { 93.0f, 93.0f }));
    EXPECT_EQ (hovers, (std::vector<bool> { true, false }));
}

TEST (OrbAudition, HitTestIsTheInscribedEllipse)
{
    QuiboltAudioProcessor p;
    OrbAudition orb (p);
    struct Case { int w, h, x, y; bool inside; };
    // The ellipse touches the sides of the component and its edge counts as inside. At 186 the
    // radius is 93: (28, 28) lies 65 x 1.414 = 91.9 from the centre and hits, while (27, 27) lies
    // 93.3 away and misses. In the 300 x 100 case (250, 10) gives 0.44 + 0.64 = 1.08, over 1 and
    // so outside. An empty component has no radius to divide by and has to answer false.
    for (const auto c : { Case { 186, 186, 93, 93, true }, Case { 186, 186, 1, 1, false },
                          Case { 186, 186, 185, 185, false }, Case { 186, 186, 0, 93, true },
                          Case { 186, 186, 93, 186, true }, Case { 186, 186, 93, 187, false },
                          Case { 186, 186, 28, 28, true }, Case { 186, 186, 27, 27, false },
                          Case { 300, 100, 290, 50, true }, Case { 300, 100, 250, 10, false },
                          Case { 7, 7, 3, 3, true }, Case { 0, 0, 0, 0, false } })
    {
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h << " at (" << c.x << ", " << c.y << ")");
        orb.setSize (c.w, c.h);
        EXPECT_EQ (orb.hitTest (c.x, c.y), c.inside);
    }
}

TEST (OrbAudition, CornerClickGoesToTheComponentBehind)
{
    QuiboltAudioProcessor p;
    juce::Component parent;
    parent.setSize (200, 200);
    parent.setVisible (true);
    OrbAudition orb (p);
    parent.addAndMakeVisible (orb);
    orb.setBounds (7, 7, 186, 186);
    // Point (9, 9) is (2, 2) within the orb: inside its bounds but outside the ellipse. JUCE
    // consults hitTest when it looks for the component at a point, so the parent is found there.
    EXPECT_EQ (parent.getComponentAt (9, 9), &parent);
    EXPECT_EQ (parent.getComponentAt (100, 100), &orb);
}

//==============================================================================
TEST (OrbAudition, SetEyeGlowRepaintsTheEyeBandOnlyOnAVisibleChange)
{
    QuiboltAudioProcessor p;
    p.switchMewlarkMode (true);
    ControlsTest::OnRecordingPeer<OrbAudition> orb ({ 0, 0, 186, 186 }, p);
    // Discards what was recorded during set-up, so that the first step sees just its own repaints.
    orb.takeRepaints();

    // The steps build on each other and have to stay in this order. A colour change counts as
    // visible while the eyes are lit; while they are out, a new colour leaves the picture as it
    // was and asks for no repaint.
    struct Step { const char* name; juce::Colour colour; bool lit; bool paints; };
    const Step steps[] = {
        { "unlit while unlit", pink, false, false },
        { "lit", pink, true, true },
        { "lit again, same colour", pink, true, false },
        { "lit in another colour", blue, true, true },
        { "out", blue, false, true },
        { "out again, another colour", pink, false, false },
        { "out again, transparent", juce::Colour(), false, false },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        orb.setEyeGlow (s.colour, s.lit);
        const auto repaints = orb.takeRepaints();
        // A visible change has to ask for exactly one rectangle, the eye band, and not for the
        // whole orb.
        if (s.paints)
            EXPECT_EQ (repaints, (std::vector<juce::Rectangle<int>> { orb.getEyeBand() }));
        else
            EXPECT_TRUE (repaints.empty());
        EXPECT_EQ (orb.areEyesLit(), s.lit);
    }
}

TEST (OrbAudition, EyeBandHoldsBothGlowsAtEveryUiSize)
{
    QuiboltAudioProcessor p;
    p.switchMewlarkMode (true);
    for (const int size : { 186, 279, 372 })
    {
        SCOPED_TRACE (size);
        OrbAudition orb (p);
        orb.setSize (size, size);
        orb.setEyeGlow (juce::Colours::white, true);
        const auto ink = ControlsTest::inkBounds (UiTest::paintToImage (orb));
        const auto band = orb.getEyeBand();

        const auto w = (float) size;
        // For size 186 this is x 28, y 52, width 130 and height 63. The factors are applied to the
        // size and then rounded, so the band grows with the UI.
        EXPECT_EQ (band, juce::Rectangle<int> (juce::roundToInt (0.15f * w), juce::roundToInt (0.28f * w),
                                               juce::roundToInt (0.7f * w), juce::roundToInt (0.34f * w)));
        // Without any ink the checks below would say nothing about the band, so the test ends here
        // in that case.
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_TRUE (band.contains (ink)) << "eyes " << ink.toString() << ", band " << band.toString();

        // The narrower band (0.2 w, 0.31 h, 0.6 w, 0.28 h) would leave strips of the outer
        // glows lit when the eyes go out.
        const juce::Rectangle<int> narrow (juce::roundToInt (0.2f * w), juce::roundToInt (0.31f * w),
                                           juce::roundToInt (0.6f * w), juce::roundToInt (0.28f * w));
        EXPECT_FALSE (narrow.contains (ink));
    }
}

TEST (OrbAudition, EyesOnlyInMewlarkCardOnlyInTheGame)
{
    // The eyes need the Mewlark edition and the lit flag; the card needs the game mode and a
    // running flash, whatever the edition. A flash started outside the game is accepted but paints
    // nothing.
    struct Case { const char* name; bool mewlark, lit, game, flash; bool eyes, card; };
    const Case cases[] = {
        { "base, lit", false, true, false, false, false, false },
        { "Mewlark, lit", true, true, false, false, true, false },
        { "Mewlark, unlit", true, false, false, false, false, false },
        { "flash outside the game", true, false, false, true, false, false },
        { "flash in the game", true, false, true, true, false, true },
        { "base edition flash in the game look", false, false, true, true, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QuiboltAudioProcessor p;
        p.switchMewlarkMode (c.mewlark);
        OrbAudition orb (p);
        orb.setSize (279, 279);
        orb.setTorvexMode (c.game);
        orb.setEyeGlow (pink, c.lit);
        if (c.flash)
            orb.startFlash (1.0f, 0);
        const auto image = UiTest::paintToImage (orb);

        // At size 279 the band ends near y = 173, so the pixel at (139, 200) lies below both eyes
        // and can be coloured by the card alone in these cases.
        const auto band = orb.getEyeBand();
        const auto eyeLeft = juce::Rectangle<int> (band.getX(), band.getY(), band.getWidth() / 3, band.getHeight());
        // The card's dark disc covers the centre; the eyes do not reach it.
        const auto centre = image.getPixelAt (139, 200);

        // The card can put ink in the eye area as well, so ink found there is not counted as eyes
        // in the cases that show a card.
        EXPECT_EQ (ControlsTest::ink (image, eyeLeft) > 0 && ! c.card, c.eyes);
        EXPECT_EQ (centre.getAlpha() > 40, c.card);
        if (! c.eyes && ! c.card)
        {
            EXPECT_EQ (ControlsTest::ink (image), 0);
        }
    }
}

TEST (OrbAudition, GlowRingsHugTheOrb)
{
    QuiboltAudioProcessor p;
    OrbAudition orb (p);
    orb.setSize (186, 186);
    EXPECT_EQ (ControlsTest::ink (UiTest::paintToImage (orb)), 0) << "no body of its own";

    orb.mouseDown (UiTest::mouseEvent (orb, { 93.0f, 93.0f }, leftButton));
    const auto image = UiTest::paintToImage (orb);
    EXPECT_GT (ControlsTest::ink (image, { 0, 88, 4, 10 }), 0) << "the rim at the left edge";
    // The checked square leaves a margin of 40 pixels on each side, which gives the rings room
    // near the edge but not over the centre.
    EXPECT_EQ (ControlsTest::ink (image, { 40, 40, 106, 106 }), 0) << "the inside stays clear";

    // The rim is the text colour at alpha 0.52.
    int best = 0;
    // Antialiasing can spread the rim over several columns, so the strongest of the first four is
    // used. getPixelAt returns the colour with the alpha divided out, which lets a
    // half-transparent rim still show a blue above 200.
    for (int x = 0; x < 4; ++x)
        best = juce::jmax (best, (int) image.getPixelAt (x, 93).getBlue());
    EXPECT_GT (best, 200);
}

TEST (OrbAudition, CardBlinksShrinksAndCycles)
{
    QuiboltAudioProcessor p;
    OrbAudition orb (p);
    orb.setSize (186, 186);
    orb.setTorvexMode (true);
    orb.startFlash (3.0f, 0);

    // Paints the orb anew at each call, so the result belongs to the tick at which it is called.
    // The first call, at elapsed 0, is the lit reference for the later ones.
    const auto cardInk = [&] { return ControlsTest::ink (UiTest::paintToImage (orb)); };
    const auto lit = cardInk();
    for (int i = 0; i < 3; ++i)
        orb.timerCallback();
    const auto blinked = cardInk();             // elapsed 3: (3 / 3) is odd, f = 0.32
    EXPECT_LT (blinked, lit * 6 / 10);
    for (int i = 0; i < 3; ++i)
        orb.timerCallback();
    // The card changes between bright and dim every three ticks: 3 / 3 = 1 is odd and dim, 6 / 3 =
    // 2 is even and bright.
    EXPECT_GT (cardInk(), lit * 8 / 10);         // elapsed 6: lit again

    // No right-click callback is set, yet the click still starts the five-tick fade, because a
    // flash is running. Three ticks later the countdown stands at 2.
    orb.mouseDown (UiTest::mouseEvent (orb, { 93.0f, 93.0f }, rightButton));
    for (int i = 0; i < 3; ++i)
        orb.timerCallback();
    // Countdown 2 of 5: the card is drawn at 40 % of the orb about its centre (above the
    // alpha of the fading glow rings).
    const auto shrunk = ControlsTest::inkBounds (UiTest::paintToImage (orb), 40);
    ASSERT_FALSE (shrunk.isEmpty());
    // 40 % of 186 is about 74 pixels, comfortably below the limit of 111, while a card at full
    // size would exceed it.
    EXPECT_LT (shrunk.getWidth(), 186 * 6 / 10);
    EXPECT_NEAR (shrunk.getCentreX(), 93, 3);
}

TEST (OrbAudition, Gallery)
{
    QuiboltAudioProcessor p;
    p.switchMewlarkMode (true);
    for (const int size : { 186, 279, 372 })
    {
        std::vector<juce::Image> images;
        // Style -1 stands for no flash: the picture shows the eyes with the glow still at full
        // strength. The other two values go on to startFlash and show the card.
        for (int style : { -1, 0, 1 })
        {
            OrbAudition orb (p);
            orb.setSize (size, size);
            orb.setEyeGlow (style == 1 ? blue : pink, true);
            // The click has to come before startFlash. On a running flash it would begin the
            // five-tick fade-out, and the card would be gone before the seven ticks below were
            // over.
            orb.mouseDown (UiTest::mouseEvent (orb, { size / 2.0f, size / 2.0f }, leftButton));
            if (style >= 0)
            {
                orb.setTorvexMode (true);
                orb.startFlash (3.0f, style);
                for (int i = 0; i < 7; ++i)
                    orb.timerCallback();   // elapsed 7: lit, a third of the way round the hues
            }
            images.push_back (ControlsTest::onBackdrop (orb, juce::Colour (0xff1a2033u)));
        }
        // The three pictures of one size are joined into a single image, and the size in its name
        // keeps the results apart.
        EXPECT_TRUE (UiTest::writeToGallery (ControlsTest::stack (images, false), "orb-" + juce::String (size)));
    }
}
