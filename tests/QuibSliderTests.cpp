// The knob's dial: the forbidden target value, the hover fade, and the presses it hands on.
#include "KnobTestSupport.h"
#include "QuibSlider.h"

namespace
{
    // The slider publishes its opacity as a component property. A property that was never set
    // reads as 0 here.
    double publishedOpacity (const QuibSlider& s)
    {
        return (double) s.getProperties()["quibVisualOpacity"];
    }

    /** A 0..26 dial in steps of 1, as a target knob's. */
    void makeTargetDial (QuibSlider& s, int disallowed)
    {
        s.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        s.setRange (0.0, 26.0, 1.0);
        s.setMouseDragSensitivity (150);
        // A negative number leaves the property unset, which is how a dial without a forbidden
        // value looks.
        if (disallowed >= 0)
            s.getProperties().set ("quibDisallowedLfoRate", disallowed);
        s.setBounds (0, 0, 58, 58);
    }

    // The fade's easing curve for t from 0 to 1, flat at both ends: 0.1 gives 0.028, 0.4 gives
    // 0.352 and 0.5 gives 0.5.
    float smoothstep (float t) { return t * t * (3.0f - 2.0f * t); }
}

// snapValue rounds the attempted value only to decide whether it hits the forbidden step. A value
// that misses is handed back as it came, so 12.6 stays 12.6 and is not turned into 13.
TEST (QuibSlider, StepsOffTheForbiddenValueInTheDirectionOfTravel)
{
    struct Case { int disallowed; double current, attempted, expected; };
    const Case cases[] = {
        { 12, 10.0, 12.0, 13.0 },   // up onto 12
        { 12, 14.0, 12.0, 11.0 },   // down onto 12
        { 12, 12.0, 12.4, 13.0 },   // rounds onto it, not above the current value
        { 12, 10.0, 11.0, 11.0 },   // elsewhere: unchanged
        { 12, 10.0, 12.6, 12.6 },   // rounds to 13
        { 21, 19.0, 21.0, 20.0 },   // 21 is the top of the upward step: 20 either way
        { 21, 24.0, 21.0, 20.0 },
        { 0, 3.0, 0.0, 1.0 },       // no value below 0: back up
        { -1, 3.0, 12.0, 12.0 },    // no forbidden value
    };

    for (const auto& c : cases)
    {
        QuibSlider s;
        makeTargetDial (s, c.disallowed);
        // The direction of travel is judged from the dial's current value, so that has to be in
        // place before snapValue is called.
        s.setValue (c.current, juce::dontSendNotification);
        EXPECT_EQ (s.snapValue (c.attempted, juce::Slider::absoluteDrag), c.expected)
            << "forbidden " << c.disallowed << " from " << c.current << " to " << c.attempted;
    }

    QuibSlider plain;
    makeTargetDial (plain, -1);
    plain.getProperties().remove ("quibDisallowedLfoRate");
    EXPECT_EQ (plain.snapValue (12.0, juce::Slider::absoluteDrag), 12.0);
}

TEST (QuibSlider, DragsAndTheWheelNeverLandOnTheForbiddenValue)
{
    QuibSlider s;
    makeTargetDial (s, 12);
    s.setValue (11.0, juce::dontSendNotification);

    // One full turn is 150 pixels for the whole range: 26 steps.
    const auto pixelsPerStep = 150.0f / 26.0f;
    s.mouseDown (UiTest::mouseEvent (s, { 29.0f, 29.0f }, UiTest::leftButton));
    // One step is about 5.8 pixels, and moving up raises the value. The drag from 11 therefore
    // asks for 12 and must end on 13.
    s.mouseDrag (UiTest::mouseEvent (s, { 29.0f, 29.0f - pixelsPerStep }, UiTest::leftButton, 1, { 29.0f, 29.0f }, true));
    EXPECT_EQ (s.getValue(), 13.0);
    // Ends the drag, so that the wheel part starts without a button held.
    s.mouseUp (UiTest::mouseEvent (s, { 29.0f, 29.0f - pixelsPerStep }, {}, 1, { 29.0f, 29.0f }, true));

    s.setValue (13.0, juce::dontSendNotification);
    // The delta is far smaller than one step, but the framework moves at least one whole interval
    // per wheel event. From 13 that asks for 12, which is passed over downwards to 11.
    juce::MouseWheelDetails wheel { 0.0f, -0.01f, false, false, false };
    s.mouseWheelMove (UiTest::mouseEvent (s, { 29.0f, 29.0f }), wheel);
    EXPECT_EQ (s.getValue(), 11.0);
}

TEST (QuibSlider, RightPressesAndLeftDoubleClicksGoToTheCallbacks)
{
    QuibSlider s;
    makeTargetDial (s, -1);
    s.setValue (5.0, juce::dontSendNotification);
    int right = 0, doubles = 0, drags = 0;
    // Counts drags the framework starts, so a right press that reached the normal slider handling
    // would show up here.
    s.onDragStart = [&] { ++drags; };

    // Without callbacks nothing happens and nothing drags.
    s.mouseDown (UiTest::mouseEvent (s, { 29.0f, 29.0f }, UiTest::rightButton));
    s.mouseUp (UiTest::mouseEvent (s, { 29.0f, 29.0f }, UiTest::rightButton));
    EXPECT_EQ (drags, 0);

    s.onRightClick = [&] { ++right; };
    s.onDoubleClick = [&] { ++doubles; };
    s.mouseDown (UiTest::mouseEvent (s, { 29.0f, 29.0f }, UiTest::rightButton));
    s.mouseUp (UiTest::mouseEvent (s, { 29.0f, 29.0f }, UiTest::rightButton));
    // A press and its release together make one call, and the earlier press without a callback is
    // not delivered late.
    EXPECT_EQ (right, 1);
    EXPECT_EQ (drags, 0);

    s.mouseDoubleClick (UiTest::mouseEvent (s, { 29.0f, 29.0f }, UiTest::leftButton, 2));
    EXPECT_EQ (doubles, 1);
    // Only the left button's double-click is passed on, so the count stays at 1.
    s.mouseDoubleClick (UiTest::mouseEvent (s, { 29.0f, 29.0f }, UiTest::rightButton, 2));
    EXPECT_EQ (doubles, 1);
    // None of the presses or double-clicks may move the dial or reset it.
    EXPECT_EQ (s.getValue(), 5.0);
}

TEST (QuibSlider, ARightPressNeverDrags)
{
    QuibSlider s;
    makeTargetDial (s, -1);
    s.setValue (5.0, juce::dontSendNotification);
    int drags = 0;
    s.onDragStart = [&] { ++drags; };

    // A left drag first, which leaves the framework's drag state behind.
    s.mouseDown (UiTest::mouseEvent (s, { 29.0f, 29.0f }, UiTest::leftButton));
    // Nine pixels up is about one and a half steps, enough to leave 5 for certain. The exact
    // result is recorded below instead of being assumed.
    s.mouseDrag (UiTest::mouseEvent (s, { 29.0f, 20.0f }, UiTest::leftButton, 1, { 29.0f, 29.0f }, true));
    s.mouseUp (UiTest::mouseEvent (s, { 29.0f, 20.0f }, {}, 1, { 29.0f, 29.0f }, true));
    const auto afterLeftDrag = s.getValue();
    EXPECT_GT (afterLeftDrag, 5.0);
    EXPECT_EQ (drags, 1);

    s.onRightClick = [] {};
    s.mouseDown (UiTest::mouseEvent (s, { 29.0f, 29.0f }, UiTest::rightButton));
    // 29 pixels would be about five steps if the state left by the earlier drag were used again.
    s.mouseDrag (UiTest::mouseEvent (s, { 29.0f, 0.0f }, UiTest::rightButton, 1, { 29.0f, 29.0f }, true));
    // The release carries no button, so its modifiers alone do not tell that it ends a right
    // press.
    s.mouseUp (UiTest::mouseEvent (s, { 29.0f, 0.0f }, {}, 1, { 29.0f, 29.0f }, true));
    EXPECT_EQ (s.getValue(), afterLeftDrag);
    EXPECT_EQ (drags, 1);
}

TEST (QuibSlider, EqualOpacitiesNeverFade)
{
    QuibSlider s;
    s.setBounds (0, 0, 58, 58);
    // Set by hand before any hover opacities are given: entering and leaving must then leave the
    // published value alone.
    s.getProperties().set ("quibVisualOpacity", 0.25);

    s.mouseEnter (UiTest::mouseEvent (s, { 10.0f, 10.0f }));
    EXPECT_FALSE (s.isTimerRunning());
    s.mouseExit (UiTest::mouseEvent (s, { 70.0f, 10.0f }));
    EXPECT_FALSE (s.isTimerRunning());
    EXPECT_EQ (publishedOpacity (s), 0.25);

    s.setHoverOpacity (0.8f, 0.8f);
    s.mouseEnter (UiTest::mouseEvent (s, { 10.0f, 10.0f }));
    EXPECT_FALSE (s.isTimerRunning());
    EXPECT_FLOAT_EQ ((float) publishedOpacity (s), 0.8f);
}

TEST (QuibSlider, FadesBetweenRestAndHoverInSmoothSteps)
{
    KnobTest::ScopedPointer pointer;
    QuibSlider s;
    s.setBounds (0, 0, 58, 58);

    // Over the dial now: the hover opacity at once, no fade, whole component alpha.
    pointer.over = &s;
    s.setAlpha (0.3f);
    s.setHoverOpacity (0.5f, 1.0f);
    EXPECT_EQ (publishedOpacity (s), 1.0);
    EXPECT_FALSE (s.isTimerRunning());
    // The component's own alpha goes from 0.3 back to 1, so the fade is carried by the published
    // property alone.
    EXPECT_EQ (s.getAlpha(), 1.0f);

    // Leaving: ten steps of 8 ms down to the rest opacity, along a smoothstep.
    pointer.over = nullptr;
    s.mouseExit (UiTest::mouseEvent (s, { 70.0f, 10.0f }));
    ASSERT_TRUE (s.isTimerRunning());
    EXPECT_EQ (s.getTimerInterval(), 8);

    for (int step = 1; step <= 10; ++step)
    {
        // Steps are driven by hand, so the test depends on neither a message loop nor real time.
        // Step 5 is halfway, at 0.75, and step 10 must stop the timer within the same call.
        s.timerCallback();
        EXPECT_NEAR (publishedOpacity (s), 1.0 - 0.5 * smoothstep ((float) step / 10.0f), 1.0e-6) << step;
        EXPECT_EQ (s.isTimerRunning(), step < 10) << step;
    }
    // Compared exactly: the last step has to land on the rest opacity with no rounding residue.
    EXPECT_EQ (publishedOpacity (s), 0.5);

    // Entering during a fade restarts from the opacity reached: five steps (45 ms) back up.
    s.mouseExit (UiTest::mouseEvent (s, { 70.0f, 10.0f }));
    s.setHoverOpacity (0.5f, 1.0f);   // pointer elsewhere: rest opacity, fade cancelled
    EXPECT_FALSE (s.isTimerRunning());
    s.mouseEnter (UiTest::mouseEvent (s, { 10.0f, 10.0f }));
    s.timerCallback();
    s.timerCallback();
    // Two of five steps put t at 0.4, so the opacity reached is 0.5 + 0.5 * 0.352 = 0.676.
    const auto reached = (float) publishedOpacity (s);
    EXPECT_NEAR (reached, 0.5f + 0.5f * smoothstep (0.4f), 1.0e-6f);

    s.mouseExit (UiTest::mouseEvent (s, { 70.0f, 10.0f }));
    s.timerCallback();
    // The new fade starts at 0.676 and not at the hover opacity. Its first of ten steps covers
    // 0.028 of the way to 0.5, giving about 0.671.
    EXPECT_NEAR (publishedOpacity (s), reached + (0.5f - reached) * smoothstep (0.1f), 1.0e-6);
    EXPECT_LT (publishedOpacity (s), reached);

    // Setting the opacities again must also cancel a fade that is under way.
    s.setHoverOpacity (0.5f, 1.0f);
    EXPECT_FALSE (s.isTimerRunning());
}

TEST (QuibSlider, FadeLengthsRoundToWholeSteps)
{
    struct Case { int ms, steps; };
    // The counts do not come from dividing by the 8 ms timer interval. They fit about 8.3 ms per
    // step, rounded to the nearest: 45 ms is 5.4 and gives 5, 80 ms is 9.6 and gives 10, 21 ms is
    // 2.5 and gives 3. Even 0 ms takes one step.
    for (const auto& c : { Case { 45, 5 }, Case { 80, 10 }, Case { 0, 1 }, Case { 4, 1 }, Case { 21, 3 } })
    {
        QuibSlider s;
        s.setHoverOpacity (0.0f, 1.0f);
        s.startOpacityFade (1.0f, c.ms);
        int steps = 0;
        // The limit of 100 makes a fade that does not end fail the count below instead of hanging
        // the test.
        while (s.isTimerRunning() && steps < 100)
        {
            s.timerCallback();
            ++steps;
        }
        EXPECT_EQ (steps, c.steps) << c.ms << " ms";
        EXPECT_EQ (publishedOpacity (s), 1.0);
    }
}
