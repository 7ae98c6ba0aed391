// Skipped idle blocks: the chain's free-running parts move on as if the block had been
// rendered.
#include <gtest/gtest.h>

#include "Delay.h"
#include "EffectsTestSupport.h"

namespace
{
    void configureRunningParts (EffectsFixture& f, int autoModShape)
    {
        auto& s = f.snapshot;
        s.filterMix = 0.5f;
        s.filterCutoffAlt = true;
        s.filterResonanceAlt = true;
        s.filterDriveAlt = true;
        s.filterAutoModShape = autoModShape;
        s.filterAutoModRate = 3.7f;
        s.filterAutoModAmount = 0.6f;
        s.delayStereoMode = true;
        s.delayDjStereoAlt = true;
        s.delayWarbleL = 0.8f;
        s.delayWarbleR = 0.4f;
        s.delayTimeL = 0.3f;
        s.delayTimeR = 0.45f;
        s.reverbMix = 0.3f;
        s.reverbSizeAlt = true;
        s.reverbBend = -7.0f;
        f.targets[14] = 0.1f;
    }
}

TEST (EffectsIdle, AdvanceMatchesARenderedRun)
{
    for (int shape : { 0, 4 })
    {
        SCOPED_TRACE (shape);
        EffectsFixture rendered, skipped;
        configureRunningParts (rendered, shape);
        configureRunningParts (skipped, shape);

        // 2.5 s: the glides of the rendered run have long settled on their targets.
        const int block = 480, blocks = 250;
        const std::vector<float> silence ((size_t) (block * blocks), 0.0f);
        rendered.run (silence, silence);

        for (int b = 0; b < blocks; ++b)
            advanceEffectsIdle (skipped.snapshot, skipped.targets.data(), skipped.state, block, 48000.0, 120.0);

        EXPECT_NEAR (skipped.state.autoModPhase, rendered.state.autoModPhase, 1.0e-9);
        EXPECT_EQ (skipped.state.effectsRandomState, rendered.state.effectsRandomState);
        EXPECT_EQ (skipped.state.autoModHeld, rendered.state.autoModHeld);
        EXPECT_NEAR (skipped.state.warblePhaseL, rendered.state.warblePhaseL, 1.0e-9);
        EXPECT_NEAR (skipped.state.warblePhaseR, rendered.state.warblePhaseR, 1.0e-9);
        EXPECT_NEAR (skipped.state.bendPhase, rendered.state.bendPhase, 1.0e-9);

        // Set straight onto the targets at the new phases (a rendered glide lags a warbling target).
        const auto t = computeDelayTargets (skipped.snapshot, skipped.targets.data(), skipped.state, 48000.0, 120.0);
        EXPECT_EQ (skipped.state.delaySamplesL, t.samplesL);
        EXPECT_EQ (skipped.state.delaySamplesR, t.samplesR);
    }
}

TEST (EffectsIdle, InactivePartsStandStill)
{
    EffectsFixture f;
    configureRunningParts (f, 4);
    f.snapshot.filterMix = 0.0f;                // filter off: its auto-mod stands still
    f.snapshot.reverbMix = 0.0f;                // reverb off: no bend
    advanceEffectsIdle (f.snapshot, f.targets.data(), f.state, 48000, 48000.0, 120.0);

    EXPECT_EQ (f.state.autoModPhase, 0.0);
    EXPECT_EQ (f.state.effectsRandomState, 0x9e3779b9u);
    EXPECT_EQ (f.state.bendPhase, 0.0);
    EXPECT_NEAR (f.state.warblePhaseL, 0.71, 1.0e-12);
    EXPECT_NEAR (f.state.warblePhaseR, 0.08, 1.0e-12);  // 0.25 + 0.83, wrapped

    // "Reverb Mix" modulation alone can keep the bend running.
    f.targets[5] = 0.5f;
    advanceEffectsIdle (f.snapshot, f.targets.data(), f.state, 48000, 48000.0, 120.0);
    EXPECT_NEAR (f.state.bendPhase, 0.1 + 0.025 * 7.0, 1.0e-12);
}

//==============================================================================
// The whole idle cycle through the processor: a note, its tails, 3 s of measured silence,
// the tails cleared, skipped blocks, and a new note.
#include "QuiboltAudioProcessor.h"

#include <cmath>

namespace
{
    constexpr int cycleBlock = 480;

    void setParameter (QuiboltAudioProcessor& p, const char* id, float value)
    {
        auto* parameter = p.getParameterState().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void configureIdleCycle (QuiboltAudioProcessor& p)
    {
        p.switchMewlarkMode (true);
        const std::pair<const char*, float> values[] = {
            { "waveform", 0.0f }, { "dropTime", 0.3f }, { "dropSync", 0.0f }, { "releaseTime", 0.05f },
            { "filterType", 0.0f }, { "filterMix", 0.6f }, { "filterCutoff", 2000.0f },
            { "filterCutoffAlt", 1.0f }, { "filterResonanceAlt", 1.0f }, { "filterDriveAlt", 1.0f },
            { "filterAutoModAmount", 0.5f }, { "filterAutoModRate", 3.3f }, { "filterAutoModShape", 4.0f },
            { "delayStereoMode", 0.0f }, { "delayMix", 0.0f }, { "delayFeedback", 0.3f }, { "delaySync", 0.0f },
            { "delayDjStereoAlt", 1.0f }, { "delayWarbleL", 0.7f },
            { "reverbMix", 0.05f }, { "reverbRoom", 0.0f }, { "reverbSizeAlt", 1.0f }, { "reverbBend", 5.0f },
            { "lfo1Rate", 1.3f }, { "lfo1Sync", 0.0f }, { "lfo1Depth", 0.3f }, { "lfo1Target", 1.0f },
        };
        for (const auto& v : values)
            setParameter (p, v.first, v.second);
        p.prepareToPlay (48000.0, cycleBlock);
    }

    bool linesSilent (const EffectsState& e)
    {
        for (const auto* line : { &e.combLineL, &e.delayLineL, &e.delayLineR, &e.predelayLineL, &e.bendLineL, &e.bendLineR })
            for (float x : *line)
                if (x != 0.0f)
                    return false;
        return true;
    }
}

TEST (EffectsIdle, CycleClearsTailsOnceAndKeepsPhasesInStep)
{
    // The reference gets a note-off in every block: never quiet, so it never skips a block.
    QuiboltAudioProcessor skipping, reference;
    configureIdleCycle (skipping);
    configureIdleCycle (reference);

    juce::AudioBuffer<float> bufferA (2, cycleBlock), bufferB (2, cycleBlock);
    juce::MidiBuffer noteOn, noteOff, none;
    noteOn.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    noteOff.addEvent (juce::MidiMessage::noteOff (1, 60), 0);

    skipping.processBlock (bufferA, noteOn);
    reference.processBlock (bufferB, noteOn);
    EXPECT_FALSE (linesSilent (skipping.getEffectsState()));

    int blocksUntilIdle = -1;
    for (int b = 1; b < 1500 && blocksUntilIdle < 0; ++b)   // up to 15 s
    {
        skipping.processBlock (bufferA, none);
        reference.processBlock (bufferB, noteOff);
        if (skipping.areEffectsIdle())
            blocksUntilIdle = b;
    }

    // Idle once the measured silence reached 3 s; the tails were cleared at that moment.
    ASSERT_GT (blocksUntilIdle, 300);
    EXPECT_FALSE (reference.areEffectsIdle());
    EXPECT_TRUE (linesSilent (skipping.getEffectsState()));
    EXPECT_FALSE (skipping.getEffectsState().reverbParamsSent);

    // Skipped blocks: 2 s more, with the output exact zeros.
    for (int b = 0; b < 200; ++b)
    {
        skipping.processBlock (bufferA, none);
        reference.processBlock (bufferB, noteOff);
        ASSERT_EQ (bufferA.getMagnitude (0, cycleBlock), 0.0f);
    }

    EXPECT_TRUE (skipping.areEffectsIdle());
    const auto& a = skipping.getEffectsState();
    const auto& r = reference.getEffectsState();
    const auto& ma = skipping.getModulationState();
    const auto& mr = reference.getModulationState();
    EXPECT_NEAR (ma.lfoPhases[0], mr.lfoPhases[0], 1.0e-9);
    EXPECT_NEAR (a.warblePhaseL, r.warblePhaseL, 1.0e-9);
    EXPECT_NEAR (a.warblePhaseR, r.warblePhaseR, 1.0e-9);
    EXPECT_NEAR (a.bendPhase, r.bendPhase, 1.0e-9);
    EXPECT_NEAR (a.autoModPhase, r.autoModPhase, 1.0e-9);
    EXPECT_EQ (a.effectsRandomState, r.effectsRandomState);
    EXPECT_EQ (a.autoModHeld, r.autoModHeld);

    // The next note renders again, from clean effects: it sounds as the reference's does,
    // up to the reference's leftover tail far below -96 dB.
    skipping.processBlock (bufferA, noteOn);
    reference.processBlock (bufferB, noteOn);
    EXPECT_FALSE (skipping.areEffectsIdle());
    EXPECT_GT (bufferA.getMagnitude (0, cycleBlock), 0.01f);

    for (int b = 0; b < 20; ++b)
    {
        for (int i = 0; i < cycleBlock; ++i)
            ASSERT_NEAR (bufferA.getSample (0, i), bufferB.getSample (0, i), 1.0e-4f) << "block " << b << " sample " << i;
        skipping.processBlock (bufferA, none);
        reference.processBlock (bufferB, noteOff);
    }
}
