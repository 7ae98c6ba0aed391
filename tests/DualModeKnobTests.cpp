// The dual-mode knob bound to a real processor: modes and flags, the value band and its text
// field, the LFO division dial, the target menu, the per-tick update, nudges and the look setters.
#include "KnobTestSupport.h"

#include "ChoiceLists.h"
#include "ParameterLayoutTable.h"

using KnobTest::ParameterLog;

namespace
{
    /** A knob that records what it paints, to see that it repaints itself and not only its dial. */
    struct CountingKnob : DualModeKnob
    {
        using DualModeKnob::DualModeKnob;
        // Counts the call and joins its clip to the area seen so far, then paints as usual. The
        // clip is the part of the knob being redrawn, so a repaint of the dial alone leaves an
        // area that does not reach the text rows.
        void paint (juce::Graphics& g) override
        {
            ++paints;
            // The clips of several paints are joined into one bounding rectangle, because one
            // change may be painted in pieces.
            paintedArea = paintedArea.isEmpty() ? g.getClipBounds() : paintedArea.getUnion (g.getClipBounds());
            DualModeKnob::paint (g);
        }
        int paints = 0;
        // Grows until settlePaints empties it, so a test must settle first and make its change
        // afterwards.
        juce::Rectangle<int> paintedArea;
    };

    /** The value band and label line, below the dial. */
    juce::Rectangle<int> textRows (const DualModeKnob& knob)
    {
        // Moves the top edge and keeps the bottom one. On a 72 x 88 knob the dial ends at 58, so
        // the rows start at 59 and run to the knob's lower edge.
        return knob.getLocalBounds().withTop (knob.slider.getBottom() + 1);
    }

    /** True when the knob (on the desktop) soon paints all of `area`. */
    bool repaintsSoon (CountingKnob& knob, juce::Rectangle<int> area)
    {
        // Returns as soon as the painted area covers the rows. Only the failing case waits out the
        // whole limit.
        return UiTest::pumpUntil ([&] { return knob.paintedArea.contains (area); }, 1000);
    }

    /** Lets pending paints through, then forgets them. */
    void settlePaints (CountingKnob& knob)
    {
        // Waits for at least one paint, then pumps on for a fixed time with a condition that is
        // never true, so that later paints land before the counters are cleared. Without the
        // second wait a late paint could be taken for the effect of the next step.
        UiTest::pumpUntil ([&] { return knob.paints > 0; }, 1000);
        UiTest::pumpUntil ([] { return false; }, 60);
        knob.paints = 0;
        knob.paintedArea = {};
    }

    // Calls the dial's handlers directly, so the press takes effect without a window or a message
    // loop. Press and release sit on the same point, which makes it a click and not a drag.
    void rightPress (QuibSlider& s)
    {
        s.mouseDown (UiTest::mouseEvent (s, s.getLocalBounds().getCentre().toFloat(), UiTest::rightButton));
        s.mouseUp (UiTest::mouseEvent (s, s.getLocalBounds().getCentre().toFloat(), UiTest::rightButton));
    }

    // The position is in the knob's own coordinates and the event goes to the knob itself, not to
    // its dial. No release follows, so whatever happens must happen on the press.
    void leftPressAt (DualModeKnob& k, float x, float y)
    {
        k.mouseDown (UiTest::mouseEvent (k, { x, y }, UiTest::leftButton));
    }

    /** Runs every message already posted (the text field reports keys and focus loss that way). */
    void deliverPostedMessages()
    {
        // The call returns false once the queue is empty, which ends the loop. The limit of 1000
        // keeps messages that post further messages from hanging the test.
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
    }

    // The result tells whether the editor took the key. It is kept before the posted messages run,
    // since those may already close the field.
    bool pressKey (juce::TextEditor& editor, int keyCode)
    {
        const auto used = editor.keyPressed (juce::KeyPress (keyCode));
        deliverPostedMessages();
        return used;
    }
}

// GoogleTest builds a new fixture for each test, so every test starts with a new processor.
// Several tests rely on that, for example where the output gain is expected to start at -7.5 dB.
class DualModeKnobTest : public ::testing::Test
{
protected:
    // The knobs are locals of the test bodies and so are destroyed before this member, which they
    // refer to.
    QuiboltAudioProcessor processor;
};

//==============================================================================
TEST_F (DualModeKnobTest, RightClickTogglesTheModeAndWritesTheFlag)
{
    // The arguments are the main parameter and its label, the alternate parameter and its label,
    // and last the flag that stores which of the two is shown.
    DualModeKnob knob (processor, "dropTime", "Drop Time", "dropDivision", "Sync Time", "dropSync");
    KnobTest::layOut (knob);
    // A log spells out what the host would see: "(" for the start of a gesture, "v" for a value
    // and ")" for the end. "(v)" is therefore one complete write and an empty string means the
    // parameter was left alone.
    ParameterLog flag (processor, "dropSync"), time (processor, "dropTime"), division (processor, "dropDivision");
    std::vector<bool> calls;
    knob.setOnAltModeChanged ([&] (bool on) { calls.push_back (on); });

    rightPress (knob.slider);
    EXPECT_TRUE (knob.altMode);
    EXPECT_EQ (knob.getDisplayedParameterId(), "dropDivision");
    EXPECT_EQ (knob.getDisplayedLabel(), "Sync Time");
    // The mode is also kept as a property of the dial, which has to change together with the
    // knob's own altMode.
    EXPECT_EQ ((bool) knob.slider.getProperties()["quibAlt"], true);
    EXPECT_EQ (flag.events, "(v)");
    EXPECT_EQ (flag.values, std::vector<float> { 1.0f });
    EXPECT_EQ (calls, std::vector<bool> { true });
    // Rebinding the dial writes neither parameter.
    EXPECT_EQ (time.events, "");
    EXPECT_EQ (division.events, "");

    rightPress (knob.slider);
    EXPECT_FALSE (knob.altMode);
    EXPECT_EQ (flag.values, (std::vector<float> { 1.0f, 0.0f }));
    EXPECT_EQ (calls, (std::vector<bool> { true, false }));

    // The editor's side: a flag write only when asked for, never the callback.
    flag.clear();
    // The second argument decides whether the flag is written. Here the mode changes from off to
    // on while the flag keeps its 0.
    knob.setAltMode (true, false);
    EXPECT_TRUE (knob.altMode);
    EXPECT_EQ (flag.events, "");
    // The mode is already on, yet the flag is still written: the write depends on the request and
    // not on a change of mode.
    knob.setAltMode (true, true);
    EXPECT_EQ (flag.events, "(v)");
    knob.setAltMode (false, true);
    EXPECT_EQ (flag.values, (std::vector<float> { 1.0f, 0.0f }));
    // Still the two calls from the right clicks. The three setAltMode calls added none.
    EXPECT_EQ (calls.size(), 2u);
}

TEST_F (DualModeKnobTest, ModesWithoutAnAlternateOrWithoutAFlag)
{
    // No alternate: right clicks and setAltMode leave the main parameter shown.
    DualModeKnob single (processor, "stepDepth", "Depth", "", "", "");
    // One counter serves this knob and the next one. It has to be 0 after the first, so the 1
    // expected later comes from the second alone.
    int calls = 0;
    single.setOnAltModeChanged ([&] (bool) { ++calls; });
    rightPress (single.slider);
    // Asks for the flag write as well, with an empty flag ID and no alternate to switch to. Both
    // parts of the request must come to nothing.
    single.setAltMode (true, true);
    EXPECT_FALSE (single.altMode);
    EXPECT_EQ (single.getDisplayedParameterId(), "stepDepth");
    EXPECT_EQ (calls, 0);

    // An alternate without a flag toggles without writing anything.
    DualModeKnob noFlag (processor, "startPitch", "Start Pitch", "waveform", "Waveform", "");
    ParameterLog pitch (processor, "startPitch"), waveform (processor, "waveform");
    noFlag.setOnAltModeChanged ([&] (bool) { ++calls; });
    rightPress (noFlag.slider);
    EXPECT_TRUE (noFlag.altMode);
    EXPECT_EQ (noFlag.getDisplayedParameterId(), "waveform");
    // The joined string is empty only when both logs are, so one check covers the two parameters.
    EXPECT_EQ (pitch.events + waveform.events, "");
    EXPECT_EQ (calls, 1);

    // The output knob names one parameter twice: the toggle changes the mode, not the parameter.
    DualModeKnob output (processor, "outputGain", "Output", "outputGain", "Output", "");
    rightPress (output.slider);
    EXPECT_TRUE (output.altMode);
    EXPECT_EQ (output.getDisplayedParameterId(), "outputGain");

    // The constructor takes the mode from the flag.
    KnobTest::setFromHost (processor, "grainAttackAlt", 1.0f);
    // The flag was set before the knob is built and nothing calls setAltMode, so the mode can only
    // come from the constructor reading the flag.
    DualModeKnob fromFlag (processor, "grainAttack", "Attack", "grainPitchJitter", "Pitch Jitter", "grainAttackAlt");
    EXPECT_TRUE (fromFlag.altMode);
    EXPECT_EQ (fromFlag.getDisplayedParameterId(), "grainPitchJitter");
}

TEST_F (DualModeKnobTest, TargetKnobsOpenTheMenuInsteadOfToggling)
{
    DualModeKnob knob (processor, "lfo1Target", "Target", "", "", "");
    KnobTest::layOut (knob);
    UiTest::ScopedDesktopWindow window (knob);

    rightPress (knob.slider);
    EXPECT_FALSE (knob.altMode);
    // The call returns true only if a menu was open. It is therefore the check that the right
    // click opened one and also the clean-up before the next press.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    // A left press in the band opens the menu too, not the text field.
    leftPressAt (knob, 36.0f, 68.0f);
    EXPECT_FALSE (DualModeKnobTestAccess::valueEditor (knob).isVisible());
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // Gives the dismissed menus time to finish through the message loop while the knob and its
    // window still exist.
    UiTest::pumpUntil ([] { return false; }, 30);
}

TEST_F (DualModeKnobTest, FollowsTheFilterTypeInItsLabels)
{
    DualModeKnob cutoff (processor, "filterCutoff", "Cutoff", "filterAutoModAmount", "Auto Mod Amt", "filterCutoffAlt");
    DualModeKnob mix (processor, "filterMix", "Mix", "filterContext", "Context", "filterMixAlt");
    // The two knobs cover both sides of the rule: the cutoff's main label depends on the filter
    // type, and so does the mix knob's alternate label.
    mix.setAltMode (true, false);

    struct Case { float type; const char* cutoffLabel; const char* mixLabel; };
    // Types 6 and 7 have labels of their own. Type 5 comes last to show that the plain labels
    // return after the special ones. No tick is run between the change and the check, so the label
    // has to be right whenever it is asked for.
    for (const auto& c : { Case { 0.0f, "Cutoff", "Drive Saturation" }, Case { 6.0f, "Comb Frequency", "Comb Feedback" },
                           Case { 7.0f, "Vowel Morph", "Vowel Spread" }, Case { 5.0f, "Cutoff", "Drive Saturation" } })
    {
        KnobTest::setFromHost (processor, "filterType", c.type);
        EXPECT_EQ (cutoff.getDisplayedLabel(), c.cutoffLabel) << c.type;
        EXPECT_EQ (mix.getDisplayedLabel(), c.mixLabel) << c.type;
    }

    // The other side of each knob carries the label given to the constructor.
    cutoff.setAltMode (true, false);
    EXPECT_EQ (cutoff.getDisplayedLabel(), "Auto Mod Amt");
    mix.setAltMode (false, false);
    EXPECT_EQ (mix.getDisplayedLabel(), "Mix");
}

TEST_F (DualModeKnobTest, RepaintsWhenTheFilterTypeChangesItsLabel)
{
    CountingKnob knob (processor, "filterCutoff", "Cutoff", "filterAutoModAmount", "Auto Mod Amt", "filterCutoffAlt");
    KnobTest::layOut (knob);
    UiTest::ScopedDesktopWindow window (knob);
    // The tick looks at the pointer. This puts a pointer set by the test in place of the real
    // mouse, whose position could otherwise cause paints of its own.
    KnobTest::ScopedPointer pointer;
    settlePaints (knob);

    // Nothing changed: the tick paints nothing.
    knob.timerCallback();
    // That nothing is painted can only be seen by waiting, so this runs for its full time.
    UiTest::pumpUntil ([] { return false; }, 80);
    EXPECT_EQ (knob.paints, 0);

    KnobTest::setFromHost (processor, "filterType", 6.0f);
    knob.timerCallback();
    // Type 6 turns "Cutoff" into "Comb Frequency". The new text lies below the dial, so a repaint
    // of the dial alone would not be enough.
    EXPECT_TRUE (repaintsSoon (knob, textRows (knob)));
}

//==============================================================================
TEST_F (DualModeKnobTest, TheValueBandScalesWithTheKnob)
{
    // Rounding halves to even: 61 x 1.5 = 91.5 gives 92, 75 x 1.5 = 112.5 gives 112.
    struct Case { int width, height; juce::Rectangle<int> dial, band; int firstRow, lastRow; };
    // The second size is 1.5 times the first in both directions. The last row is scaled by itself
    // and not taken from the field's rectangle: 92 + 21 would give 113, while 75 x 1.5 rounds to
    // 112. In the small knob the two agree, 61 + 14 = 75.
    for (const auto& c : { Case { 72, 88, { 7, 0, 58, 58 }, { 4, 61, 64, 14 }, 61, 75 },
                           Case { 108, 132, { 10, 0, 87, 87 }, { 6, 92, 96, 21 }, 92, 112 } })
    {
        DualModeKnob knob (processor, "outputGain", "Output", "", "", "");
        KnobTest::layOut (knob, c.width, c.height);
        auto& field = DualModeKnobTestAccess::valueEditor (knob);
        EXPECT_EQ (knob.slider.getBounds(), c.dial);
        EXPECT_EQ (field.getBounds(), c.band);

        // Presses open the field from the band's first row to its last, both included.
        struct Press { int y; bool opens; };
        // One row outside and one row inside at either end, so a limit that is off by one fails at
        // once.
        for (const auto& p : { Press { c.firstRow - 1, false }, Press { c.firstRow, true },
                               Press { c.lastRow, true }, Press { c.lastRow + 1, false } })
        {
            // An earlier press may have left the field open. Hiding it first makes each result
            // belong to its own press.
            field.setVisible (false);
            leftPressAt (knob, (float) c.width / 2.0f, (float) p.y);
            EXPECT_EQ (field.isVisible(), p.opens) << c.width << " x " << c.height << " at y " << p.y;
        }

        // The right button and the label line do nothing.
        field.setVisible (false);
        // x 30 and the band's middle row lie inside the band at both sizes, so the button alone
        // makes the difference.
        knob.mouseDown (UiTest::mouseEvent (knob, { 30.0f, (float) c.band.getCentreY() }, UiTest::rightButton));
        leftPressAt (knob, 30.0f, (float) c.height - 3.0f);
        // This point is left of the dial, which starts at x 7 or 10, and above the band: a press
        // on the knob's empty margin.
        leftPressAt (knob, 2.0f, 20.0f);
        EXPECT_FALSE (field.isVisible());

        // The band: black at alpha 0xc2 inside, the outline in the text colour at alpha 0xb8.
        const auto image = UiTest::paintToImage (knob);
        const juce::Colour fill (0xc2000000u);
        // The sample is one pixel in from the left edge and two down, inside the one-pixel
        // outline.
        EXPECT_TRUE (UiTest::pixelNear (image, c.band.getX() + 1, c.band.getY() + 2, fill, 2));
        // The outline is drawn over the fill, so the expected colour is the blend of the two. The
        // literal has no alpha byte and would be fully transparent without withAlpha.
        EXPECT_TRUE (UiTest::pixelNear (image, c.band.getX(), c.band.getCentreY(),
                                        fill.overlaidWith (juce::Colour (0xe2ebffu).withAlpha ((juce::uint8) 0xb8)), 3));
        // The pixel just left of the band stays transparent, which fixes the band's edge and shows
        // that the knob paints no background there.
        EXPECT_EQ (image.getPixelAt (c.band.getX() - 1, c.band.getCentreY()).getAlpha(), 0);
    }
}

TEST_F (DualModeKnobTest, TheTextFieldWritesOnReturnAndClosesOnEscape)
{
    DualModeKnob knob (processor, "outputGain", "Output", "", "", "");
    KnobTest::layOut (knob);
    UiTest::ScopedDesktopWindow window (knob);
    auto& field = DualModeKnobTestAccess::valueEditor (knob);
    ParameterLog gain (processor, "outputGain");

    leftPressAt (knob, 36.0f, 68.0f);
    ASSERT_TRUE (field.isVisible());
    EXPECT_EQ (field.getText(), "-7.5 dB");
    // The text has 7 characters and all are selected, so the first key typed replaces the old
    // value.
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 7));
    EXPECT_TRUE (field.hasKeyboardFocus (false));
    EXPECT_EQ (field.getFont().getHeight(), 17.6f);

    // Refused text: nothing written, still open, all of it selected.
    field.setText ("hello");
    // Leaves a bare caret after the first letter. The selection of 0 to 5 expected below must then
    // come from the knob's refusal and not from setText.
    field.setHighlightedRegion ({ 1, 1 });
    EXPECT_TRUE (pressKey (field, juce::KeyPress::returnKey));
    EXPECT_TRUE (field.isVisible());
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 5));
    EXPECT_EQ (gain.events, "");

    // A number without its unit is accepted and read in the parameter's own unit, here dB.
    field.setText ("-3");
    pressKey (field, juce::KeyPress::returnKey);
    EXPECT_FALSE (field.isVisible());
    EXPECT_EQ (gain.events, "(v)");
    EXPECT_FLOAT_EQ (KnobTest::plain (processor, "outputGain"), -3.0f);

    // Escape closes without a write, and the focus loss that follows commits nothing.
    gain.clear();
    leftPressAt (knob, 36.0f, 68.0f);
    field.setText ("-12");
    // Hiding the field takes its focus away, and pressKey delivers that message too. If focus loss
    // committed the text at this point, -12 would be written.
    pressKey (field, juce::KeyPress::escapeKey);
    EXPECT_FALSE (field.isVisible());
    EXPECT_FALSE (field.hasKeyboardFocus (false));
    EXPECT_EQ (gain.events, "");

    // While open, the field follows the parameter.
    leftPressAt (knob, 36.0f, 68.0f);
    // The new text appears without a tick, and positive gains carry a plus sign.
    KnobTest::setFromHost (processor, "outputGain", 2.0f);
    EXPECT_EQ (field.getText(), "+2.0 dB");
}

TEST_F (DualModeKnobTest, ConfirmingTheShownTextWritesNothing)
{
    struct Case { const char* id; float value; };
    // Values with more digits than the field shows. The gain of -7.53 is shown with one decimal,
    // so parsing "-7.5 dB" again would move the parameter although the user changed nothing.
    for (const auto& c : { Case { "filterCutoff", 12345.0f }, Case { "lfo1Rate", 1234.5f }, Case { "dropTime", 0.0555f },
                           Case { "outputGain", -7.53f } })
    {
        DualModeKnob knob (processor, c.id, "Label", "", "", "");
        KnobTest::layOut (knob);
        auto& field = DualModeKnobTestAccess::valueEditor (knob);
        KnobTest::setFromHost (processor, c.id, c.value);
        // Read back and not taken from the table, because the range may have snapped the value
        // that was set.
        const auto before = KnobTest::plain (processor, c.id);
        ParameterLog log (processor, c.id);

        knob.showValueEditor();
        // The added blanks must not make the text count as edited.
        field.setText ("  " + field.getText() + " ");
        // Called directly, so neither a window nor the keyboard focus is needed here.
        knob.commitTypedValue();
        EXPECT_FALSE (field.isVisible()) << c.id;
        EXPECT_EQ (log.events, "") << c.id;
        EXPECT_EQ (KnobTest::plain (processor, c.id), before) << c.id;
    }
}

TEST_F (DualModeKnobTest, TheTextFieldCommitsOnFocusLossAndClosesOnAPressOutside)
{
    // Declared before the knob and the text editor because it does not own them: locals are
    // destroyed in reverse order, so the children go first and the parent last.
    juce::Component window;
    DualModeKnob knob (processor, "outputGain", "Output", "", "", "");
    juce::TextEditor elsewhere;
    window.setSize (200, 100);
    knob.setBounds (0, 0, 72, 88);
    elsewhere.setBounds (100, 10, 80, 20);
    window.addAndMakeVisible (knob);
    window.addAndMakeVisible (elsewhere);
    UiTest::ScopedDesktopWindow shown (window);
    auto& field = DualModeKnobTestAccess::valueEditor (knob);
    ParameterLog gain (processor, "outputGain");
    KnobTest::ScopedPointer pointer;

    // Focus moves elsewhere: the typed text is written.
    knob.showValueEditor();
    ASSERT_TRUE (field.hasKeyboardFocus (false));
    field.setText ("-3");
    // The loss of focus reaches the knob as a posted message, so the commit happens in the
    // delivery below and not in this call.
    elsewhere.grabKeyboardFocus();
    deliverPostedMessages();
    EXPECT_FALSE (field.isVisible());
    EXPECT_EQ (gain.events, "(v)");

    // A press outside the field, seen by the tick: closed, nothing written.
    gain.clear();
    knob.showValueEditor();
    field.setText ("-12");
    // Taken while the field is open. The two pointer positions below, one inside and one outside,
    // are both derived from it.
    const auto fieldOnScreen = field.getScreenBounds().toFloat();
    pointer.state.anyButtonDown = true;
    pointer.state.screenPosition = fieldOnScreen.getCentre();
    knob.timerCallback();
    EXPECT_TRUE (field.isVisible());        // inside the field

    // A tick with the button up has to come between the two presses. The knob reacts to a button
    // going down, so without it the next tick would see the old press still held.
    pointer.state.anyButtonDown = false;
    knob.timerCallback();
    pointer.state.anyButtonDown = true;
    // Only the simulated pointer moves. No mouse event is sent, so the tick is the one thing that
    // can notice this press.
    pointer.state.screenPosition = fieldOnScreen.getBottomRight() + juce::Point<float> (20.0f, 20.0f);
    knob.timerCallback();
    EXPECT_FALSE (field.isVisible());
    EXPECT_EQ (gain.events, "");
    EXPECT_FLOAT_EQ (KnobTest::plain (processor, "outputGain"), -3.0f);

    // A button already held when the field opened does not close it.
    knob.showValueEditor();
    knob.timerCallback();
    EXPECT_TRUE (field.isVisible());
    pointer.state.anyButtonDown = false;
    knob.timerCallback();
    pointer.state.anyButtonDown = true;
    knob.timerCallback();
    EXPECT_FALSE (field.isVisible());
}

TEST_F (DualModeKnobTest, APressInTheWindowClosesTheFieldOnThePressItself)
{
    juce::Component window;
    DualModeKnob knob (processor, "outputGain", "Output", "", "", "");
    juce::Slider otherDial { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };   // takes no keyboard focus
    juce::TextEditor otherField; // takes it
    window.setSize (260, 100);
    knob.setBounds (0, 0, 72, 88);
    otherDial.setBounds (100, 10, 60, 60);
    otherField.setBounds (170, 10, 80, 20);
    for (auto* c : std::initializer_list<juce::Component*> { &knob, &otherDial, &otherField })
        window.addAndMakeVisible (c);
    UiTest::ScopedDesktopWindow shown (window);
    // Events sent through the peer take JUCE's normal route, including the search for the
    // component under the mouse and the focus change. Calling a component's mouseDown would skip
    // both.
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    auto& field = DualModeKnobTestAccess::valueEditor (knob);
    ParameterLog gain (processor, "outputGain");

    // Presses as the window system delivers them, a second apart (no double clicks). No tick
    // runs in this test: whatever closes the field does so on the press.
    auto time = (juce::int64) juce::Time::getMillisecondCounter();
    const auto send = [&] (juce::Component& target, juce::ModifierKeys buttons)
    {
        // The peer expects positions relative to its window, so the target's centre is converted
        // first.
        const auto at = window.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time += 1000);
    };
    const auto openWith = [&] (const char* typed)
    {
        knob.showValueEditor();
        // A failed ASSERT inside a lambda leaves only the lambda. The test itself would go on with
        // the steps after the call.
        ASSERT_TRUE (field.hasKeyboardFocus (false));
        field.setText (typed);
    };

    // On a control that takes no focus: closed on the press, before the release; nothing written.
    openWith ("-12");
    send (otherDial, UiTest::leftButton);
    EXPECT_FALSE (field.isVisible());
    send (otherDial, {});
    deliverPostedMessages();
    // Checked after the posted messages have run, so that a commit arriving late through the focus
    // loss would show up too.
    EXPECT_EQ (gain.events, "");

    // On the knob's own dial and with the right button, the same.
    openWith ("-12");
    send (knob.slider, UiTest::rightButton);
    EXPECT_FALSE (field.isVisible());
    send (knob.slider, {});
    deliverPostedMessages();
    // The gain is still at its initial -7.5 dB, so neither of the two discarded entries of -12 has
    // reached it.
    EXPECT_FLOAT_EQ (KnobTest::plain (processor, "outputGain"), -7.5f);

    // On the field itself: it stays open with what was typed.
    openWith ("-12");
    send (field, UiTest::leftButton);
    send (field, {});
    deliverPostedMessages();
    EXPECT_TRUE (field.isVisible());
    EXPECT_EQ (field.getText(), "-12");
    EXPECT_EQ (gain.events, "");

    // On a control that takes the keyboard focus: the focus loss commits the typed text.
    field.setText ("-3");
    send (otherField, UiTest::leftButton);
    send (otherField, {});
    deliverPostedMessages();
    EXPECT_FALSE (field.isVisible());
    EXPECT_EQ (gain.events, "(v)");
    EXPECT_FLOAT_EQ (KnobTest::plain (processor, "outputGain"), -3.0f);
}

//==============================================================================
TEST_F (DualModeKnobTest, DivisionDialPositionsMapToDivisionIndexes)
{
    struct Case { int index, position; };
    // Index 19, "1/64", sits at position 0 and the indexes 0 to 18 follow one place later, so 9
    // goes to 10. Indexes outside the list are limited first: -1 counts as 0 and lands on 1, and
    // 25 counts as 19 and lands on 0.
    for (const auto& c : { Case { -1, 1 }, Case { 0, 1 }, Case { 9, 10 }, Case { 18, 19 }, Case { 19, 0 }, Case { 25, 0 } })
        EXPECT_EQ (DualModeKnob::divisionIndexToDialPosition (c.index), c.position) << c.index;

    // The same table read the other way: the position is the input and the index the result.
    // Positions beyond the ends are limited as well, so -3 gives index 19 and 20 gives index 18.
    for (const auto& c : { Case { 19, -3 }, Case { 19, 0 }, Case { 0, 1 }, Case { 9, 10 }, Case { 18, 19 }, Case { 18, 20 } })
        EXPECT_EQ (DualModeKnob::dialPositionToDivisionIndex (c.position), c.index) << c.position;
}

TEST_F (DualModeKnobTest, TheDivisionDialRunsFromOneSixtyFourthThroughTheList)
{
    DualModeKnob knob (processor, "lfo1Rate", "Rate", "lfo1Division", "Sync Rate", "lfo1Sync");
    KnobTest::layOut (knob);
    UiTest::ScopedDesktopWindow window (knob);
    EXPECT_TRUE (DualModeKnobTestAccess::isBound (knob));

    // Set before the switch, so the dial has to pick up the position for index 9, which is 10,
    // while it is being rebound.
    KnobTest::setFromHost (processor, "lfo1Division", 9.0f);
    knob.setAltMode (true, false);
    EXPECT_TRUE (DualModeKnobTestAccess::usesDivisionIndexMapping (knob));
    // The division must not be bound directly: a plain binding would write the dial's position,
    // 10, as the index where 9 is meant.
    EXPECT_FALSE (DualModeKnobTestAccess::isBound (knob));
    EXPECT_EQ (knob.slider.getValue(), 10.0);
    // An even turn, not the rate's skew.
    EXPECT_NEAR (knob.slider.valueToProportionOfLength (10.0), 10.0 / 19.0, 1.0e-9);
    EXPECT_NEAR (knob.slider.valueToProportionOfLength (1.0), 1.0 / 19.0, 1.0e-9);

    // The dial writes the index of its position, one gesture per write.
    ParameterLog division (processor, "lfo1Division");
    // The synchronous notification runs the dial's listener before setValue returns, so the write
    // can be checked on the next line.
    knob.slider.setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (division.events, "(v)");
    EXPECT_EQ (KnobTest::plain (processor, "lfo1Division"), 0.0f);
    // 0.2 counts as position 0, the nearest whole one, and position 0 stands for index 19.
    knob.slider.setValue (0.2, juce::sendNotificationSync);
    EXPECT_EQ (KnobTest::plain (processor, "lfo1Division"), 19.0f);
    EXPECT_EQ (knob.getValueText(), "1/64");

    // The tick brings the dial to a value from outside, and leaves it alone when nothing changed.
    KnobTest::ScopedPointer pointer;
    KnobTest::setFromHost (processor, "lfo1Division", 19.0f);
    // Moves the dial without telling its listeners. The parameter stays at 19 while the dial shows
    // 7, and the tick has to put it back to 0.
    knob.slider.setValue (7.0, juce::dontSendNotification);
    knob.timerCallback();
    EXPECT_EQ (knob.slider.getValue(), 0.0);
    KnobTest::setFromHost (processor, "lfo1Division", 4.0f);
    knob.timerCallback();
    EXPECT_EQ (knob.slider.getValue(), 5.0);
    division.clear();
    knob.timerCallback();
    // Parameter and dial agree here, index 4 at position 5. If the tick wrote the value back, the
    // host would see changes nobody made.
    EXPECT_EQ (division.events, "");

    // Back on the rate, the dial is bound again with the rate's range.
    knob.setAltMode (false, false);
    EXPECT_TRUE (DualModeKnobTestAccess::isBound (knob));
    EXPECT_FLOAT_EQ ((float) knob.slider.getMaximum(), 22000.0f);
}

TEST_F (DualModeKnobTest, ADivisionDragIsOneGestureFromPressToRelease)
{
    DualModeKnob knob (processor, "lfo1Rate", "Rate", "lfo1Division", "Sync Rate", "lfo1Sync");
    KnobTest::layOut (knob);
    KnobTest::setFromHost (processor, "lfo1Division", 9.0f);
    knob.setAltMode (true, false);
    ParameterLog division (processor, "lfo1Division");
    // The middle of the dial, which is 58 x 58 at this size.
    const juce::Point<float> centre (29.0f, 29.0f);

    // 12 pixels up, one at a time: position 10 to 11.52 of the 19 over 150 pixels, two steps.
    knob.slider.mouseDown (UiTest::mouseEvent (knob.slider, centre, UiTest::leftButton));
    EXPECT_TRUE (knob.hasOpenGesture());
    // With the nearest position counting, 11 is reached at pixel 4 (10 + 4 x 19 / 150 = 10.51) and
    // 12 at pixel 12 (11.52). The pixels between repeat a position that is already written and
    // must add nothing.
    for (int dy = 1; dy <= 12; ++dy)
        knob.slider.mouseDrag (UiTest::mouseEvent (knob.slider, centre.translated (0.0f, (float) -dy), UiTest::leftButton,
                                                   1, centre, true));
    knob.slider.mouseUp (UiTest::mouseEvent (knob.slider, centre.translated (0.0f, -12.0f), {}, 1, centre, true));

    // Both values share one pair of brackets, so a host recording automation sees a single move.
    // Positions 11 and 12 are the indexes 10 and 11.
    EXPECT_EQ (division.events, "(vv)");
    EXPECT_EQ (division.values, (std::vector<float> { 10.0f, 11.0f }));
    EXPECT_FALSE (knob.hasOpenGesture());

    // A press without a move: an empty gesture, as on the bound dials.
    division.clear();
    knob.slider.mouseDown (UiTest::mouseEvent (knob.slider, centre, UiTest::leftButton));
    knob.slider.mouseUp (UiTest::mouseEvent (knob.slider, centre, {}));
    EXPECT_EQ (division.events, "()");

    // Switching the knob back during a drag ends the division's gesture at once.
    division.clear();
    knob.slider.mouseDown (UiTest::mouseEvent (knob.slider, centre, UiTest::leftButton));
    // The switch comes between press and release. The division has to be closed here, because the
    // release arrives when the dial already belongs to the rate.
    knob.setAltMode (false, false);
    EXPECT_EQ (division.events, "()");
    knob.slider.mouseUp (UiTest::mouseEvent (knob.slider, centre, {}));
    // The late release must not end the division's gesture a second time.
    EXPECT_EQ (division.events, "()");
}

TEST_F (DualModeKnobTest, TheDialsDoubleClickValueFollowsTheShownParameter)
{
    DualModeKnob knob (processor, "lfo1Rate", "Rate", "lfo1Division", "Sync Rate", "lfo1Sync");
    KnobTest::layOut (knob);
    // Neither the default index 6 nor position 0, so the reset below has something to change.
    KnobTest::setFromHost (processor, "lfo1Division", 3.0f);
    EXPECT_FLOAT_EQ ((float) knob.slider.getDoubleClickReturnValue(), 0.5f);   // the rate's default

    // The division's default (index 6, "1/4") at its dial position; not the rate's 0.5 ("1/64").
    knob.setAltMode (true, false);
    // The return value is a dial position, so default index 6 becomes 7.
    EXPECT_EQ (knob.slider.getDoubleClickReturnValue(), 7.0);
    ParameterLog division (processor, "lfo1Division");
    knob.slider.mouseDoubleClick (UiTest::mouseEvent (knob.slider, { 29.0f, 29.0f }, UiTest::middleButton, 2));
    EXPECT_EQ (KnobTest::plain (processor, "lfo1Division"), 6.0f);
    EXPECT_EQ (division.events, "(v)");

    knob.setAltMode (false, false);
    EXPECT_FLOAT_EQ ((float) knob.slider.getDoubleClickReturnValue(), 0.5f);

    // A dial bound to nothing returns nowhere.
    DualModeKnob unknown (processor, "lfo1Rate", "Rate", "noSuchParameter", "X", "");
    unknown.setAltMode (true, false);
    KnobTest::layOut (unknown);
    const auto before = unknown.slider.getValue();
    unknown.slider.mouseDoubleClick (UiTest::mouseEvent (unknown.slider, { 29.0f, 29.0f }, UiTest::middleButton, 2));
    EXPECT_EQ (unknown.slider.getValue(), before);
}

//==============================================================================
TEST_F (DualModeKnobTest, TheTargetMenuGroupsEveryTarget)
{
    DualModeKnob knob (processor, "lfo2Target", "Target", "", "", "");
    KnobTest::setFromHost (processor, "lfo2Target", 5.0f);

    const char* const groups[] = { "DROP / CORE", "FILTER", "GRANULAR", "DELAY", "REVERB", "LFO RATES" };
    const auto names = getModTargetChoices();
    // The menu is built without being opened, and it is kept in a local because the iterators
    // refer to it.
    const auto menu = DualModeKnobTestAccess::targetMenu (knob);
    std::vector<int> seen;
    int group = 0;

    for (juce::PopupMenu::MenuItemIterator top (menu); top.next(); ++group)
    {
        const auto& item = top.getItem();
        // Stops the test before a seventh heading could read past the end of the groups array.
        ASSERT_LT (group, 6);
        EXPECT_EQ (item.text, groups[group]);
        ASSERT_NE (item.subMenu, nullptr);

        for (juce::PopupMenu::MenuItemIterator it (*item.subMenu); it.next();)
        {
            const auto& target = it.getItem();
            // Item IDs are the target index plus 100. A menu reports 0 when it is dismissed, so
            // the offset keeps target 0 apart from that answer.
            const auto index = target.itemID - 100;
            seen.push_back (index);
            EXPECT_EQ (target.text, names[index]);
            // An LFO must not modulate its own rate. The entry stays in the menu but cannot be
            // chosen.
            EXPECT_EQ (target.isEnabled, index != 13) << index;   // LFO 2 Rate
            EXPECT_EQ (target.isTicked, index == 5) << index;
        }
    }

    EXPECT_EQ (group, 6);
    // The targets 0 to 26 appear once each, in menu order and not in index order. The item ID and
    // not the place in the menu therefore has to carry the index.
    const std::vector<int> order { 0, 3, 7, 6, 1, 2, 23, 24, 25, 26, 8, 9, 16, 17, 18, 19, 4, 10, 14, 15, 22, 5, 11, 12, 13, 20, 21 };
    EXPECT_EQ (seen, order);

    // An unknown target ID ticks target 0 and disables nothing.
    DualModeKnob unknown (processor, "lfo9Target", "Target", "", "", "");
    const auto unknownMenu = DualModeKnobTestAccess::targetMenu (unknown);
    // The second argument makes the iterator go into the submenus. The headings it meets on the
    // way have a submenu and are left out below.
    for (juce::PopupMenu::MenuItemIterator it (unknownMenu, true); it.next();)
        if (it.getItem().subMenu == nullptr)
        {
            EXPECT_EQ (it.getItem().isTicked, it.getItem().itemID == 100);
            EXPECT_TRUE (it.getItem().isEnabled);
        }
}

TEST_F (DualModeKnobTest, TheTargetMenuResultWritesOnlyWhileTheKnobLives)
{
    ParameterLog target (processor, "lfo3Target");
    auto knob = std::make_unique<DualModeKnob> (processor, "lfo3Target", "Target", "", "", "");
    // The function that a menu would call with its result, run here directly so that no menu has
    // to open.
    auto callback = DualModeKnobTestAccess::targetMenuCallback (*knob);

    callback (0);                     // dismissed
    EXPECT_EQ (target.events, "");
    // 107 - 100 = 7, the index of the target to write.
    callback (107);
    EXPECT_EQ (target.events, "(v)");
    EXPECT_EQ (KnobTest::plain (processor, "lfo3Target"), 7.0f);

    auto late = DualModeKnobTestAccess::targetMenuCallback (*knob);
    // A menu answers some time after it was opened, and the knob may be gone by then. The callback
    // has to notice this and do nothing, although 110 would be a valid choice.
    knob.reset();
    target.clear();
    late (110);
    EXPECT_EQ (target.events, "");
}

TEST_F (DualModeKnobTest, TheTickTakesAnLfoOffItsOwnRateWhileShowing)
{
    KnobTest::ScopedPointer pointer;
    DualModeKnob knob (processor, "lfo2Target", "Target", "", "", "");
    KnobTest::layOut (knob);
    ParameterLog target (processor, "lfo2Target");

    // Hidden: nothing is repaired.
    KnobTest::setFromHost (processor, "lfo2Target", 13.0f);
    // The host can set the target that the menu disables, and the dial shows it until a tick
    // repairs it.
    EXPECT_EQ (knob.slider.getValue(), 13.0);
    knob.timerCallback();
    EXPECT_EQ (KnobTest::plain (processor, "lfo2Target"), 13.0f);

    // Shown: back to Pitch, through a gesture.
    UiTest::ScopedDesktopWindow window (knob);
    target.clear();
    knob.timerCallback();
    EXPECT_EQ (KnobTest::plain (processor, "lfo2Target"), 0.0f);
    EXPECT_EQ (target.events, "(v)");

    // Any other target stays.
    KnobTest::setFromHost (processor, "lfo2Target", 12.0f);
    // 12 is the rate of LFO 1. One LFO may drive the rate of another, so LFO 2 keeps this target.
    knob.timerCallback();
    EXPECT_EQ (KnobTest::plain (processor, "lfo2Target"), 12.0f);
}

//==============================================================================
TEST_F (DualModeKnobTest, TheWaveformDialAndBandFollowTheEdition)
{
    KnobTest::ScopedPointer pointer;
    CountingKnob knob (processor, "startPitch", "Start Pitch", "waveform", "Waveform", "");
    KnobTest::layOut (knob);
    UiTest::ScopedDesktopWindow window (knob);
    knob.setAltMode (true, false);

    // The base edition: the dial holds the ten shapes while the parameter keeps its cat.
    KnobTest::setFromHost (processor, "waveform", 25.0f);
    EXPECT_EQ (knob.slider.getMaximum(), 9.0);
    EXPECT_EQ (knob.slider.getValue(), 9.0);
    EXPECT_EQ (knob.getValueText(), "H3");
    EXPECT_EQ (KnobTest::plain (processor, "waveform"), 25.0f);

    processor.switchMewlarkMode (true);
    // Set again after the switch, so the test does not depend on what the switch itself does to
    // the parameter.
    KnobTest::setFromHost (processor, "waveform", 25.0f);
    // The paints caused by the switch and the new value are let through first. What is counted
    // afterwards comes from the tick.
    settlePaints (knob);
    knob.timerCallback();
    // Positions 0 to 29. The dial takes its range from the edition at the tick, and with the wider
    // range the stored 25 can be shown as it is.
    EXPECT_EQ (knob.slider.getMaximum(), 29.0);
    EXPECT_EQ (knob.slider.getValue(), 25.0);
    EXPECT_EQ (knob.getValueText(), "Kitty");
    EXPECT_TRUE (repaintsSoon (knob, textRows (knob)));

    // Back to the base edition: the band is repainted with "H3", not only the dial.
    processor.switchMewlarkMode (false);
    KnobTest::setFromHost (processor, "waveform", 25.0f);
    settlePaints (knob);
    knob.timerCallback();
    EXPECT_EQ (knob.slider.getMaximum(), 9.0);
    EXPECT_EQ (knob.getValueText(), "H3");
    EXPECT_TRUE (repaintsSoon (knob, textRows (knob)));
    // The parameter has kept its value while the dial's range shrank again under it.
    EXPECT_EQ (KnobTest::plain (processor, "waveform"), 25.0f);
}

//==============================================================================
TEST_F (DualModeKnobTest, NudgesMoveTheValueRelativelyAndSnapAtTheEnds)
{
    DualModeKnob knob (processor, "dropTime", "Drop Time", "", "", "");
    auto* parameter = processor.getParameterState().getParameter ("dropTime");

    struct Case { float start, fraction, expected; };
    // The start values are normalised, 0 to 1, and the nudge is a share of the current value: 0.5
    // by 0.2 gives 0.5 x 1.2 = 0.6. Results outside the range stop at its ends, and those very
    // close to an end snap to it: 0.99 x 1.006 = 0.99594 becomes 1, while 0.99 x 1.004 = 0.99396
    // stays. From 0 a nudge goes nowhere, as the product is 0.
    const Case cases[] = {
        { 0.004f, 0.1f, 0.0f },   { 0.9f, 0.2f, 1.0f },     { 0.5f, -3.0f, 0.0f },
        { 0.5f, 0.2f, 0.6f },     { 0.0f, 1.0f, 0.0f },     { 0.6f, -0.5f, 0.3f },
        { 0.99f, 0.004f, 0.99396f }, { 0.99f, 0.006f, 1.0f }, { 0.01f, -0.6f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // Done before the log exists, so the log holds the nudge alone.
        parameter->setValueNotifyingHost (c.start);
        ParameterLog log (processor, "dropTime");
        knob.nudgeDisplayedParameter (c.fraction);
        EXPECT_NEAR (knob.getDisplayedParameterValue(), c.expected, 1.0e-5f) << c.start << " by " << c.fraction;
        // Holds for the nudge from 0 as well: the value is written even when it does not change.
        EXPECT_EQ (log.events, "(v)");
    }

    DualModeKnob unknown (processor, "noSuchParameter", "X", "", "", "");
    unknown.nudgeDisplayedParameter (0.5f);
    EXPECT_EQ (unknown.getDisplayedParameterValue(), 0.0f);
}

TEST_F (DualModeKnobTest, ANudgeDuringADragJoinsTheDragsGesture)
{
    DualModeKnob knob (processor, "filterMix", "Mix", "", "", "");
    KnobTest::layOut (knob);
    KnobTest::setFromHost (processor, "filterMix", 0.5f);
    ParameterLog mix (processor, "filterMix");
    const juce::Point<float> centre (29.0f, 29.0f);

    knob.slider.mouseDown (UiTest::mouseEvent (knob.slider, centre, UiTest::leftButton));
    // The press has already opened a gesture, so the nudge writes its value inside it. JUCE
    // expects the start and end calls for a parameter to alternate, and a second start here would
    // break that.
    knob.nudgeDisplayedParameter (0.2f);
    knob.slider.mouseUp (UiTest::mouseEvent (knob.slider, centre, {}, 1, centre));
    EXPECT_EQ (mix.events, "(v)");
    // 0.5 x 1.2 = 0.6. The release without a move must not put the value from before the nudge
    // back.
    EXPECT_NEAR (KnobTest::plain (processor, "filterMix"), 0.6f, 1.0e-6f);

    // After the drag, a nudge has a gesture of its own.
    mix.clear();
    knob.nudgeDisplayedParameter (0.5f);
    EXPECT_EQ (mix.events, "(v)");
}

TEST_F (DualModeKnobTest, DoubleClickResetsTheShownParameter)
{
    DualModeKnob knob (processor, "endPitch", "End Pitch", "octave", "Octave", "");
    KnobTest::layOut (knob);
    KnobTest::setFromHost (processor, "octave", 2.0f);
    // The main parameter is moved away from where the test could mistake it for reset. It has to
    // be 5 still at the end.
    KnobTest::setFromHost (processor, "endPitch", 5.0f);
    knob.setAltMode (true, false);
    ParameterLog octave (processor, "octave");

    knob.slider.mouseDoubleClick (UiTest::mouseEvent (knob.slider, { 29.0f, 29.0f }, UiTest::leftButton, 2));
    EXPECT_EQ (KnobTest::plain (processor, "octave"), 0.0f);
    EXPECT_EQ (octave.events, "(v)");
    EXPECT_EQ (KnobTest::plain (processor, "endPitch"), 5.0f);
}

TEST_F (DualModeKnobTest, UnknownIdsReadAsZeroAndWriteNothing)
{
    DualModeKnob knob (processor, "noSuchParameter", "Nothing", "", "", "noSuchFlag");
    KnobTest::layOut (knob);
    EXPECT_FALSE (knob.altMode);
    EXPECT_FALSE (DualModeKnobTestAccess::isBound (knob));
    EXPECT_EQ (knob.getValueText(), "0.00");
    EXPECT_EQ (knob.getHelpText(), "");
    EXPECT_FALSE (knob.parseValueText ("5"));
    knob.resetDisplayedParameterToDefault();
    // The last argument is what the lookup returns when the ID is unknown.
    EXPECT_EQ (getParameterValueById (processor, "noSuchParameter", 3.5f), 3.5f);
    setParameterById (processor, "noSuchParameter", 1.0f);   // nothing to write, nothing breaks
    // Painting has to cope with a missing parameter too. The image is not looked at.
    UiTest::paintToImage (knob);
}

TEST_F (DualModeKnobTest, WritesSnapIntoTheParametersRange)
{
    ParameterLog mix (processor, "filterMix");
    // The range has steps of 0.001, so 0.12345 is stored as 0.123.
    setParameterById (processor, "filterMix", 0.12345f);
    EXPECT_EQ (mix.events, "(v)");
    // The fallback of -1 lies outside the range, so a lookup that found nothing could not pass for
    // a result.
    EXPECT_FLOAT_EQ (getParameterValueById (processor, "filterMix", -1.0f), 0.123f);
    setParameterById (processor, "filterMix", 7.0f);
    EXPECT_FLOAT_EQ (getParameterValueById (processor, "filterMix", -1.0f), 1.0f);

    DualModeKnob knob (processor, "startPitch", "Start Pitch", "", "", "");
    // A note name above the range counts as understood and is limited to 36, in contrast to text
    // that cannot be parsed, which is refused.
    EXPECT_TRUE (knob.parseValueText ("C9"));
    EXPECT_EQ (KnobTest::plain (processor, "startPitch"), 36.0f);
}

TEST_F (DualModeKnobTest, TheTooltipFollowsTheShownParameter)
{
    DualModeKnob knob (processor, "reverbMix", "Mix", "reverbWidth", "Huuuge Ay", "reverbMixAlt");
    // The main parameter's tooltip starts with a fuller name than the label "Mix" under the dial.
    EXPECT_TRUE (knob.getTooltip().startsWith ("Reverb Mix: "));
    // The dial covers part of the knob and has a tooltip of its own, so both have to be changed
    // together.
    EXPECT_EQ (knob.slider.getTooltip(), knob.getTooltip());

    rightPress (knob.slider);
    EXPECT_TRUE (knob.getTooltip().startsWith ("Huuuge Ay: "));
    EXPECT_TRUE (knob.getTooltip().contains ("Right-click: return to Mix."));
    EXPECT_EQ (knob.slider.getTooltip(), knob.getTooltip());
}

//==============================================================================
TEST_F (DualModeKnobTest, LookSettersWriteTheDialsPropertiesOnlyOnChange)
{
    DualModeKnob knob (processor, "startPitch", "Start Pitch", "", "", "");
    auto& props = knob.slider.getProperties();

    // Values equal to the defaults write nothing.
    knob.setOutlineColour (juce::Colour (0xff4be0ffu));
    // Each value here ends up at its default: 1.00005 is too close to 1 to count, and the negative
    // mix and amount are limited to 0. The pulse of 0.7 is dropped because there is no amount to
    // go with it.
    knob.setVisualScale (1.00005f);
    knob.setMewlarkMix (-1.0f);
    knob.setModulationDisplay (-1.0f, 0.7f);
    knob.clearEyeColour();
    for (const auto* name : { "quibOutlineColour", "quibVisualScale", "mewlarkMix", "quibModAmount", "quibModPulse", "quibEyeOverride" })
        EXPECT_FALSE (props.contains (name)) << name;

    knob.setOutlineColour (juce::Colour (0xff123456u));
    // The colour is stored as a signed integer. The two casts bring back the same 32 bits for the
    // comparison.
    EXPECT_EQ ((juce::uint32) (int) props["quibOutlineColour"], 0xff123456u);

    knob.setVisualScale (2.0f);
    // The scale has an upper limit of 1.25.
    EXPECT_EQ ((double) props["quibVisualScale"], 1.25);
    knob.setMewlarkMix (0.5f);
    EXPECT_EQ ((double) props["mewlarkMix"], 0.5);

    // Modulation: the pulse in 32 steps, none without an amount; tiny changes are dropped.
    knob.setModulationDisplay (0.5f, 0.51f);
    EXPECT_EQ ((double) props["quibModAmount"], 0.5);
    EXPECT_EQ ((double) props["quibModPulse"], 0.5);
    knob.setModulationDisplay (0.50005f, 0.51f);
    EXPECT_EQ ((double) props["quibModAmount"], 0.5);
    // The amount differs enough from 0.5 to be stored, but it is itself so small that it counts as
    // none for the pulse, which goes to 0.
    knob.setModulationDisplay (0.0005f, 0.9f);
    EXPECT_NEAR ((double) props["quibModAmount"], 0.0005, 1.0e-9);
    EXPECT_EQ ((double) props["quibModPulse"], 0.0);

    knob.setEyeColour (juce::Colour (0xffff4141u));
    EXPECT_TRUE ((bool) props["quibEyeOverride"]);
    EXPECT_EQ ((juce::uint32) (int) props["quibEyeColour"], 0xffff4141u);
    // Clearing switches the override off and leaves the colour in place, so a reader has to look
    // at quibEyeOverride before using quibEyeColour.
    knob.clearEyeColour();
    EXPECT_FALSE ((bool) props["quibEyeOverride"]);
    EXPECT_EQ ((juce::uint32) (int) props["quibEyeColour"], 0xffff4141u);

    // The dial property of target knobs only.
    EXPECT_FALSE (props.contains ("quibDisallowedLfoRate"));
    struct Case { const char* id; int value; };
    // The values are the indexes of each LFO's own rate in the target list. They are not
    // consecutive, 12 and 13 but then 20 and 21, so they cannot be worked out by adding the LFO's
    // number to 12.
    for (const auto& c : { Case { "lfo1Target", 12 }, Case { "lfo2Target", 13 }, Case { "lfo3Target", 20 }, Case { "lfo4Target", 21 } })
    {
        DualModeKnob target (processor, c.id, "Target", "", "", "");
        EXPECT_EQ ((int) target.slider.getProperties()["quibDisallowedLfoRate"], c.value) << c.id;
    }
    DualModeKnob env (processor, "modEnvTarget", "Target", "", "", "");
    // An envelope has no rate entry in the list, so no target has to be ruled out for it.
    EXPECT_FALSE (env.slider.getProperties().contains ("quibDisallowedLfoRate"));
}

TEST_F (DualModeKnobTest, HoverOpacityReachesTheDial)
{
    KnobTest::ScopedPointer pointer;
    DualModeKnob knob (processor, "startPitch", "Start Pitch", "", "", "");
    // The first value applies while the pointer is elsewhere and the second while it is over the
    // dial.
    knob.setHoverOpacity (0.77f, 0.97f);
    EXPECT_FLOAT_EQ ((float) (double) knob.slider.getProperties()["quibVisualOpacity"], 0.77f);
    pointer.over = &knob.slider;
    // The same arguments again: the pointer is looked at during the call, so moving it changes
    // nothing until the setter runs once more.
    knob.setHoverOpacity (0.77f, 0.97f);
    EXPECT_FLOAT_EQ ((float) (double) knob.slider.getProperties()["quibVisualOpacity"], 0.97f);
}
