/*
 * Drives the processor block by block with MIDI, host tempo and stop requests, and compares the
 * output with values from formulas or from a second voice. Helpers look for silence, measure
 * pitch, or play the same drop outside the processor so that the gain and limiter stages can be
 * checked sample by sample. State that the output cannot show, such as the tail voice or a running
 * fade, is read through ProcessorTestAccess after a block. A processor carries its state from one
 * render to the next, so the lengths of earlier renders decide at which sample of a fade or drop a
 * later event falls.
 */
#include "EngineTestSupport.h"

#include "DropVoice.h"
#include "OutputLimiter.h"

#include <cmath>
#include <limits>
#include <optional>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    // Tests x[from, to) for exact zeros. The end is cut to the vector's size, and an empty range
    // counts as zero, so from has to lie inside the rendered length for the result to mean
    // anything.
    bool allZero (const std::vector<float>& x, size_t from = 0, size_t to = std::numeric_limits<size_t>::max())
    {
        to = std::min (to, x.size());
        for (size_t i = from; i < to; ++i)
            if (x[i] != 0.0f)
                return false;
        return true;
    }

    /** Frequency between the first and the last upward zero crossing of x[from, to). */
    double zeroCrossingFrequency (const std::vector<float>& x, size_t from, size_t to, double rate)
    {
        double first = -1.0, last = -1.0;
        // Starts at -1 because the first crossing only opens the measurement: three crossings
        // enclose two cycles.
        int cycles = -1;
        for (size_t i = from + 1; i < to; ++i)
        {
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                // Places the crossing between the two samples by a straight line. With -0.2 and
                // 0.6 the fraction is -0.2 / -0.8 = 0.25, a quarter of a sample after i - 1.
                const auto t = (double) (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);
                if (first < 0.0)
                    first = t;
                last = t;
                ++cycles;
            }
        }
        // Fewer than two crossings enclose no cycle, and the result is then 0 rather than a
        // division by zero.
        return cycles > 0 ? cycles * rate / (last - first) : 0.0;
    }

    /** A play head that reports a tempo and counts how often it is asked. */
    struct CountingPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            ++calls;
            // No position at all and a position without a tempo are separate answers of a host;
            // hasPosition and bpm let a test give either.
            if (! hasPosition)
                return {};
            PositionInfo info;
            if (bpm.has_value())
                info.setBpm (*bpm);
            return info;
        }

        // Mutable because getPosition is const and still has to count.
        mutable int calls = 0;
        bool hasPosition = true;
        std::optional<double> bpm = 133.0;
    };

    /** The test's own copy of the voice the processor plays, to know the limiter's input. */
    struct ReferenceVoice
    {
        // Captures the parameters at construction, so a test has to set them first. Changes made
        // later reach the processor but not this voice.
        ReferenceVoice (QuiboltAudioProcessor& p, int note, float velocity)
        {
            p.captureParameterSnapshot (snapshot);
            startDropVoice (voice, note, velocity, snapshot.waveform, false, 1);
        }

        // Has to be called once for each sample the processor renders, also for samples a test
        // does not compare. One call too few shifts the two voices against each other.
        float next (double rate) { return renderVoiceSample (voice, snapshot, targets, rate, nullptr); }

        ParameterSnapshot snapshot;
        DropVoice voice;
        // All zero, so the reference plays without modulation.
        float targets[numModulationTargets] {};
    };
}

TEST (BlockDriver, QuiboltIsExactlySilentWithoutANote)
{
    QuiboltAudioProcessor p;
    prepareSineDrop (p, 48000.0);

    juce::MidiBuffer ignored;
    // In MIDI a note-on with velocity 0 means note-off, so it must not start a voice.
    ignored.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), 10); // velocity 0
    ignored.addEvent (juce::MidiMessage::noteOff (1, 62), 20);
    ignored.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 30);
    ignored.addEvent (juce::MidiMessage::aftertouchChange (1, 60, 100), 40);
    ignored.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 50);

    const auto out = renderBlocks (p, 2, 512, 8, ignored);
    // Compared with exact zero, not with a tolerance: an idle processor may not leave even a tiny
    // residue.
    EXPECT_TRUE (allZero (out[0]) && allZero (out[1]));
    EXPECT_FALSE (ProcessorTestAccess::currentVoice (p).active);
}

TEST (BlockDriver, NoteOffDoesNotEndTheDrop)
{
    QuiboltAudioProcessor p;
    prepareSineDrop (p, 48000.0, 0.5f);

    auto midi = noteOnAt (0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 69), 100);
    // 60 blocks of 480 samples are 28800, which leaves 4800 samples after the end of the drop at
    // 24000.
    const auto out = renderBlocks (p, 2, 480, 60, midi); // 0.6 s

    EXPECT_FALSE (allZero (out[0], 20000, 23000)); // still sounding at 0.45 s
    EXPECT_TRUE (allZero (out[0], 24001));       // ended by itself after 0.5 s
}

TEST (BlockDriver, AllSoundOffAndAllNotesOffReleaseOnAnyChannel)
{
    struct Case { int controller; int channel; bool releases; };
    // Controllers 120 and 123 release the voice whatever their channel; 121 and 64 stand for
    // controllers that must leave it alone. The drop of 5 s is long enough not to end by itself in
    // the meantime.
    const Case cases[] = { { 120, 1, true }, { 123, 16, true }, { 123, 7, true }, { 121, 1, false }, { 64, 1, false } };

    for (const auto& c : cases)
    {
        QuiboltAudioProcessor p;
        prepareSineDrop (p, 48000.0, 5.0f);
        renderBlocks (p, 2, 512, 2, noteOnAt (0));

        juce::MidiBuffer cc;
        cc.addEvent (juce::MidiMessage::controllerEvent (c.channel, c.controller, 0), 100);
        const auto out = renderBlocks (p, 2, 512, 2, cc);

        // 12 ms at 48 kHz is 576 samples after the controller.
        EXPECT_EQ (allZero (out[0], 100 + 576), c.releases) << c.controller << " on channel " << c.channel;
        // Also holds for the releasing cases: the voice fades out and is not cut, so something
        // still sounds in the first 500 samples after the controller.
        EXPECT_FALSE (allZero (out[0], 100, 100 + 500));
        EXPECT_EQ (ProcessorTestAccess::currentVoice (p).active, ! c.releases);
    }
}

TEST (BlockDriver, NoteOnsOnOneSampleReplaceOneApartHandOver)
{
    {
        QuiboltAudioProcessor p;
        prepareSineDrop (p, 48000.0);
        auto midi = noteOnAt (10, 60);
        midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 127), 10);
        renderBlocks (p, 2, 64, 1, midi);
        // The first note has not produced a sample yet, so there is nothing to fade and it leaves
        // no tail.
        EXPECT_FALSE (ProcessorTestAccess::tailVoice (p).active);
        EXPECT_EQ (ProcessorTestAccess::currentVoice (p).note, 72);
    }
    {
        QuiboltAudioProcessor p;
        prepareSineDrop (p, 48000.0);
        auto midi = noteOnAt (10, 60);
        midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 127), 11);
        renderBlocks (p, 2, 64, 1, midi);
        const auto& tail = ProcessorTestAccess::tailVoice (p);
        // One sample later the first note has begun to sound. It moves to the tail slot and fades
        // there over 12 ms, 0.012 * 48000 = 576 samples, while the new note takes its place as
        // current voice.
        EXPECT_TRUE (tail.active);
        EXPECT_TRUE (tail.releasing);
        EXPECT_EQ (tail.note, 60);
        EXPECT_EQ (tail.releaseLength, 576);
        EXPECT_EQ (ProcessorTestAccess::currentVoice (p).note, 72);
    }
}

TEST (BlockDriver, ThirdQuickNoteFadesTheCutTailOver6ms)
{
    QuiboltAudioProcessor p;
    prepareSineDrop (p, 44100.0);
    auto midi = noteOnAt (0, 60);
    // The second note starts 100 samples before the third, much less than the 12 ms release, so
    // the tail slot is still occupied when the third note needs it.
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 127), 100);
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 127), 200);
    const auto out = renderBlocks (p, 2, 300, 1, midi);

    // The first note was cut at the third note-on; only the second one is still in the tail slot,
    // and the first one's last value fades over 6 ms (265 samples at 44.1 kHz).
    EXPECT_EQ (ProcessorTestAccess::tailVoice (p).note, 64);
    EXPECT_EQ (ProcessorTestAccess::currentVoice (p).note, 67);
    EXPECT_TRUE (ProcessorTestAccess::tailFadeActive (p));
    // 0.006 * 44100 is 264.6, which becomes 265.
    EXPECT_EQ (ProcessorTestAccess::tailFadeLength (p), 265);

    // Nothing steps at the cut: the first sample after it differs from the one before by
    // no more than one sample's worth of the three sines' movement.
    EXPECT_LT (std::abs (out[0][200] - out[0][199]), 0.1f);

    // The first block already held 100 samples of the fade; 200 more make 300, past its 265.
    renderBlocks (p, 2, 200, 1);
    EXPECT_FALSE (ProcessorTestAccess::tailFadeActive (p));
}

TEST (BlockDriver, TempoIsReadEvery20Milliseconds)
{
    QuiboltAudioProcessor p;
    CountingPlayHead head;
    p.setPlayHead (&head);
    // The interval is 0.02 * 48000 = 960 samples, exactly 15 blocks of 64, so the readings fall on
    // block starts without drift.
    p.prepareToPlay (48000.0, 64);

    std::vector<int> readingBlocks;
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (int block = 0; block < 31; ++block)
    {
        // The counter is compared around the call, so a block is listed once even if it asks more
        // than once.
        const auto before = head.calls;
        p.processBlock (buffer, midi);
        if (head.calls != before)
            readingBlocks.push_back (block);
    }
    EXPECT_EQ (readingBlocks, (std::vector<int> { 0, 15, 30 }));
    EXPECT_EQ (p.getHostBpm(), 133.0);
    // The processor keeps a plain pointer to the play head, and head is destroyed before p.
    // Clearing the pointer keeps it from outliving its object.
    p.setPlayHead (nullptr);
}

TEST (BlockDriver, TempoReadingIsCleanedAndClamped)
{
    struct Case { bool hasPosition; std::optional<double> bpm; double expected; };
    // Three outcomes: zero, negative and NaN tempos give 120, tempos out of range are clamped to
    // 20..400, and a missing tempo or position leaves the last good reading of 90 in place.
    const Case cases[] = { { true, 0.0, 120.0 }, { true, std::numeric_limits<double>::quiet_NaN(), 120.0 },
                           { true, -40.0, 120.0 }, { true, 600.0, 400.0 }, { true, 5.0, 20.0 },
                           { true, std::nullopt, 90.0 }, { false, 300.0, 90.0 } };

    for (const auto& c : cases)
    {
        QuiboltAudioProcessor p;
        CountingPlayHead head;
        p.setPlayHead (&head);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        // A first valid reading of 90 is stored, so the cases without a tempo can show that it is
        // kept and not replaced by the default of 120.
        head.bpm = 90.0;
        p.prepareToPlay (48000.0, 512);
        p.processBlock (buffer, midi);

        head.hasPosition = c.hasPosition;
        head.bpm = c.bpm;
        p.prepareToPlay (48000.0, 512); // reads again in the next block
        p.processBlock (buffer, midi);
        EXPECT_EQ (p.getHostBpm(), c.expected) << (c.bpm ? *c.bpm : -1.0);
        p.setPlayHead (nullptr);
    }
}

TEST (BlockDriver, DropSweepsFromTheStartToTheEndPitch)
{
    const double rate = 48000.0;
    QuiboltAudioProcessor p;
    prepareSineDrop (p, rate, 1.0f);
    ParameterSnapshot s;
    p.captureParameterSnapshot (s);
    // Read back from the snapshot because the formula needs the time the processor really uses,
    // which need not be exactly the 1.0 asked for.
    const double seconds = s.dropTimeSeconds;

    const auto out = renderBlocks (p, 2, 512, 100, noteOnAt (0, 69));

    // Linear in semitones from 0 to -12 over the drop: f(t) = 440 * 2^(-t / T).
    auto expectedMean = [&] (double t0, double t1)
    {
        const auto integral = [&] (double t) { return -440.0 * seconds / std::log (2.0) * std::pow (2.0, -t / seconds); };
        // Counting cycles over a window gives the average frequency, not the one at a single
        // moment, so the expected value is the integral of f divided by the window length. With T
        // = 1, the window 0.4 to 0.45 averages about 327.7 Hz.
        return (integral (t1) - integral (t0)) / (t1 - t0);
    };

    const struct { double from, to; } windows[] = { { 0.0, 0.02 }, { 0.4, 0.45 }, { 0.85, 0.89 } };
    for (const auto& w : windows)
    {
        const auto measured = zeroCrossingFrequency (out[0], (size_t) (w.from * rate), (size_t) (w.to * rate), rate);
        EXPECT_NEAR (measured, expectedMean (w.from, w.to), 0.005 * expectedMean (w.from, w.to)) << w.from;
    }
    // Over the first 10 ms the pitch falls by less than 2 Hz, so the start pitch can be compared
    // directly within 3 Hz.
    EXPECT_NEAR (zeroCrossingFrequency (out[0], 0, 480, rate), 440.0, 3.0);
    // The window has its middle at 0.9775 s, where the pitch is 440 * 2^-0.9775 = 220 * 2^0.0225,
    // about 223.5 Hz. It ends just before the drop does, so no silence is measured.
    EXPECT_NEAR (zeroCrossingFrequency (out[0], (size_t) (0.96 * rate), (size_t) (0.995 * rate), rate),
                 220.0 * std::pow (2.0, 0.0225), 2.0);
    EXPECT_TRUE (allZero (out[0], (size_t) (seconds * rate) + 1));
    EXPECT_EQ (out[0], out[1]);
}

TEST (BlockDriver, OutputGainChangeRampsOver30Milliseconds)
{
    const double rate = 48000.0;
    QuiboltAudioProcessor p;
    prepareSineDrop (p, rate, 5.0f);
    setParameter (p, "limiterMode", 2.0f);
    setParameter (p, "limiterAmount", 0.0f);
    // Preparing after the parameters are set makes their values the starting point, so that the
    // only ramp in the test is that of the later gain change.
    p.prepareToPlay (rate, 512);

    ReferenceVoice reference (p, 69, 0.5f);
    const auto startGain = (double) std::pow (10.0f, -7.5f * 0.05f);

    renderBlocks (p, 2, 512, 1, noteOnAt (0, 69, 64));
    // Keeps the reference in step with the 512 samples the processor has already played.
    for (int i = 0; i < 512; ++i)
        reference.next (rate);

    // Takes the gain from -7.5 dB, a factor of about 0.4217, to 0 dB, a factor of 1.
    setParameter (p, "outputGain", 0.0f);
    auto out = renderBlocks (p, 2, 512, 4);

    // Velocity 64/127 keeps the signal below the Soft Clip knee, so the output is voice x gain.
    const int rampSteps = 1440; // floor (0.03 * 48000)
    for (int n = 0; n < 2048; ++n)
    {
        // The reference was started at velocity 0.5, but the MIDI note carries 64 / 127, about
        // 0.5039. Dividing by 0.5 and multiplying by the real velocity corrects the level.
        const auto x = reference.next (rate) * (64.0 / 127.0) / 0.5;
        // The first sample after the change already moves by one step, hence n + 1: it is about
        // 0.4221, and sample 1439 reaches 1 exactly.
        const auto expectedGain = n < rampSteps ? startGain + (1.0 - startGain) * (n + 1) / rampSteps : 1.0;
        ASSERT_NEAR (out[0][(size_t) n], x * expectedGain, 2e-5) << n;
    }
}

TEST (BlockDriver, LimiterModeChangeCrossfadesOver10Milliseconds)
{
    const double rate = 44100.0;
    QuiboltAudioProcessor p;
    prepareSineDrop (p, rate, 5.0f);
    setParameter (p, "outputGain", 6.0f);   // drives the limiter
    setParameter (p, "limiterAmount", 0.0f);
    setParameter (p, "limiterMode", 2.0f);
    p.prepareToPlay (rate, 512);

    ReferenceVoice reference (p, 69, 1.0f);
    // About 1.995, so a full-level voice is well above the knee and the two modes give clearly
    // different outputs.
    const auto gain = std::pow (10.0f, 6.0f * 0.05f);

    renderBlocks (p, 2, 512, 1, noteOnAt (0, 69));
    for (int i = 0; i < 512; ++i)
        reference.next ((double) rate);

    setParameter (p, "limiterMode", 0.0f);
    const auto out = renderBlocks (p, 2, 512, 2);
    // 0.01 * 44100 = 441 samples.
    EXPECT_EQ (ProcessorTestAccess::limiterFadeLength (p), 441);

    // Transparent has to come in with a gain of 1, as if it had not heard the signal before. Soft
    // Clip leaves these gains alone, so both calls below can share them.
    LimiterGains gains { 1.0f, 1.0f };
    for (int n = 0; n < 1024; ++n)
    {
        const auto x = reference.next (rate) * gain;
        auto soft = x, softR = x;
        auto transparent = x, transparentR = x;
        float expected = 0.0f;
        if (n < 441)
        {
            // Both modes process the same unlimited input during the fade; neither gets the
            // other's output.
            applyLimiter (limiterSoftClip, 0.0f, (float) rate, soft, softR, gains);
            applyLimiter (limiterTransparent, 0.0f, (float) rate, transparent, transparentR, gains);
            // The weight runs from 0 at n = 0 to 1 at n = 440, so the first sample is still pure
            // Soft Clip and the last one of the fade is pure Transparent.
            expected = soft + (transparent - soft) * ((float) n / 440.0f);
        }
        else
        {
            // Carries on with the gains built up during the fade. Starting again from 1 here would
            // make the level jump.
            applyLimiter (limiterTransparent, 0.0f, (float) rate, transparent, transparentR, gains);
            expected = transparent;
        }
        ASSERT_NEAR (out[0][(size_t) n], expected, 1e-5) << n;
    }
}

TEST (BlockDriver, StopAllHoldsTheLastSampleAndFadesItOver10Milliseconds)
{
    const double rate = 44100.0;
    QuiboltAudioProcessor p;
    prepareSineDrop (p, rate, 5.0f);

    const auto before = renderBlocks (p, 2, 500, 1, noteOnAt (0, 69));
    const auto held = before[0].back();
    // The fade scales this value, so a sample close to zero would let the comparison below pass
    // with no fade at all.
    ASSERT_GT (std::abs (held), 0.01f);

    p.requestStopAll();
    const auto out = renderBlocks (p, 2, 512, 4);

    // 0.01 * 44100. The release of the voice behind the mute is longer, 12 ms, which is why the
    // mute ends later than the fade.
    const int length = 441;
    for (int n = 0; n < length - 1; ++n)
    {
        // q simplifies to n / 441, so the factor is 1 at n = 0 and about 0.502 at n = 220. The
        // fade starts at the held value itself, without a step.
        const auto q = 1.0 - (double) (length - n) / length;
        ASSERT_NEAR (out[0][(size_t) n], held * (0.5 * std::cos (pi * q) + 0.5), 1e-6) << n;
        ASSERT_EQ (out[0][(size_t) n], out[1][(size_t) n]);
    }
    // The last step of the fade is exactly zero, so silence begins at sample 440, not 441.
    EXPECT_TRUE (allZero (out[0], length - 1));
    EXPECT_TRUE (allZero (out[1], length - 1));
    EXPECT_FALSE (ProcessorTestAccess::stopMuteActive (p)); // ended once the release was over
    EXPECT_FALSE (ProcessorTestAccess::currentVoice (p).active);
}

TEST (BlockDriver, ANoteInsideTheStopFadeEndsItAndQuietBlocksReturn)
{
    const double rate = 48000.0;
    QuiboltAudioProcessor p;
    prepareSineDrop (p, rate, 0.05f);
    renderBlocks (p, 2, 256, 1, noteOnAt (0));
    p.requestStopAll();
    renderBlocks (p, 2, 100, 1);                       // inside the 480-sample fade
    const auto during = renderBlocks (p, 2, 256, 1, noteOnAt (0, 72));
    EXPECT_FALSE (ProcessorTestAccess::stopMuteActive (p));
    // A leftover count would add the old held sample again or keep later blocks from being silent.
    EXPECT_EQ (ProcessorTestAccess::stopFadeRemaining (p), 0); // the fade does not hang on
    EXPECT_FALSE (allZero (during[0]));                // the new note sounds at once

    // Together with the block above this makes 5376 samples since the note, well past the 2400 of
    // the drop.
    renderBlocks (p, 2, 512, 10);                      // the 50 ms drop ends
    EXPECT_FALSE (ProcessorTestAccess::currentVoice (p).active);
    const auto later = renderBlocks (p, 2, 512, 2);
    EXPECT_TRUE (allZero (later[0]));
}

TEST (BlockDriver, MonoAndWideBuses)
{
    const double rate = 48000.0;
    auto render = [rate] (int channels)
    {
        QuiboltAudioProcessor p;
        prepareSineDrop (p, rate);
        setParameter (p, "outputGain", 6.0f); // the limiter is engaged
        setParameter (p, "limiterMode", 1.0f);
        p.prepareToPlay (rate, 512);
        return renderBlocks (p, channels, 512, 8, noteOnAt (3));
    };

    const auto stereo = render (2);
    const auto mono = render (1);
    const auto wide = render (4);

    // The limiter sees the same signal on both inputs, so mono equals the stereo left channel.
    EXPECT_EQ (mono[0], stereo[0]);
    // Outputs beyond the second repeat the left channel.
    EXPECT_EQ (wide[0], stereo[0]);
    EXPECT_EQ (wide[1], stereo[1]);
    EXPECT_EQ (wide[2], stereo[0]);
    EXPECT_EQ (wide[3], stereo[0]);
    EXPECT_FALSE (allZero (stereo[0]));
}

TEST (BlockDriver, PrepareKeepsAPostedStop)
{
    QuiboltAudioProcessor p;
    prepareSineDrop (p, 48000.0);
    renderBlocks (p, 2, 512, 1, noteOnAt (0));
    p.requestStopAll();
    // Preparation sits between the request and the block that would act on it. Resetting the
    // request here would lose the stop.
    p.prepareToPlay (48000.0, 512);
    EXPECT_TRUE (ProcessorTestAccess::stopRequested (p));
    // This block takes the request, which clears it and starts the mute. 64 samples are too few
    // for the mute to be over again.
    renderBlocks (p, 2, 64, 1);
    EXPECT_FALSE (ProcessorTestAccess::stopRequested (p));
    EXPECT_TRUE (ProcessorTestAccess::stopMuteActive (p));
}

TEST (BlockDriver, PreparationFloorsTheRate)
{
    QuiboltAudioProcessor p;
    p.prepareToPlay (4000.0, 512);
    EXPECT_EQ (p.getCurrentSampleRate(), 8000.0);
    // NaN makes every ordered comparison false, so the floor must be written such that a failed
    // comparison ends in 8000 and not in the input.
    p.prepareToPlay (std::numeric_limits<double>::quiet_NaN(), 512);
    EXPECT_EQ (p.getCurrentSampleRate(), 8000.0);
    p.prepareToPlay (96000.0, 512);
    EXPECT_EQ (p.getCurrentSampleRate(), 96000.0);
}

TEST (BlockDriver, AStoredWaveformPlaysWhatItsEditionAllows)
{
    // The voice takes its waveform from the parameter at the note-on: in the base edition a
    // stored cat waveform (10..29) plays the last oscillator shape, "Harmonic 3".
    const auto play = [] (bool mewlark, float waveform)
    {
        QuiboltAudioProcessor p;
        if (mewlark)
            p.switchMewlarkMode (true);
        prepareSineDrop (p, 48000.0);
        // Set after prepareSineDrop, so that this value and not the helper's setup is what the
        // note-on reads.
        setParameter (p, "waveform", waveform);
        return renderBlocks (p, 2, 512, 40, noteOnAt (0, 60))[0];
    };

    struct Case { bool mewlark; float stored; float reference; bool same; };
    const Case cases[] = {
        { false, 12.0f, 9.0f, true },
        { false, 29.0f, 9.0f, true },
        { false, 8.0f, 9.0f, false },
        { true, 12.0f, 9.0f, false },   // the Mewlark edition plays the cat row
    };

    for (const auto& c : cases)
    {
        const auto stored = play (c.mewlark, c.stored);
        // Two silent renders would also be equal, so equality only counts once sound is certain.
        EXPECT_FALSE (allZero (stored));
        // Exact comparison works because each play starts from a new processor and gets the same
        // note at the same sample.
        EXPECT_EQ (stored == play (c.mewlark, c.reference), c.same)
            << (c.mewlark ? "Mewlark" : "base") << " edition, waveform " << c.stored;
    }
}

TEST (BlockDriver, ChangingTheWaveformDuringADropChangesOnlyTheNextNote)
{
    struct Case { bool mewlark; float first; float second; };
    const Case cases[] = { { false, 0.0f, 2.0f }, { true, 10.0f, 15.0f }, { true, 3.0f, 11.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.mewlark ? "Mewlark" : "base") << ": " << c.first << " to " << c.second);
        // Both get the same calls except for the waveform change, so any difference in their
        // output comes from that change.
        QuiboltAudioProcessor changed, steady;
        for (auto* p : { &changed, &steady })
        {
            if (c.mewlark)
                p->switchMewlarkMode (true);
            prepareSineDrop (*p, 48000.0, 2.0f);
            setParameter (*p, "waveform", c.first);
        }

        EXPECT_EQ (renderBlocks (changed, 2, 512, 8, noteOnAt (0, 60)), renderBlocks (steady, 2, 512, 8, noteOnAt (0, 60)));

        // The drop that sounds keeps its waveform to its end.
        setParameter (changed, "waveform", c.second);
        // With the 8 blocks before, this reaches sample 24576 of a drop of about 96000, so the
        // voice is still in mid-drop.
        const auto during = renderBlocks (changed, 2, 512, 40);
        EXPECT_FALSE (allZero (during[0]));
        EXPECT_EQ (during, renderBlocks (steady, 2, 512, 40));

        // The next note takes the new one.
        EXPECT_NE (renderBlocks (changed, 2, 512, 8, noteOnAt (0, 60)), renderBlocks (steady, 2, 512, 8, noteOnAt (0, 60)));
        EXPECT_EQ (ProcessorTestAccess::currentVoice (changed).waveform, (int) c.second);
        // The tail has long finished its 576-sample release after 8 blocks, but its slot still
        // holds the values of the note that was replaced.
        EXPECT_EQ (ProcessorTestAccess::tailVoice (changed).waveform, (int) c.first);
    }
}
