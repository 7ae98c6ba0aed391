/*
 * Checks how the pitch, curve, drop-time and output modulation targets change the sound, comparing
 * rendered samples with values worked out from formulas here. The voice tests bypass the
 * modulation tick: they fill a target array by hand, pass it to renderVoiceSample and read the
 * phase and drop progress left in the voice. sineDrop supplies the shared patch and expectedStep
 * recomputes its pitch independently. The output test runs a complete processor instead, with an
 * LFO feeding the target.
 */
#include <gtest/gtest.h>

#include "DropVoice.h"
#include "ModulationState.h"
#include "ParameterSnapshot.h"
#include "QuiboltAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Where the voice and the output stage take their modulation targets.

namespace
{
    ParameterSnapshot sineDrop (bool mewlark)
    {
        ParameterSnapshot s;
        s.mewlarkModeEnabled = mewlark;
        s.waveform = 0;
        s.startPitch = 0.0f;
        s.endPitch = -24.0f;
        s.dropTimeSeconds = 2.0f;
        s.dropShape = 0;   // Exponential (Down): weight p^q
        s.curve = 0.2f;
        // curveExponent has to agree with curve, because expectedStep derives its exponent from
        // the curve value: 2^(2.5 x 0.2) = 2^0.5, about 1.414.
        s.curveExponent = std::exp2 (2.5f * 0.2f);
        return s;
    }

    /** The phase step of one sample of a sine voice at a given drop progress. */
    double phaseStep (const ParameterSnapshot& s, const float* targets, double progress)
    {
        DropVoice voice;
        // Note 69 is the A at 440 Hz, the base frequency in expectedStep. Progress and phase are
        // set after the start call so that they replace its initial values. From phase 0, the
        // phase after one sample is the step itself, about 0.0092 at 440 Hz.
        startDropVoice (voice, 69, 1.0f, 0, s.mewlarkModeEnabled, 1u);
        voice.dropProgress = progress;
        voice.phase = 0.0;
        renderVoiceSample (voice, s, targets, 48000.0, nullptr);
        return voice.phase;
    }

    double expectedStep (float startPitch, float endPitch, double progress, float curve)
    {
        // For curve 0.2 at progress 0.5 the exponent is 1.414 and the weight 0.375, so a drop from
        // 0 to -24 stands near -9 semitones: about 262 Hz, or 0.00545 cycles per sample.
        const auto q = std::max (std::exp2 (2.5 * std::clamp ((double) curve, -1.0, 1.0)), 0.08);
        const auto semitones = startPitch + (endPitch - startPitch) * std::pow (progress, q);
        return 440.0 * std::exp2 (semitones / 12.0) / 48000.0;
    }
}

TEST (ModulationTargets, PitchAndCurveMoveTheVoicesPitch)
{
    // effectiveCurve is worked out by hand as 0.2 plus the target, held to -1..1: 0.5 gives 0.7,
    // while 1.0 gives 1.2 and is held at 1.
    struct Case { const char* name; bool mewlark; float pitch; float curve; double progress; double semitoneOffset;
                  float effectiveCurve; };
    const Case cases[] = {
        { "no modulation", true, 0.0f, 0.0f, 0.5, 0.0, 0.2f },
        { "Pitch +0.5: six semitones up", true, 0.5f, 0.0f, 0.5, 6.0, 0.2f },
        { "Pitch -1: an octave down", true, -1.0f, 0.0f, 0.0, -12.0, 0.2f },
        { "Curve +0.5", true, 0.0f, 0.5f, 0.5, 0.0, 0.7f },
        { "Curve clamped at 1", true, 0.0f, 1.0f, 0.3, 0.0, 1.0f },
        { "Curve -1", true, 0.0f, -1.0f, 0.3, 0.0, -0.8f },
        { "Quibolt ignores both", false, 0.7f, 0.9f, 0.5, 0.0, 0.2f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto s = sineDrop (c.mewlark);
        float targets[numModTargets] {};
        targets[modTargetPitch] = c.pitch;
        targets[modTargetCurve] = c.curve;

        const auto expected = expectedStep (0.0f, -24.0f, c.progress, c.effectiveCurve) * std::exp2 (c.semitoneOffset / 12.0);
        // The tolerance also pins down which progress sets the pitch. In the unmodulated case,
        // using the progress after this sample's advance would shift the step by about 1.5e-5 of
        // its value, well over 2e-6.
        EXPECT_NEAR (phaseStep (s, targets, c.progress), expected, expected * 2.0e-6);
    }
}

TEST (ModulationTargets, DropTimeScalesTheDropLength)
{
    struct Case { bool mewlark; float target; double factor; };
    // The factor is 4^target with the target held to -1..1, so 0.5 doubles the drop time, -1
    // quarters it and 3 counts as 1.
    const Case cases[] = { { true, 0.0f, 1.0 }, { true, 0.5f, 2.0 }, { true, -1.0f, 0.25 }, { true, 3.0f, 4.0 },
                           { false, 1.0f, 1.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.target << (c.mewlark ? " Mewlark" : " Quibolt"));
        const auto s = sineDrop (c.mewlark);
        float targets[numModTargets] {};
        targets[modTargetDropTime] = c.target;

        DropVoice voice;
        startDropVoice (voice, 60, 1.0f, 0, c.mewlark, 1u);
        renderVoiceSample (voice, s, targets, 48000.0, nullptr);
        EXPECT_NEAR (voice.dropProgress, 1.0 / (2.0 * c.factor * 48000.0), 1.0e-12);
    }
}

TEST (ModulationTargets, OneVoiceFollowsCurveAndDropTimeTargetsFromSampleToSample)
{
    // The voice keeps its exponent and drop-time factor while their targets hold: a run of
    // held, moved and returning values must match the formulas on every sample.
    auto s = sineDrop (true);
    s.smoothingCoefficient = 1.0f;   // the drop-time glide lands on its target at once

    struct Step { float curve; float dropTime; };
    const Step steps[] = { { 0.5f, 0.5f }, { 0.5f, 0.5f }, { -0.3f, 0.0f }, { 0.0f, -1.0f },
                           { 0.9f, 0.25f }, { 0.9f, 0.25f }, { -0.2f, 0.5f }, { 0.0f, 0.0f } };

    DropVoice voice;
    startDropVoice (voice, 69, 1.0f, 0, true, 1u);

    for (const auto& step : steps)
    {
        SCOPED_TRACE (testing::Message() << step.curve << " / " << step.dropTime);
        float targets[numModTargets] {};
        targets[modTargetCurve] = step.curve;
        targets[modTargetDropTime] = step.dropTime;

        // Progress and phase return to fixed values while the rest of the voice carries over, so
        // an exponent or factor left stale from the previous step would show.
        voice.dropProgress = 0.5;
        voice.phase = 0.0;
        renderVoiceSample (voice, s, targets, 48000.0, nullptr);

        const auto expected = expectedStep (0.0f, -24.0f, 0.5, std::clamp (0.2f + step.curve, -1.0f, 1.0f));
        EXPECT_NEAR (voice.phase, expected, expected * 2.0e-6);

        const auto progressStep = 1.0 / (2.0 * std::exp2 (2.0 * step.dropTime) * 48000.0);
        EXPECT_NEAR (voice.dropProgress - 0.5, progressStep, progressStep * 1.0e-5);
    }
}

TEST (ModulationTargets, OutputTargetSetsTheLevelIn12dBSteps)
{
    // Two identical Mewlark drops, one with LFO 4 (a slow square, +1 for its first 25 s) at
    // depth 0.5 on "Output": everything after the output gain is 6 dB louder.
    auto render = [] (float depth)
    {
        QuiboltAudioProcessor processor;
        processor.switchMewlarkMode (true);
        auto set = [&processor] (const char* id, float value)
        {
            auto* parameter = processor.getParameterState().getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        };
        set ("outputGain", -24.0f);
        set ("lfo4Wave", 3.0f);
        set ("lfo4Rate", 0.02f);
        set ("lfo4Sync", 0.0f);
        set ("lfo4Phase", 0.0f);
        set ("lfo4Target", 6.0f);
        set ("lfo4Depth", depth);
        // The 40 blocks last about 0.21 s, far inside the first half of the LFO's 50 s cycle, so
        // the gain offset stays constant for the whole render.
        processor.prepareToPlay (48000.0, 256);

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, 256);
        for (int block = 0; block < 40; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 127), 0);
            processor.processBlock (buffer, midi);
            for (int i = 0; i < 256; ++i)
                out.push_back (buffer.getSample (0, i));
        }
        return out;
    };

    const auto plain = render (0.0f);
    const auto louder = render (0.5f);
    const auto ratio = std::pow (10.0, 6.0 / 20.0);

    double peak = 0.0;
    for (size_t i = 0; i < plain.size(); ++i)
    {
        peak = std::max (peak, (double) std::abs (plain[i]));
        ASSERT_NEAR (louder[i], plain[i] * ratio, 1.0e-5 + 1.0e-4 * std::abs (plain[i])) << "sample " << i;
    }
    // Silence would satisfy the ratio check as well, so the test also needs a real signal.
    EXPECT_GT (peak, 1.0e-3);
}
