// The DELAY page's compact and left/right layouts: the toggles, the values carried across,
// the transition's schedule and the knobs' places along it.
#include "EditorKnobLook.h"
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"
#include "QuibPalette.h"

namespace
{
    using A = EditorTestAccess;
    using Fixture = EditorFixture;
    using Eyes = DelayTransitionTick::Eyes;
    using R = juce::Rectangle<int>;

    /** Counts the host notifications of one parameter. */
    struct ParameterWrites : private juce::AudioProcessorParameter::Listener
    {
        // Looks the parameter up by id and dereferences the result at once, so the id must exist
        // in the processor's parameter state.
        ParameterWrites (QuiboltAudioProcessor& p, const char* id) : parameter (*p.getParameterState().getParameter (id))
        {
            parameter.addListener (this);
        }
        // Unregisters through the stored reference, so this object has to be destroyed before the
        // processor that owns the parameter.
        ~ParameterWrites() override { parameter.removeListener (this); }

        int gestures = 0;

    private:
        juce::AudioProcessorParameter& parameter;
        void parameterValueChanged (int, float) override {}
        // Counts only the start of a gesture, so one begin and end pair is one write however many
        // value changes lie between them.
        void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }
    };

    /** Ticks until the transition ends (at most `limit` ticks); the ticks it took. */
    int tickUntilSettled (Fixture& f, int limit = 400)
    {
        int ticks = 0;
        // The limit keeps a transition that never ends from hanging the test. The longest one
        // takes 331 ticks, so a result of 400 means it did not settle, and the exact counts in the
        // tests then fail.
        while (A::delayStereoTransitionActive (f.e()) && ticks < limit)
        {
            f.tick();
            ++ticks;
        }
        return ticks;
    }

    // Uses Mewlark, since a change of the delay mode starts no transition in Quibolt.
    Fixture onDelayPage()
    {
        Fixture f (TestEdition::mewlark);
        f.e().setPage (EditorPage::delay);
        return f;
    }
}

TEST (EditorDelayStereo, ToStereoCopiesTheCompactValuesAndBackAveragesTheSides)
{
    auto f = onDelayPage();
    // The last column is the mean of the two before it: for the feedback (0.1 + 0.6) / 2 = 0.35,
    // for the filter (-0.6 + 0.4) / 2 = -0.1.
    const struct { const char* compact; const char* left; const char* right; float value, leftAfter, rightAfter, averaged; } pairs[] {
        { "delayTime", "delayTimeL", "delayTimeR", 0.3f, 0.2f, 0.4f, 0.3f },
        { "delayMix", "delayMixL", "delayMixR", 0.4f, 0.2f, 0.4f, 0.3f },
        { "delayFeedback", "delayFeedbackL", "delayFeedbackR", 0.5f, 0.1f, 0.6f, 0.35f },
        { "delayDjFilter", "delayDjFilterL", "delayDjFilterR", -0.2f, -0.6f, 0.4f, -0.1f },
    };
    for (const auto& p : pairs)
    {
        setParameter (*f.processor, p.compact, p.value);
        // The sides start away from the compact value, so the copy is visible: delayTimeL starts
        // at 0.18 and delayTimeR at 0.36, and both must become 0.3.
        setParameter (*f.processor, p.left, 0.9f * p.leftAfter);
        setParameter (*f.processor, p.right, 0.9f * p.rightAfter);
    }

    // Both sides take the compact values before anything moves; the mode waits for the end.
    A::knob (f.e(), 14).toggleAltMode();
    for (const auto& p : pairs)
    {
        EXPECT_NEAR (f.value (p.left), p.value, 1.0e-3f) << p.left;
        EXPECT_NEAR (f.value (p.right), p.value, 1.0e-3f) << p.right;
    }
    EXPECT_FLOAT_EQ (A::delayStereoMix (f.e()), 0.0f);
    EXPECT_FLOAT_EQ (f.value ("delayStereoMode"), 0.0f);
    EXPECT_TRUE (A::delayStereoTransitionActive (f.e()));
    // Seven ticks pass before the knobs move, then thirty steps of 1/30 take the mix from 0 to 1.
    // The mode parameter is written on the last of these 37 ticks.
    EXPECT_EQ (tickUntilSettled (f), 37);
    EXPECT_FLOAT_EQ (f.value ("delayStereoMode"), 1.0f);
    EXPECT_FLOAT_EQ (A::delayStereoMix (f.e()), 1.0f);

    // Back: the sides fold into their average when the knobs have collapsed.
    for (const auto& p : pairs)
    {
        // After the copy both sides equal the compact value, and their average would tell nothing.
        // Different sides make the fold measurable.
        setParameter (*f.processor, p.left, p.leftAfter);
        setParameter (*f.processor, p.right, p.rightAfter);
    }
    A::knob (f.e(), 14).toggleAltMode();
    // Stops one tick short of the fold. The way back has no waiting ticks, so after 29 ticks 1/30
    // of the mix is left and neither the mode nor the compact values may have changed.
    for (int t = 0; t < 29; ++t)
        f.tick();
    EXPECT_FLOAT_EQ (f.value ("delayStereoMode"), 1.0f);
    EXPECT_NEAR (f.value ("delayMix"), 0.4f, 1.0e-3f) << "folded before the knobs met";
    // The thirtieth tick brings the mix to 0, and the averages and mode 0 are written together.
    f.tick();
    EXPECT_FLOAT_EQ (f.value ("delayStereoMode"), 0.0f);
    for (const auto& p : pairs)
        EXPECT_NEAR (f.value (p.compact), p.averaged, 1.0e-3f) << p.compact;

    // The eyes blink on until tick 330, and the transition is over after the 331st.
    EXPECT_EQ (tickUntilSettled (f), 301);
    // The blinking works by overriding the eye colour. The override must be gone at the end, or
    // the knobs would keep the last colour shown.
    EXPECT_FALSE (knobEyeOverridden (A::knob (f.e(), 12)));
    EXPECT_FALSE (knobEyeOverridden (A::knob (f.e(), 23)));
    // The side knobs' outlines redden on the way to mono, so the end has to restore the accent for
    // the next time they appear.
    EXPECT_EQ (knobColourLook (A::knob (f.e(), 16), KnobProperties::outlineColour, {}), QuibPalette::accentColour);
}

// Only a toggle on a knob carries values across. When the parameter itself changes, the editor
// just follows it, and the three mix values stay as they were set.
TEST (EditorDelayStereo, AModeChangedOutsideAnimatesAndCopiesNothing)
{
    auto f = onDelayPage();
    setParameter (*f.processor, "delayMix", 0.7f);
    setParameter (*f.processor, "delayMixL", 0.1f);
    setParameter (*f.processor, "delayMixR", 0.2f);

    // The second round starts from the stereo state the first one leaves, so both directions are
    // covered in this order.
    for (float mode : { 1.0f, 0.0f })
    {
        setParameter (*f.processor, "delayStereoMode", mode);
        // The editor notices the changed parameter on its tick, not at the moment it is set.
        f.tick();
        EXPECT_TRUE (A::delayStereoTransitionActive (f.e())) << mode;
        EXPECT_EQ (A::delayTransitionToStereo (f.e()), mode > 0.5f);
        tickUntilSettled (f);
        EXPECT_FLOAT_EQ (A::delayStereoMix (f.e()), mode);
        EXPECT_FLOAT_EQ (f.value ("delayStereoMode"), mode);
        // On the way back to mono a fold would have given (0.1 + 0.2) / 2 = 0.15, so 0.7 shows
        // that none took place.
        EXPECT_NEAR (f.value ("delayMix"), 0.7f, 1.0e-3f);
        EXPECT_NEAR (f.value ("delayMixL"), 0.1f, 1.0e-3f);
        EXPECT_NEAR (f.value ("delayMixR"), 0.2f, 1.0e-3f);
    }

    // At rest a tick lays nothing out.
    A::knob (f.e(), 12).setBounds (1, 2, 3, 4);
    f.tick();
    // The odd bounds survive, so a resting tick does not put the knob back in its place.
    EXPECT_EQ (A::knob (f.e(), 12).getBounds(), R (1, 2, 3, 4));
}

TEST (EditorDelayStereo, NormalOnTheMixSidesGoesBackToMono)
{
    for (int knob : { 18, 19 })
    {
        auto f = onDelayPage();
        setParameter (*f.processor, "delayStereoMode", 1.0f);
        f.tick();
        tickUntilSettled (f);
        // The rest only makes sense once stereo is reached, which also has to show as the
        // alternate mode of knob 14.
        ASSERT_TRUE (A::knob (f.e(), 14).altMode);

        A::knob (f.e(), knob).toggleAltMode();
        EXPECT_TRUE (A::delayStereoTransitionActive (f.e())) << knob;
        EXPECT_FALSE (A::delayTransitionToStereo (f.e()));
        // Both sides and knob 14 drop their alternate mode at once, although the knobs have only
        // begun to travel.
        EXPECT_FALSE (A::knob (f.e(), 18).altMode);
        EXPECT_FALSE (A::knob (f.e(), 19).altMode);
        EXPECT_FALSE (A::knob (f.e(), 14).altMode);
        EXPECT_FLOAT_EQ (A::delayStereoState (f.e()), 0.0f);
    }

    // Switching their alternate off again starts nothing.
    auto f = onDelayPage();
    // Sets the field directly, without going through a toggle, so that the toggle below is one
    // that switches the alternate mode off.
    A::knob (f.e(), 18).altMode = true;
    A::knob (f.e(), 18).toggleAltMode();
    EXPECT_FALSE (A::delayStereoTransitionActive (f.e()));
}

TEST (EditorDelayStereo, SidePairsShowTheSameWithOneFlagWrite)
{
    // The toggled knob is the lower number in two rows and the higher in the other, so the
    // mirroring is tested in both directions.
    const struct { int toggled, partner; const char* flag; } pairs[] {
        { 16, 17, "delayTimeStereoAlt" }, { 21, 20, "delayFeedbackStereoAlt" }, { 22, 23, "delayDjStereoAlt" },
    };
    for (const auto& p : pairs)
    {
        auto f = onDelayPage();
        for (int round = 0; round < 2; ++round)
        {
            // Taken before the toggle, because it is the state the toggle should lead to. The two
            // rounds go on and then off again.
            const bool on = ! A::knob (f.e(), p.toggled).altMode;
            // A new counter for each round, so the expected count is 1 both times and not a
            // running total.
            ParameterWrites writes (*f.processor, p.flag);
            A::knob (f.e(), p.toggled).toggleAltMode();
            EXPECT_EQ (A::knob (f.e(), p.toggled).altMode, on) << p.toggled;
            EXPECT_EQ (A::knob (f.e(), p.partner).altMode, on) << p.partner;
            EXPECT_EQ (A::knob (f.e(), p.partner).getDisplayedParameterId(),
                       on ? A::knob (f.e(), p.partner).altParameterId : A::knob (f.e(), p.partner).mainParameterId);
            // The partner follows without writing the shared flag itself. A second gesture would
            // mean that the mirrored change had been sent to the host again.
            EXPECT_EQ (writes.gestures, 1) << p.flag;
            EXPECT_FLOAT_EQ (f.value (p.flag), on ? 1.0f : 0.0f);
        }
    }
}

TEST (EditorDelayStereo, AToggleMidwayTurnsBackFromTheCurrentMix)
{
    auto f = onDelayPage();
    A::knob (f.e(), 14).toggleAltMode();
    // Twenty ticks are seven of waiting and thirteen of movement, which gives a mix of 13/30,
    // about 0.433.
    for (int t = 0; t < 20; ++t)
        f.tick();
    const float midway = A::delayStereoMix (f.e());
    EXPECT_NEAR (midway, 13.0f / 30.0f, 1.0e-5f);

    A::knob (f.e(), 14).toggleAltMode();
    // The turn restarts the tick count but keeps the mix, so the knobs go back from where they are
    // without a jump.
    EXPECT_EQ (A::delayTransitionTicks (f.e()), 0);
    f.tick();
    EXPECT_NEAR (A::delayStereoMix (f.e()), midway - 1.0f / 30.0f, 1.0e-5f);
    // The whole way back still lasts 331 ticks, one of them taken above, although the mix reaches
    // 0 after about thirteen: the blinking runs on the tick count, not on the distance left.
    EXPECT_EQ (tickUntilSettled (f), 330);
    EXPECT_FLOAT_EQ (A::delayStereoMix (f.e()), 0.0f);
    // The turn came before tick 37, so the mode had not been written as 1.
    EXPECT_FLOAT_EQ (f.value ("delayStereoMode"), 0.0f);
}

TEST (EditorDelayStereo, ScheduleOfBothDirections)
{
    // To stereo: blue eyes on ticks 1-3, 8-11 and 16-17; the mix moves from tick 8 and the
    // mode is written on tick 37.
    float mix = 0.0f;
    for (int t = 1; t <= 37; ++t)
    {
        // The function is given the mix and returns the next one, so the loop feeds its result
        // back in as the editor's ticks would.
        const auto tick = computeDelayTransitionTick (true, t, mix, false);
        const bool blue = (t >= 1 && t <= 3) || (t >= 8 && t <= 11) || (t >= 16 && t <= 17);
        SCOPED_TRACE (t);
        EXPECT_EQ (tick.eyes, blue ? Eyes::lit : Eyes::cleared);
        if (blue)
        {
            EXPECT_EQ (tick.eyeColour, QuibPalette::alternateEyeColour);
        }
        // Tick 8 gives 1/30 and tick 37 gives 30/30. The upper limit keeps the expected value at
        // 1.
        EXPECT_NEAR (tick.mix, t < 8 ? 0.0f : juce::jmin (1.0f, (float) (t - 7) / 30.0f), 1.0e-5f);
        EXPECT_EQ (tick.writeStereo, t == 37);
        EXPECT_EQ (tick.finished, t == 37);
        EXPECT_FALSE (tick.foldSides);
        EXPECT_FALSE (tick.sideOutline.has_value());
        mix = tick.mix;
    }

    // To mono: the sides redden as they collapse over 30 ticks, fold once, then the eyes
    // alternate red and blue every ten ticks until tick 330.
    mix = 1.0f;
    bool modeOn = true;
    for (int t = 1; t <= 331; ++t)
    {
        const auto tick = computeDelayTransitionTick (false, t, mix, modeOn);
        SCOPED_TRACE (t);
        ASSERT_TRUE (tick.sideOutline.has_value());
        // Uses the mix from before this tick, since it is updated only at the end of the loop. The
        // colour is therefore one step behind: the plain accent on tick 1, and full red from tick
        // 31.
        EXPECT_EQ (*tick.sideOutline, QuibPalette::accentColour.interpolatedWith (DelayStereo::eyeRed, 1.0f - mix));
        EXPECT_NEAR (tick.mix, juce::jmax (0.0f, 1.0f - (float) t / 30.0f), 1.0e-5f);
        EXPECT_EQ (tick.foldSides, t == 30);
        EXPECT_FALSE (tick.writeStereo);
        EXPECT_EQ (tick.finished, t == 331);
        // The eyes are left alone during the collapse, lit from the fold on tick 30 to tick 330,
        // and cleared on the last tick.
        const auto eyes = t < 30 ? Eyes::unchanged : t <= 330 ? Eyes::lit : Eyes::cleared;
        EXPECT_EQ (tick.eyes, eyes);
        if (eyes == Eyes::lit)
        {
            // Whole tens decide the colour: 30 to 39 give 3, which is odd and red, 40 to 49 give 4
            // and blue, and tick 330 is red again.
            EXPECT_EQ (tick.eyeColour, (t / 10) % 2 == 1 ? DelayStereo::eyeRed : QuibPalette::alternateEyeColour);
        }
        mix = tick.mix;
        modeOn = modeOn && ! tick.foldSides; // the fold writes the mode 0
    }
}

TEST (EditorDelayStereo, KnobsTravelBetweenHomeAndTheMeetingPoints)
{
    // Knobs 12, 14, 16 and 19 of the twelve (index = knob - 12).
    const struct { int w, h; float mix; int knob; R bounds; float scale; bool visible; } cases[] {
        { 705, 354, 0.0f, 12, R (102, 40, 108, 132), 1.0f, true },
        { 705, 354, 0.0f, 16, R (281, 42, 72, 112), 0.0f, false },
        { 705, 354, 0.5f, 12, R (183, 36, 108, 132), 0.5f, true },
        { 705, 354, 0.5f, 16, R (183, 47, 72, 112), 0.5f, true },
        { 705, 354, 1.0f, 14, R (334, 32, 108, 132), 0.0f, false },
        { 705, 354, 1.0f, 16, R (84, 51, 72, 112), 1.0f, true },
        { 1410, 708, 0.5f, 12, R (365, 73, 216, 264), 0.5f, true },
        { 1410, 708, 0.5f, 19, R (904, 93, 144, 225), 0.5f, true },
        { 1410, 708, 1.0f, 19, R (1104, 102, 144, 225), 1.0f, true },
    };
    for (const auto& c : cases)
    {
        // The layout holds twelve entries for knobs 12 to 23, so the knob number less 12 is the
        // index. The last argument says whether the DELAY page is showing.
        const auto p = computeDelayKnobLayout (c.w, c.h, c.mix, true)[(size_t) (c.knob - 12)];
        SCOPED_TRACE (juce::String (c.w) + " mix " + juce::String (c.mix) + " knob " + juce::String (c.knob));
        EXPECT_EQ (p.bounds, c.bounds);
        // In these rows the scale of knobs 12 and 14 is 1 - mix and that of 16 and 19 is the mix
        // itself, so one set shrinks as the other grows, and a knob at scale 0 is hidden.
        EXPECT_FLOAT_EQ (p.visualScale, c.scale);
        EXPECT_EQ (p.visible, c.visible);
    }

    // Midway all twelve show, and only on the DELAY page; at rest each set sits at home.
    for (int w : { 705, 1410 })
    {
        const int h = w == 705 ? 354 : 708;
        const auto home = computeEditorLayout (w, h, true, 1.0f);
        for (const auto& p : computeDelayKnobLayout (w, h, 0.5f, true))
            EXPECT_TRUE (p.visible);
        for (const auto& p : computeDelayKnobLayout (w, h, 0.5f, false))
            EXPECT_FALSE (p.visible);
        for (float mix : { 0.0f, 1.0f })
        {
            // Only visible knobs are compared with their home places. The hidden set rests
            // elsewhere: knob 16 is at x 281 while hidden at mix 0 and at x 84 when it is home at
            // mix 1.
            const auto placed = computeDelayKnobLayout (w, h, mix, true);
            for (int k = 12; k <= 23; ++k)
                if (placed[(size_t) (k - 12)].visible)
                {
                    EXPECT_EQ (placed[(size_t) (k - 12)].bounds, home.knobs[(size_t) k]) << w << " knob " << k;
                }
        }
    }

    // The editor applies it on the page.
    auto f = onDelayPage();
    // The accessor returns a reference, so this sets the mix without a transition. Setting the
    // page again is what makes the editor lay the knobs out for it.
    A::delayStereoMix (f.e()) = 0.5f;
    f.e().setPage (EditorPage::delay);
    const auto placed = computeDelayKnobLayout (f.e().getWidth(), f.e().getHeight(), 0.5f, true);
    for (int k = 12; k <= 23; ++k)
    {
        EXPECT_TRUE (A::knob (f.e(), k).isVisible()) << k;
        EXPECT_EQ (A::knob (f.e(), k).getBounds(), placed[(size_t) (k - 12)].bounds) << k;
        EXPECT_DOUBLE_EQ (knobLook (A::knob (f.e(), k), KnobProperties::visualScale), 0.5) << k;
    }
}

TEST (EditorDelayStereo, ATransitionRunningWhenQuiboltComesFinishes)
{
    auto f = onDelayPage();
    A::knob (f.e(), 14).toggleAltMode();
    f.tick();
    // Leaving Mewlark also leaves the DELAY page, so the remaining ticks run while none of these
    // knobs is on show.
    f.e().setMewlarkMode (false);
    ASSERT_EQ (f.e().getCurrentPage(), EditorPage::main);

    // One tick was spent before the switch, and 36 more complete the usual 37, so leaving neither
    // stops nor restarts the schedule.
    EXPECT_EQ (tickUntilSettled (f), 36);
    EXPECT_FLOAT_EQ (A::delayStereoMix (f.e()), 1.0f);
    EXPECT_FLOAT_EQ (f.value ("delayStereoMode"), 1.0f);
    // Reaching the end of the transition must not make the stereo knobs appear on the main page.
    for (int k = 12; k <= 23; ++k)
        EXPECT_FALSE (A::knob (f.e(), k).isVisible()) << k;

    // In Quibolt a mode change waits for Mewlark.
    setParameter (*f.processor, "delayStereoMode", 0.0f);
    f.tick();
    EXPECT_FALSE (A::delayStereoTransitionActive (f.e()));
}
