// The drop-curve mini display: drags and their gestures, the source picture, the paint and
// the idle tick.
#include "ControlsTestSupport.h"
#include "EngineTestSupport.h"

#include "QuibMiniDisplay.h"

#include <cmath>

namespace
{
    using UiTest::leftButton;
    using UiTest::rightButton;

    // Both buttons held at once, for the tests where the right button takes part in a left press
    // or drag.
    const juce::ModifierKeys leftAndRight { juce::ModifierKeys::leftButtonModifier
                                            | juce::ModifierKeys::rightButtonModifier };

    // Reads the parameter in its own units (seconds, a division index, -1..1 for the curve), not
    // as the 0..1 value a host sees. The id must exist: the pointer returned for an unknown one is
    // null and is dereferenced here.
    float value (QuiboltAudioProcessor& p, const char* id)
    {
        return p.getParameterState().getRawParameterValue (id)->load();
    }

    // Drives the display through its mouse handlers directly, with no window or message loop. Each
    // test gets a new fixture, so a value set in one test does not reach the next.
    struct MiniDisplayFixture : testing::Test
    {
        // The paint tests depend on this size: their pixel columns, rows and inner area are worked
        // out for 153 x 51.
        MiniDisplayFixture() { display.setSize (153, 51); }

        // Keeps the press point, because the drag and release events that follow are built from
        // it.
        void press (int x, int y, juce::ModifierKeys mods = leftButton)
        {
            pressPoint = { (float) x, (float) y };
            display.mouseDown (UiTest::mouseEvent (display, pressPoint, mods));
        }
        // x and y are a position in the display, not an offset. The offset comes from the stored
        // press point, so press (60, 25) then drag (180, 25) is a move of 120 to the right.
        void drag (int x, int y, juce::ModifierKeys mods = leftButton)
        {
            display.mouseDrag (UiTest::mouseEvent (display, { (float) x, (float) y }, mods, 1, pressPoint, true));
        }
        // The event sits at the press point with no button held, not where the drag ended. A
        // display that took a value from the release would fall back to the value at the press,
        // and the drag tests would fail.
        void release() { display.mouseUp (UiTest::mouseEvent (display, pressPoint, {})); }

        /** Press at (60, 25), drag by (dx, dy), release. */
        void dragBy (int dx, int dy)
        {
            press (60, 25);
            drag (60 + dx, 25 + dy);
            release();
        }

        // Declared before the display, which is built on it, and so destroyed after it. Several
        // tests use its starting values without setting them: dropTime 2.43 s, curve -0.75 and
        // dropDivision 6.
        QuiboltAudioProcessor p;
        QuibMiniDisplay display { p };
        juce::Point<float> pressPoint;
    };
}

//==============================================================================
TEST_F (MiniDisplayFixture, HorizontalDragScalesTheDropTime)
{
    // The time is multiplied by 2^(dx / 120): 120 pixels right doubles 2.43 to 4.86, 120 left
    // halves it, and 60 from 1 s gives the square root of 2. At -1000 the formula gives under 0.01
    // s and at 1000 over 700 s, so those two cases check the limits of 0.05 and 30 s.
    struct Case { float from; int dx; float expected; };
    for (const auto c : { Case { 2.43f, 120, 4.86f }, Case { 2.43f, -120, 1.215f }, Case { 2.43f, -1000, 0.05f },
                          Case { 2.43f, 1000, 30.0f }, Case { 1.0f, 60, std::sqrt (2.0f) }, Case { 3.0f, 0, 3.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.from << " s, dx " << c.dx);
        setParameter (p, "dropTime", c.from);
        dragBy (c.dx, 0);
        // The tolerance scales with the expected time, since one absolute figure would be too
        // loose at 0.05 s or too strict at 30 s.
        EXPECT_NEAR (value (p, "dropTime"), c.expected, 1.0e-4f * c.expected);
        // A horizontal drag must leave the curve at its starting value, although the press opens a
        // gesture on it as well.
        EXPECT_NEAR (value (p, "curve"), -0.75f, 1.0e-6f);
    }
}

TEST_F (MiniDisplayFixture, HorizontalDragInSyncStepsTheDivision)
{
    // Set once before the cases. The display looks at the sync setting when the button goes down,
    // so it has to be on before the first press.
    setParameter (p, "dropSync", 1.0f);
    // divisionAtPress + round (dx / 18), halves to even, within the 19 divisions.
    struct Case { int from, dx, expected; };
    // 27 pixels are 1.5 steps and round to 2, 45 are 2.5 and also round to 2, and 9 are 0.5 and
    // round to 0. The starts at 5 show that the step is rounded and not the sum: 5 + 2 is 7, while
    // 6.5 rounded to even would be 6. The 5000 pixel cases stop at the first and last division.
    for (const auto c : { Case { 6, 27, 8 }, Case { 6, 9, 6 }, Case { 6, 45, 8 }, Case { 6, -27, 4 },
                          Case { 6, 5000, 18 }, Case { 6, -5000, 0 }, Case { 5, 27, 7 }, Case { 5, 9, 5 },
                          Case { 5, 10, 6 }, Case { 0, -9, 0 } })
    {
        SCOPED_TRACE (testing::Message() << "from " << c.from << ", dx " << c.dx);
        setParameter (p, "dropDivision", (float) c.from);
        dragBy (c.dx, 0);
        EXPECT_EQ (value (p, "dropDivision"), (float) c.expected);
        EXPECT_FLOAT_EQ (value (p, "dropTime"), 2.43f) << "sync drags leave the seconds alone";
    }
}

TEST_F (MiniDisplayFixture, VerticalDragSetsTheCurve)
{
    // Up is positive, and 90 pixels are worth 1.0: -45 adds 0.5, and -9 takes -0.75 to -0.65. A
    // move of 200 would be 2.2, so it checks the limits at 1 and -1.
    struct Case { float from; int dy; float expected; };
    for (const auto c : { Case { 0.0f, -45, 0.5f }, Case { 0.0f, -200, 1.0f }, Case { 0.0f, 45, -0.5f },
                          Case { 0.0f, 200, -1.0f }, Case { -0.75f, -9, -0.65f } })
    {
        SCOPED_TRACE (testing::Message() << c.from << ", dy " << c.dy);
        setParameter (p, "curve", c.from);
        dragBy (0, c.dy);
        EXPECT_NEAR (value (p, "curve"), c.expected, 1.0e-6f);
        EXPECT_FLOAT_EQ (value (p, "dropTime"), 2.43f);
    }
}

TEST_F (MiniDisplayFixture, DirectionFollowsTheLargerOffsetTiesHorizontal)
{
    // Compares the absolute offsets, so the sign of either one must not matter. (9, 10) and (10,
    // -11) are one pixel past the tie and go to the curve.
    struct Case { int dx, dy; bool horizontal; };
    for (const auto c : { Case { 10, 10, true }, Case { 9, 10, false }, Case { -10, 10, true },
                          Case { 10, -11, false }, Case { 0, 0, true } })
    {
        SCOPED_TRACE (testing::Message() << "(" << c.dx << ", " << c.dy << ")");
        // Both parameters are put back for each case, because the previous case moved one of them
        // and the check below needs to see that the other stayed still.
        setParameter (p, "dropTime", 2.43f);
        setParameter (p, "curve", 0.0f);
        dragBy (c.dx, c.dy);
        const auto expectedTime = c.horizontal ? 2.43 * std::exp2 (c.dx / 120.0) : 2.43;
        // The losing axis must have no effect at all: (10, 10) changes the time by 2^(10 / 120)
        // and leaves the curve at 0.
        const auto expectedCurve = c.horizontal ? 0.0 : -c.dy / 90.0;
        EXPECT_NEAR (value (p, "dropTime"), expectedTime, 1.0e-4);
        EXPECT_NEAR (value (p, "curve"), expectedCurve, 1.0e-3);
    }
}

TEST_F (MiniDisplayFixture, OneGesturePerParameterFromPressToRelease)
{
    for (const bool sync : { false, true })
    {
        SCOPED_TRACE (sync ? "sync" : "seconds");
        setParameter (p, "dropSync", sync ? 1.0f : 0.0f);
        // Built inside the loop, so the counts start from nothing for each mode, and after the
        // sync setting is in place.
        ControlsTest::GestureRecorder recorder (p.getParameterState(), { "curve", "dropTime", "dropDivision" });
        const char* horizontal = sync ? "dropDivision" : "dropTime";
        const char* other = sync ? "dropTime" : "dropDivision";

        // The press opens gestures on the curve and on the horizontal parameter before any
        // direction is known, since the drag may turn from one to the other. The horizontal
        // parameter that the current mode does not use stays closed.
        press (60, 25);
        EXPECT_TRUE (display.isDragging());
        EXPECT_TRUE (display.hasOpenGesture ("curve"));
        EXPECT_TRUE (display.hasOpenGesture (horizontal));
        EXPECT_FALSE (display.hasOpenGesture (other));
        EXPECT_FALSE (display.hasOpenGesture ("waveform"));

        // The offsets from the press are (30, 0), (30, -65) and (-40, 0), so the direction changes
        // twice within one press. Both parameters get written, yet each must still show a single
        // begin and a single end.
        drag (90, 25);
        drag (90, -40);
        drag (20, 25);
        release();
        release();   // a second release closes nothing more

        EXPECT_FALSE (display.hasOpenGesture ("curve"));
        EXPECT_FALSE (display.hasOpenGesture (horizontal));
        EXPECT_EQ (recorder.begins["curve"], 1);
        EXPECT_EQ (recorder.ends["curve"], 1);
        EXPECT_EQ (recorder.begins[horizontal], 1);
        EXPECT_EQ (recorder.ends[horizontal], 1);
        EXPECT_EQ (recorder.begins[other], 0);
        EXPECT_EQ (recorder.ends[other], 0);
        EXPECT_GT (recorder.writes[horizontal], 0);
        EXPECT_GT (recorder.writes["curve"], 0);
        EXPECT_EQ (recorder.writes[other], 0);
    }
}

TEST_F (MiniDisplayFixture, PressDuringAnOpenGestureClosesItFirst)
{
    ControlsTest::GestureRecorder recorder (p.getParameterState(), { "curve", "dropTime" });
    press (60, 25);
    // A second press with no release between. The display has to end the gestures of the first
    // press before it begins new ones, so that begins and ends stay paired for the host.
    press (70, 25);
    EXPECT_EQ (recorder.begins["curve"], 2);
    EXPECT_EQ (recorder.ends["curve"], 1) << "never two open gestures on one parameter";
    release();
    EXPECT_EQ (recorder.ends["curve"], 2);
    EXPECT_EQ (recorder.ends["dropTime"], 2);
}

TEST (MiniDisplay, DestructionMidDragEndsTheGestures)
{
    QuiboltAudioProcessor p;
    ControlsTest::GestureRecorder recorder (p.getParameterState(), { "curve", "dropTime", "dropDivision" });
    {
        // The display lives in an inner scope so that it is destroyed while the processor and the
        // recorder still exist. The ends counted after the block can then come only from its
        // destruction, as no mouse-up was sent.
        QuibMiniDisplay display (p);
        display.setSize (153, 51);
        display.mouseDown (UiTest::mouseEvent (display, { 60.0f, 25.0f }, leftButton));
        display.mouseDrag (UiTest::mouseEvent (display, { 80.0f, 25.0f }, leftButton, 1, { 60.0f, 25.0f }, true));
        // Shows that the gesture is still open here; without this check, an end sent too early by
        // the drag would pass as the destructor's.
        EXPECT_EQ (recorder.ends["curve"], 0);
    }
    EXPECT_EQ (recorder.begins["curve"], 1);
    EXPECT_EQ (recorder.ends["curve"], 1);
    EXPECT_EQ (recorder.begins["dropTime"], 1);
    EXPECT_EQ (recorder.ends["dropTime"], 1);
    // Neither count can be negative, so a sum of 0 means no begin and no end on the parameter that
    // is not in use.
    EXPECT_EQ (recorder.begins["dropDivision"] + recorder.ends["dropDivision"], 0);
}

TEST_F (MiniDisplayFixture, RightButtonAndPresslessDragsWriteNothing)
{
    ControlsTest::GestureRecorder recorder (p.getParameterState(), { "curve", "dropTime", "dropDivision" });
    int rightClicks = 0;
    display.onRightClick = [&] { ++rightClicks; };

    // A drag with no press.
    drag (140, 25);
    // A right press opens the menu and nothing else; its drag writes nothing.
    press (60, 25, rightButton);
    EXPECT_EQ (rightClicks, 1);
    EXPECT_FALSE (display.isDragging());
    drag (140, 25, rightButton);
    drag (60, -40, rightButton);
    release();
    EXPECT_EQ (recorder.totalWrites(), 0);
    // Checked before any left press. The right press must not even open a gesture, which a check
    // on the writes alone would miss.
    EXPECT_TRUE (recorder.begins.empty());

    // A left press, then the right button joins: no writes while it is held.
    press (60, 25, leftAndRight);
    EXPECT_EQ (rightClicks, 2) << "a press with the right button is a right press";
    // No release is needed before this press: the one with both buttons counted as a right press
    // and opened nothing.
    press (60, 25);
    drag (140, 25, leftAndRight);
    drag (60, -40, leftAndRight);
    EXPECT_EQ (recorder.totalWrites(), 0);
    // With the left button alone again the same drag goes on, measured from its original press
    // point: 120 pixels, and the first write of this test.
    drag (180, 25);
    EXPECT_EQ (recorder.writes["dropTime"], 1);
    release();
    EXPECT_FLOAT_EQ (value (p, "curve"), -0.75f);
}

TEST_F (MiniDisplayFixture, RightButtonJoiningADragPausesIt)
{
    // JUCE keeps a drag's buttons from its press; the right button joining the drag shows in
    // the current modifiers only, which the window updates on every real mouse event.
    struct ScopedCurrentModifiers
    {
        // The member initialiser of `saved` runs before this body, so the old modifiers are kept
        // before they are replaced. They are global to the process, and the destructor restores
        // them even if the block is left early, so later drags and tests do not see a held right
        // button.
        explicit ScopedCurrentModifiers (juce::ModifierKeys mods) { juce::ModifierKeys::currentModifiers = mods; }
        ~ScopedCurrentModifiers() { juce::ModifierKeys::currentModifiers = saved; }
        juce::ModifierKeys saved = juce::ModifierKeys::currentModifiers;
    };

    press (60, 25);
    {
        // The drags in this block still carry the left button alone in their events. What must
        // pause them is the global modifiers, and either drag would otherwise move its parameter
        // well away from the start.
        ScopedCurrentModifiers both (leftAndRight);
        drag (60, -20);
        drag (160, 25);
    }
    EXPECT_FLOAT_EQ (value (p, "curve"), -0.75f);
    EXPECT_FLOAT_EQ (value (p, "dropTime"), 2.43f);
    // The same position as the first paused drag now takes effect: 45 pixels up add 0.5 to -0.75.
    drag (60, -20);
    release();
    EXPECT_NEAR (value (p, "curve"), -0.25f, 1.0e-6f);
}

TEST_F (MiniDisplayFixture, DropSyncFlippedMidDragKeepsThePressMode)
{
    ControlsTest::GestureRecorder recorder (p.getParameterState(), { "dropTime", "dropDivision" });

    // Seconds at the press, sync switched on by automation: the drag still writes seconds.
    press (60, 25);
    // Changed between the press and the drag. Following the new mode here would write a parameter
    // whose gesture was never opened.
    setParameter (p, "dropSync", 1.0f);
    drag (180, 25);
    release();
    EXPECT_NEAR (value (p, "dropTime"), 4.86f, 1.0e-3f);
    EXPECT_EQ (value (p, "dropDivision"), 6.0f);
    EXPECT_EQ (recorder.writes["dropDivision"], 0);

    // Division at the press, sync switched off: the drag still writes divisions.
    setParameter (p, "dropTime", 2.43f);
    // The drag of the first half wrote dropTime, so the count has to be emptied for the last check
    // to speak for the second half alone.
    recorder.writes.clear();
    // dropSync is still on from the first half, so this press starts in division mode. The drag to
    // 87 is 27 pixels, or 1.5 steps rounded to 2, which takes the division from 6 to 8.
    press (60, 25);
    setParameter (p, "dropSync", 0.0f);
    drag (87, 25);
    release();
    EXPECT_EQ (value (p, "dropDivision"), 8.0f);
    EXPECT_FLOAT_EQ (value (p, "dropTime"), 2.43f);
    EXPECT_EQ (recorder.writes["dropTime"], 0);
}

//==============================================================================
TEST (MiniDisplay, OscillatorPictureShapes)
{
    // Four cycles across the display: t = (cycle + m) / 4 for phase m in the cycle.
    constexpr double pi = juce::MathConstants<double>::pi;
    struct Case { int shape; double m; double expected; };
    // Pairs on either side of a jump pin its place: shape 3 flips at half a cycle, shape 5 at
    // about a quarter and shape 6 at about an eighth. For shape 7 at m = 0.25, q is 2.35 + 1 =
    // 3.35, above 2, so the value folds back to 3 - 3.35 = -0.35.
    const Case cases[] = {
        { 0, 0.125, std::sin (pi / 4.0) },
        { 1, 0.0, -1.0 }, { 1, 0.25, 0.0 }, { 1, 0.5, 1.0 }, { 1, 0.875, -0.5 },
        { 2, 0.75, 0.5 },
        { 3, 0.49, 1.0 }, { 3, 0.51, -1.0 },
        { 4, 0.3, std::sin (8.0 * std::sin (71.0 * 0.3) + 123.456 * 0.3) },
        { 5, 0.24, 1.0 }, { 5, 0.26, -1.0 },
        { 6, 0.12, 1.0 }, { 6, 0.13, -1.0 },
        // The folded sine: q = (2.35 sin a + 1) mod 4, q - 1 up to 2, else 3 - q.
        { 7, 0.05, 2.35 * std::sin (2.0 * pi * 0.05) },
        { 7, 0.25, 3.0 - 3.35 },
        { 7, 0.75, 3.0 - 2.65 },                     // q = (-2.35 + 1) + 4 = 2.65
        { 8, 0.25, 0.76 },
        { 8, 0.125, std::min (1.0, 0.76 * std::sin (pi / 4.0) + 0.32) },
        { 9, 0.25, 0.44 },
        { 9, 0.0833333333, std::min (1.0, 0.72 * 0.5 + 0.28) },
        { -3, 0.125, std::sin (pi / 4.0) },          // below 0 draws shape 0
    };

    for (const auto& c : cases)
    {
        // t is a float: the fast wobble of shape 4 turns its rounding into a larger error.
        const auto tolerance = c.shape == 4 ? 3.0e-3 : 2.0e-4;
        // The expected value depends on m alone, so the picture must repeat from cycle to cycle.
        // Cycle 2 with m = 0.25, for example, is t = 2.25 / 4 = 0.5625.
        for (const int cycle : { 0, 2, 3 })
        {
            SCOPED_TRACE (testing::Message() << "shape " << c.shape << ", m " << c.m << ", cycle " << cycle);
            const auto t = (float) ((cycle + c.m) / 4.0);
            EXPECT_NEAR (QuibMiniDisplay::oscillatorPictureValue (c.shape, t), c.expected, tolerance);
        }
    }

    // Shape numbers above 9 draw shape 9, just as those below 0 draw shape 0. This function has no
    // processor to read a recording from.
    EXPECT_FLOAT_EQ (QuibMiniDisplay::oscillatorPictureValue (12, 0.3f), QuibMiniDisplay::oscillatorPictureValue (9, 0.3f));
}

//==============================================================================
namespace
{
    // A 153 x 51 display: w = 152, h = 50, the inner area from 3.5 over 146 x 44 pixels.
    constexpr float innerX = 3.5f, innerWidth = 146.0f, innerHeight = 44.0f, centreY = 25.5f, sourceScale = 10.0f;

    // Takes the centre of the pixel column: column 3 is t = 0, column 76 is 0.5 and column 149 is
    // 1. Columns outside 3..149 give a t outside 0..1.
    float tAtColumn (int column) { return ((float) column + 0.5f - innerX) / innerWidth; }

    /** The row where the curve runs: its accent (green well above red) stands out inside the
        accent border. */
    int curveRow (const juce::Image& image, int column)
    {
        int best = 0, bestScore = -1000;
        // The two rows at the top and at the bottom are left out, since the border has the
        // accent's hue as well and could outscore the curve. Of equal rows the upper one is kept.
        for (int y = 2; y < image.getHeight() - 2; ++y)
        {
            const auto c = image.getPixelAt (column, y);
            const int score = (int) c.getGreen() - (int) c.getRed();
            if (score > bestScore)
            {
                best = y;
                bestScore = score;
            }
        }
        return best;
    }

    /** The row where the source picture runs: its near-white is the reddest colour drawn. */
    int sourceRow (const juce::Image& image, int column)
    {
        // A stroke that covers two rows equally gives the upper one, which is part of why the
        // callers allow a whole pixel of difference.
        int best = 0, bestRed = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            if ((int) image.getPixelAt (column, y).getRed() > bestRed)
            {
                best = y;
                bestRed = image.getPixelAt (column, y).getRed();
            }
        return best;
    }

    /** The path's y at a pixel column's centre: straight lines between the 72 points. */
    template <typename YOfT>
    float pathYAtColumn (int column, YOfT yOfT)
    {
        const auto position = tAtColumn (column) * 71.0f;
        // Stops at 70 so that point n + 1 exists. At t = 1 the position is 71, which becomes n =
        // 70 with f = 1, the last point itself. Column 76 is position 35.5, halfway between points
        // 35 and 36.
        const auto n = juce::jlimit (0, 70, (int) std::floor (position));
        const auto f = position - (float) n;
        const auto a = yOfT ((float) n / 71.0f), b = yOfT ((float) (n + 1) / 71.0f);
        return a + (b - a) * f;
    }

    // The fill under everything else. The expected line colours below are laid over it, because
    // the lines are translucent and their own colour is never seen unmixed.
    const juce::Colour background = QuibPalette::panelColour.withAlpha (0.9f);
}

TEST_F (MiniDisplayFixture, PaintsGridCentreLineAndBorder)
{
    // The falling line passes the three grid columns at about rows 14, 25 and 36, and the source
    // picture stays between rows 15 and 36. Rows 5 and 44, probed below, therefore show the grid
    // alone.
    setParameter (p, "dropShape", 1.0f);
    const auto image = UiTest::paintToImage (display);

    const auto gridColour = background.overlaidWith (QuibPalette::secondaryAccentColour.withAlpha (0.2f));
    for (const int column : { 38, 76, 114 })       // (int) (0.5 + 152 i / 4)
    {
        SCOPED_TRACE (column);
        EXPECT_TRUE (UiTest::pixelNear (image, column, 5, gridColour, 4));
        EXPECT_TRUE (UiTest::pixelNear (image, column, 44, gridColour, 4));
        // The columns on both sides must be plain background, which proves that the grid line is
        // one pixel wide and not smeared over two.
        EXPECT_TRUE (UiTest::pixelNear (image, column - 1, 5, background, 2));
        EXPECT_TRUE (UiTest::pixelNear (image, column + 1, 5, background, 2));
        EXPECT_TRUE (UiTest::pixelNear (image, column, 49, background, 2)) << "the grid stops 2 above the bottom";
    }

    // The centre line at round (0.5 + 25) = 26 (halves to even), from x = 2.5.
    const auto centreColour = background.overlaidWith (QuibPalette::accentColour.withAlpha (0.12f));
    EXPECT_TRUE (UiTest::pixelNear (image, 10, 26, centreColour, 4));
    EXPECT_TRUE (UiTest::pixelNear (image, 10, 25, background, 2));
    EXPECT_TRUE (UiTest::pixelNear (image, 10, 27, background, 2));
    // Column 1 lies between the border and the start of the centre line, so it must show neither.
    EXPECT_TRUE (UiTest::pixelNear (image, 1, 26, background, 2));

    // The border, 1 pixel wide on the half-pixel edge of the area (0.5, 0.5, 152, 50).
    const auto borderColour = QuibPalette::panelColour.withAlpha (0.45f)
                                  .overlaidWith (QuibPalette::accentColour.withAlpha (0.62f));
    for (const auto point : { juce::Point<int> (76, 0), juce::Point<int> (20, 50), juce::Point<int> (0, 40),
                              juce::Point<int> (152, 40) })
        EXPECT_TRUE (UiTest::pixelNear (image, point.x, point.y, borderColour, 5)) << point.toString();
    EXPECT_TRUE (UiTest::pixelNear (image, 20, 45, background, 2));
}

TEST_F (MiniDisplayFixture, CurveFollowsTheDropCurveTopToBottom)
{
    struct Case { int shape; float curve; };
    for (const auto c : { Case { 1, 0.0f }, Case { 3, 0.0f }, Case { 0, -0.75f }, Case { 2, 0.6f }, Case { 4, 1.0f },
                          Case { 5, -1.0f } })
    {
        SCOPED_TRACE (testing::Message() << "shape " << c.shape << ", curve " << c.curve);
        setParameter (p, "dropShape", (float) c.shape);
        setParameter (p, "curve", c.curve);
        setParameter (p, "waveform", 3.0f);
        const auto image = UiTest::paintToImage (display);
        // The exponent that goes with the curve setting: 1 gives 2^2.5 = 5.66, 0 gives 1 (a
        // straight line) and -1 gives 0.18.
        const auto exponent = std::exp2 (2.5f * c.curve);
        // Weight 0 is the top of the inner area at 3.5 and weight 1 its bottom at 47.5, so a
        // growing weight runs down the display.
        const auto curveY = [&] (float t) { return 3.5f + innerHeight * dropCurveWeight (c.shape, t, c.curve, exponent); };

        // The ends of the curve, and columns between the grid lines.
        for (const int column : { 5, 30, 57, 95, 132, 147 })
        {
            const auto expected = pathYAtColumn (column, curveY);
            EXPECT_NEAR ((float) curveRow (image, column) + 0.5f, expected, 1.0f) << "column " << column;
        }
    }

    // Linear down starts at the top and ends at the bottom, linear up the other way round.
    setParameter (p, "dropShape", 1.0f);
    auto image = UiTest::paintToImage (display);
    EXPECT_LE (curveRow (image, 4), 5);
    EXPECT_GE (curveRow (image, 148), 46);
    setParameter (p, "dropShape", 3.0f);
    image = UiTest::paintToImage (display);
    EXPECT_GE (curveRow (image, 4), 46);
    EXPECT_LE (curveRow (image, 148), 5);
}

TEST_F (MiniDisplayFixture, SourcePictureFollowsTheWaveform)
{
    // A curve held at the top (t^5.66) leaves the middle rows to the source picture.
    setParameter (p, "dropShape", 0.0f);
    // With this curve the line has fallen by little more than a pixel at column 80, the last one
    // probed: 44 * 0.53^5.66 is about 1.2.
    setParameter (p, "curve", 1.0f);

    for (const int shape : { 0, 1, 3, 7 })
    {
        SCOPED_TRACE (shape);
        setParameter (p, "waveform", (float) shape);
        const auto image = UiTest::paintToImage (display);
        const auto sourceY = [shape] (float t)
        {
            // y grows downwards, hence the minus: a value of 1 is at 15.5 and -1 at 35.5.
            return centreY - sourceScale * QuibMiniDisplay::oscillatorPictureValue (shape, t);
        };
        for (const int column : { 12, 20, 27, 45, 62, 80 })
        {
            // Away from the square's jumps, where the path runs vertically.
            const auto m = 4.0f * tAtColumn (column) - std::floor (4.0f * tAtColumn (column));
            // A cycle is 36.5 pixels wide, so 0.05 of it is just under 2 pixels. Of the columns
            // used, 20 falls in this band with m = 0.47; the others are still checked for the
            // square.
            if (shape == 3 && (std::abs (m - 0.5f) < 0.05f || m < 0.05f || m > 0.95f))
                continue;
            EXPECT_NEAR ((float) sourceRow (image, column) + 0.5f, pathYAtColumn (column, sourceY), 1.0f)
                << "column " << column;
        }
    }
}

TEST_F (MiniDisplayFixture, CatRowsOnlyInTheMewlarkEdition)
{
    // The edition switch loads the edition's own sound: every drawn value is set each time.
    const auto paintWith = [&] (float waveform)
    {
        setParameter (p, "dropShape", 0.0f);
        setParameter (p, "curve", 1.0f);
        setParameter (p, "waveform", waveform);
        return UiTest::paintToImage (display);
    };

    // The base edition draws what it plays: a cat waveform falls back to shape 9.
    const auto baseNine = paintWith (9.0f);
    EXPECT_TRUE (ControlsTest::sameImage (paintWith (15.0f), baseNine));
    EXPECT_TRUE (ControlsTest::sameImage (paintWith (10.0f), baseNine));

    p.switchMewlarkMode (true);
    // Shape 9 painted in both editions has to match first. That shows the edition itself changes
    // nothing in the picture, so the difference found for waveform 10 must come from the cat row.
    const auto mewlarkNine = paintWith (9.0f);
    EXPECT_TRUE (ControlsTest::sameImage (mewlarkNine, baseNine));
    const auto cat = paintWith (10.0f);
    EXPECT_FALSE (ControlsTest::sameImage (cat, mewlarkNine));

    // The trimmed recording, once across the display, through the engine's own reader.
    const auto sourceY = [this] (float t) { return centreY - sourceScale * p.readCatSample (10, t); };
    int checked = 0;
    for (int column = 10; column < 85; column += 5)
    {
        const auto expected = pathYAtColumn (column, sourceY);
        const auto slope = std::abs (pathYAtColumn (column + 1, sourceY) - pathYAtColumn (column - 1, sourceY));
        // The slope is measured across two columns, from the one before to the one after.
        if (slope > 1.5f)
            continue;   // a steep stretch: the stroke is spread over several rows
        EXPECT_NEAR ((float) sourceRow (cat, column) + 0.5f, expected, 1.0f) << "column " << column;
        ++checked;
    }
    // Keeps the skip above from emptying the test: of the 15 columns tried, at least 4 must have
    // been compared.
    EXPECT_GT (checked, 3);
}

TEST (MiniDisplay, TinyDisplaysPaint)
{
    QuiboltAudioProcessor p;
    QuibMiniDisplay display (p);
    for (const auto size : { juce::Point<int> (6, 51), juce::Point<int> (4, 51), juce::Point<int> (1, 1),
                             juce::Point<int> (0, 0), juce::Point<int> (153, 3) })
    {
        SCOPED_TRACE (size.toString());
        display.setSize (size.x, size.y);
        const auto image = UiTest::paintToImage (display);
        // The smaller sizes, down to 0 x 0, only have to paint without failing. At widths 6 and 4
        // nothing is left between the 3 pixel margins, so the inner width must not go negative.
        if (size.x >= 4 && size.y >= 4)
        {
            // All 72 points at x = 3.5: nothing is drawn right of the border.
            EXPECT_GT (ControlsTest::ink (image), 0);
            // Ink that ends exactly at the width shows that the right border is there.
            EXPECT_EQ (ControlsTest::inkBounds (image).getRight(), size.x);
        }
    }
}

TEST (MiniDisplay, IdleTickPaintsNothingUntilADrawnValueChanges)
{
    QuiboltAudioProcessor p;
    ControlsTest::OnRecordingPeer<QuibMiniDisplay> display ({ 0, 0, 153, 51 }, p);
    ASSERT_TRUE (display.isShowing());
    UiTest::paintToImage (display);   // the first paint, as the window gets it
    // Empties the record, so that the first case does not count the repaints of the setup.
    display.takeRepaints();

    const auto repaintsAfter = [&] (std::function<void()> change)
    {
        change();
        // Ticks by hand, three times for one change: the first tick should notice it, and the next
        // two must find nothing new. A display that forgot to store what it had drawn would ask
        // for a repaint on each of them.
        for (int tick = 0; tick < 3; ++tick)
            display.timerCallback();
        return display.takeRepaints();
    };

    struct Case { const char* name; std::function<void()> change; bool repaints; };
    // The order matters, as each case starts from the state the last one left. Waveform 12
    // repaints because the shape goes from 4 to the fallback 9; 13 falls back to 9 too, so nothing
    // drawn changes.
    const Case cases[] = {
        { "nothing", [] {}, false },
        { "a parameter it does not draw", [&] { setParameter (p, "outputGain", -6.0f); }, false },
        { "the drop time", [&] { setParameter (p, "dropTime", 4.0f); }, false },
        { "the curve", [&] { setParameter (p, "curve", 0.25f); }, true },
        { "the curve shape", [&] { setParameter (p, "dropShape", 3.0f); }, true },
        { "the waveform", [&] { setParameter (p, "waveform", 4.0f); }, true },
        { "a cat waveform in the base edition", [&] { setParameter (p, "waveform", 12.0f); }, true },
        { "another one, drawn as the same shape", [&] { setParameter (p, "waveform", 13.0f); }, false },
        // The same raw values, now read as a cat row (the switch loads Mewlark's own sound,
        // so the drawn values are put back before the tick).
        { "the edition alone", [&] {
              // The three values set after the switch are the ones the earlier cases left, so the
              // waveform's new meaning is the one difference from the last picture.
              p.switchMewlarkMode (true);
              setParameter (p, "curve", 0.25f);
              setParameter (p, "dropShape", 3.0f);
              setParameter (p, "waveform", 13.0f);
          }, true },
        { "nothing, in Mewlark", [] {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto repaints = repaintsAfter (c.change);
        if (c.repaints)
            EXPECT_EQ (repaints, (std::vector<juce::Rectangle<int>> { display.getLocalBounds() })) << "one, of the whole display";
        else
            EXPECT_TRUE (repaints.empty());
    }
}

TEST (MiniDisplay, NoRepaintWhileHidden)
{
    QuiboltAudioProcessor p;
    ControlsTest::OnRecordingPeer<QuibMiniDisplay> display ({ 0, 0, 153, 51 }, p);
    display.setVisible (false);
    display.takeRepaints();
    display.timerCallback();
    setParameter (p, "curve", 0.5f);
    // This tick sees a changed curve while hidden. It must neither repaint nor mark the change as
    // drawn, or the tick after showing would have nothing to catch up with.
    display.timerCallback();
    EXPECT_TRUE (display.takeRepaints().empty());
    EXPECT_TRUE (display.isTimerRunning());

    // Shown again, the tick catches up with what changed meanwhile.
    display.setVisible (true);
    // Becoming visible may ask for a repaint of its own, so the record is emptied and the one
    // counted below belongs to the tick.
    display.takeRepaints();
    display.timerCallback();
    EXPECT_EQ (display.takeRepaints().size(), 1u);
}

TEST (MiniDisplay, Gallery)
{
    struct State { const char* name; bool mewlark; int shape; float curve; int waveform; };
    const State states[] = {
        { "default", false, 0, -0.75f, 0 },
        { "linear over square", false, 1, 0.0f, 3 },
        { "S-curve over folded sine", false, 4, 0.8f, 7 },
        { "inverted S over pulse", false, 5, -0.8f, 6 },
        { "cat row 0", true, 2, 0.5f, 10 },
        { "cat row 3 (purr)", true, 0, 0.3f, 13 },
    };

    for (const int scale : ControlsTest::uiScales)
    {
        std::vector<juce::Image> images;
        for (const auto& s : states)
        {
            // A new processor for each state, so that the edition and values of one picture do not
            // carry over to the next.
            QuiboltAudioProcessor p;
            if (s.mewlark)
                p.switchMewlarkMode (true);
            // Set after the edition switch, which loads a sound of its own and would overwrite
            // them.
            setParameter (p, "dropShape", (float) s.shape);
            setParameter (p, "curve", s.curve);
            setParameter (p, "waveform", (float) s.waveform);
            QuibMiniDisplay display (p);
            display.setSize (ControlsTest::unitsToPixels (102.0f, scale), ControlsTest::unitsToPixels (34.0f, scale, true));
            images.push_back (ControlsTest::onBackdrop (display, juce::Colour (0xff1a2033u)));
        }
        // The test checks that the picture was written, not how it looks. The scale is in the name
        // so that the sizes do not overwrite one another.
        EXPECT_TRUE (UiTest::writeToGallery (ControlsTest::stack (images), "mini-display-" + juce::String (scale)));
    }
}

TEST (MiniDisplay, KeptStrokesFollowTheValuesTheSizeAndTheScale)
{
    // One display painted again through every change against a new display painted once in
    // the same state: its kept strokes must be the ones a first paint makes, pixel for pixel.
    QuiboltAudioProcessor p;
    QuibMiniDisplay kept (p);
    // The steps build on each other and none is undone, so a stroke left over from any earlier
    // state would show in a later one. The last two change no parameter: the size and the scale
    // alone must be enough to renew the strokes.
    const struct { const char* what; std::function<void()> change; int w, h; float scale; } steps[] {
        { "at rest", [] {}, 153, 51, 1.0f },
        { "the curve", [&] { setParameter (p, "curve", 0.4f); }, 153, 51, 1.0f },
        { "the curve shape", [&] { setParameter (p, "dropShape", 4.0f); }, 153, 51, 1.0f },
        { "the waveform", [&] { setParameter (p, "waveform", 6.0f); }, 153, 51, 1.0f },
        { "the edition", [&] { p.switchMewlarkMode (true); }, 153, 51, 1.0f },
        { "the size", [] {}, 230, 77, 1.0f },
        { "the scale", [] {}, 230, 77, 2.0f },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.change();
        kept.setSize (step.w, step.h);
        // Built anew in each step from the same processor, so it has no strokes from before and
        // serves as the reference.
        QuibMiniDisplay fresh (p);
        fresh.setSize (step.w, step.h);
        EXPECT_EQ (UiTest::largestDifference (UiTest::paintToImage (kept, step.scale), UiTest::paintToImage (fresh, step.scale)), 0);
    }
}
