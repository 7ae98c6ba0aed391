// What the offline render plays: the private chain from note-on to limiter, the editions, the
// effect tails and a drop stretched by modulation.
#include "RenderTestSupport.h"

#include "OfflineRender.h"
#include "tools/soundcheck/PresetRendering.h"

#include <cmath>

using namespace rendertest;

namespace
{
    constexpr float wavTolerance = 2.0e-6f;   // 24-bit quantisation (1.2e-7) plus float sine error

    /** A play head that reports one fixed tempo. */
    struct FixedTempoPlayHead final : juce::AudioPlayHead
    {
        explicit FixedTempoPlayHead (double b) : bpm (b) {}

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            return info;
        }

        double bpm;
    };

    /** Runs the audio thread for a while, with a note-on in the first block. */
    void playLive (QuiboltAudioProcessor& processor, int numBlocks)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int b = 0; b < numBlocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
            processor.processBlock (buffer, midi);
        }
    }

    float peakOf (const juce::AudioBuffer<float>& audio, int channel, juce::int64 first, juce::int64 end)
    {
        float peak = 0.0f;
        for (auto i = first; i < end; ++i)
            peak = std::max (peak, std::abs (audio.getSample (channel, (int) i)));
        return peak;
    }

    class RenderChain : public ::testing::Test
    {
    protected:
        void SetUp() override { folder = scratchFolder ("chain"); }
        void TearDown() override
        {
            drainMessages();
            folder.deleteRecursively();
        }

        WavInfo render (QuiboltAudioProcessor& processor, const char* name)
        {
            const auto target = folder.getChildFile (name);
            const auto outcome = exportAndWait (processor, target);
            EXPECT_TRUE (outcome.ok) << outcome.text;
            auto wav = readWav (target);
            EXPECT_TRUE (wav.has_value());
            return wav.has_value() ? std::move (*wav) : WavInfo {};
        }

        static void expectSameAudio (const WavInfo& a, const WavInfo& b)
        {
            ASSERT_EQ (a.lengthInSamples, b.lengthInSamples);
            ASSERT_EQ (a.numChannels, b.numChannels);
            for (int c = 0; c < a.numChannels; ++c)
                for (int i = 0; i < (int) a.lengthInSamples; ++i)
                    ASSERT_EQ (a.audio.getSample (c, i), b.audio.getSample (c, i)) << "channel " << c << " frame " << i;
        }

        /** The Mewlark patch with every source that could move the drop time or ring on silenced. */
        static void quietMewlarkPatch (QuiboltAudioProcessor& p)
        {
            for (auto id : { "lfo1Depth", "lfo2Depth", "lfo3Depth", "lfo4Depth", "modEnvAmount", "stepDepth",
                             "delayMix", "delayMixL", "delayMixR", "reverbMix", "filterMix", "filterAutoModAmount" })
                setParameter (p, id, 0.0f);
            setParameter (p, "waveform", 0.0f);
            setParameter (p, "dropSync", 0.0f);
            setParameter (p, "delaySync", 0.0f);
            setParameter (p, "delayStereoMode", 0.0f);
            setParameter (p, "reverbMixAlt", 0.0f);
        }

        /** A 24 dB low-pass at 20 Hz under the 262 Hz drop: the file stays below -60 dBFS, so
            it ends exactly at the planned length of drop and effect tail. */
        static void inaudibleDrop (QuiboltAudioProcessor& p)
        {
            setParameter (p, "filterType", 3.0f);
            setParameter (p, "filterCutoff", 20.0f);
            setParameter (p, "filterMix", 1.0f);
        }

        /** A parameter's value as the engine reads it (after the host's normalisation). */
        static float valueOf (QuiboltAudioProcessor& p, const char* id)
        {
            return p.getParameterState().getRawParameterValue (id)->load();
        }

        static juce::int64 framesFor (float dropSeconds, float tailSeconds, double rate)
        {
            return (juce::int64) std::ceil ((double) (dropSeconds + tailSeconds) * rate);
        }

        juce::File folder;
    };
}

//==============================================================================
TEST_F (RenderChain, ABaseSineDropIsNote60AtFullVelocityWithTheGainUnsmoothed)
{
    auto processor = makeProcessor (false, 48000.0);
    setParameter (*processor, "waveform", 0.0f);       // Sine
    setParameter (*processor, "startPitch", 0.0f);
    setParameter (*processor, "endPitch", 0.0f);
    setParameter (*processor, "octave", 0.0f);
    setParameter (*processor, "attackTime", 0.0f);
    setParameter (*processor, "releaseTime", 0.01f);
    setParameter (*processor, "dropTime", 0.5f);
    setParameter (*processor, "outputGain", -6.0f);    // 0.88 x 0.501 stays under the soft clip's knee
    setParameter (*processor, "limiterMode", 2.0f);    // Soft Clip
    setParameter (*processor, "limiterAmount", 0.0f);

    const auto wav = render (*processor, "sine.wav");
    ASSERT_EQ (wav.lengthInSamples, framesFor (valueOf (*processor, "dropTime"), 0.25f, 48000.0));

    // Constant pitch: note 60 is 440 x 2^(-9/12) Hz; the phase steps by f / rate each sample.
    const auto increment = (double) (float) (261.62558f / 48000.0);
    const auto gain = std::pow (10.0, -6.0 / 20.0);
    const int checked = (int) (0.48 * 48000.0);   // the release closes the last 10 ms

    double phase = 0.0;
    for (int n = 0; n < checked; ++n)
    {
        const auto expected = (float) (0.88 * gain * std::sin (2.0 * juce::MathConstants<double>::pi * phase));
        ASSERT_NEAR (wav.audio.getSample (0, n), expected, wavTolerance) << "frame " << n;
        ASSERT_EQ (wav.audio.getSample (1, n), wav.audio.getSample (0, n)) << "frame " << n;
        phase += increment;
        phase -= std::floor (phase);
    }

    // After the drop only silence: the base tail is 0.25 s with nothing in it.
    EXPECT_EQ (peakOf (wav.audio, 0, (juce::int64) (0.501 * 48000.0), wav.lengthInSamples), 0.0f);
}

TEST_F (RenderChain, NoiseStartsFromTheFixedSeedSoEveryRenderIsTheSame)
{
    auto processor = makeProcessor (false, 44100.0);
    setParameter (*processor, "waveform", 4.0f);       // Noise
    setParameter (*processor, "attackTime", 0.0f);
    setParameter (*processor, "dropTime", 0.2f);
    setParameter (*processor, "outputGain", -6.0f);
    setParameter (*processor, "limiterMode", 2.0f);
    setParameter (*processor, "limiterAmount", 0.0f);

    const auto first = render (*processor, "noise1.wav");

    // The voice's generator starts from note 60 mixed with the engine's start value 0x6D2B79F5.
    uint32_t state = (60u * 0x9E3779B1u) ^ 0x6D2B79F5u ^ 0x9E3779B9u;
    const auto gain = std::pow (10.0, -6.0 / 20.0);
    for (int n = 0; n < 4000; ++n)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const auto noise = (double) (state & 0xFFFFFFu) / 8388607.5 - 1.0;
        ASSERT_NEAR (first.audio.getSample (0, n), (float) (0.88 * gain * noise), wavTolerance) << "frame " << n;
    }

    // The live engine playing in between changes nothing.
    playLive (*processor, 20);
    expectSameAudio (first, render (*processor, "noise2.wav"));
}

TEST_F (RenderChain, TheBaseEditionHasNoEffectsAndNoModulation)
{
    auto plain = makeProcessor (false);
    auto loaded = makeProcessor (false);

    // Everything the larger edition would act on, turned up.
    for (auto [id, value] : { std::pair { "reverbMix", 1.0f }, { "reverbDecay", 20.0f }, { "delayMix", 1.0f },
                              { "delayFeedback", 0.9f }, { "filterMix", 1.0f }, { "filterCutoff", 200.0f },
                              { "lfo1Depth", 1.0f }, { "lfo1Target", 6.0f }, { "lfo2Depth", 1.0f },
                              { "lfo2Target", 0.0f }, { "modEnvAmount", 1.0f }, { "modEnvTarget", 3.0f },
                              { "stepDepth", 1.0f }, { "stepTarget", 7.0f } })
        setParameter (*loaded, id, value);

    const auto a = render (*plain, "plain.wav");
    const auto b = render (*loaded, "loaded.wav");

    // 2.43 s drop and the 0.25 s base tail, whatever the effects hold.
    EXPECT_EQ (b.lengthInSamples, (juce::int64) std::ceil ((double) (2.43f + 0.25f) * 48000.0));
    expectSameAudio (a, b);
}

TEST_F (RenderChain, TheRenderNeverHearsTheLiveEffectTails)
{
    auto ringing = makeProcessor (true);
    auto silent = makeProcessor (true);

    for (auto* p : { ringing.get(), silent.get() })
    {
        quietMewlarkPatch (*p);
        setParameter (*p, "dropTime", 0.3f);
        setParameter (*p, "reverbMix", 0.6f);
        setParameter (*p, "reverbDecay", 2.0f);
        setParameter (*p, "delayMix", 0.5f);
        setParameter (*p, "delayFeedback", 0.6f);
        setParameter (*p, "delayTime", 0.3f);
    }

    // The live drop has ended, and its delay and reverb ring loudly when the render starts.
    playLive (*ringing, (int) (0.5 * 48000 / 512));
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        ringing->processBlock (buffer, midi);
        ASSERT_GT (buffer.getMagnitude (0, 0, 512), 1.0e-3f) << "the live tail should still ring";
    }

    const auto a = render (*ringing, "ringing.wav");
    const auto b = render (*silent, "silent.wav");

    // Tail: the reverb's 1.6 x 2 s against the delay's (8 x 0.6 + 1) x 0.3 s = 1.74 s, and on
    // while the file still sounds; the same file either way.
    EXPECT_GE (a.lengthInSamples, framesFor (valueOf (*ringing, "dropTime"), 1.6f * valueOf (*ringing, "reverbDecay"), 48000.0));
    expectSameAudio (a, b);
}

TEST_F (RenderChain, OneTempoServesTheSyncedDropAndTheDelayTail)
{
    auto processor = makeProcessor (true, 22050.0);
    quietMewlarkPatch (*processor);
    setParameter (*processor, "dropSync", 1.0f);
    setParameter (*processor, "dropDivision", 6.0f);    // 1/4
    setParameter (*processor, "delaySync", 1.0f);
    setParameter (*processor, "delayDivision", 6.0f);   // 1/4
    setParameter (*processor, "delayFeedback", 0.25f);
    setParameter (*processor, "delayMix", 0.3f);
    inaudibleDrop (*processor);

    FixedTempoPlayHead playHead (60.0);
    processor->setPlayHead (&playHead);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);   // the audio thread takes the host tempo
    processor->setPlayHead (nullptr);

    // At 60 BPM a quarter is 1 s: a 1 s drop and a (8 x 0.25 + 1) x 1 s = 3 s delay tail.
    const auto wav = render (*processor, "synced.wav");
    EXPECT_EQ (wav.lengthInSamples, (juce::int64) std::ceil ((double) (1.0f + 3.0f) * 22050.0));
}

TEST_F (RenderChain, TheReverbTailIsCappedAndTheLongerTailWins)
{
    auto processor = makeProcessor (true, 22050.0);
    quietMewlarkPatch (*processor);
    setParameter (*processor, "dropTime", 0.1f);
    setParameter (*processor, "reverbMix", 0.3f);
    setParameter (*processor, "reverbDecay", 20.0f);    // 32 s, capped at 30 s
    setParameter (*processor, "delayMix", 0.5f);
    setParameter (*processor, "delayFeedback", 0.95f);
    setParameter (*processor, "delayTime", 2.0f);       // 17.2 s, capped at 12 s
    inaudibleDrop (*processor);

    const auto wav = render (*processor, "long-tail.wav");
    EXPECT_EQ (wav.lengthInSamples, framesFor (valueOf (*processor, "dropTime"), 30.0f, 22050.0));
}

TEST_F (RenderChain, ADropStretchedByDropTimeModulationIsNotCutOff)
{
    auto processor = makeProcessor (true, 22050.0);
    quietMewlarkPatch (*processor);
    setParameter (*processor, "dropTime", 1.0f);
    setParameter (*processor, "attackTime", 0.0f);
    setParameter (*processor, "releaseTime", 0.01f);
    // LFO 1: a unipolar square at its slowest rate holds 1 for 25 s, so the drop time is x4.
    setParameter (*processor, "lfo1Wave", 3.0f);
    setParameter (*processor, "lfo1Polarity", 1.0f);
    setParameter (*processor, "lfo1Sync", 0.0f);
    setParameter (*processor, "lfo1Rate", 0.02f);
    setParameter (*processor, "lfo1Phase", 0.0f);
    setParameter (*processor, "lfo1Depth", 1.0f);
    setParameter (*processor, "lfo1Target", 3.0f);      // Drop Time

    const auto wav = render (*processor, "stretched.wav");
    const double rate = 22050.0;

    // The voice runs 4 s; the file then holds the 0.25 s tail after it.
    const auto voiceEnd = (juce::int64) std::ceil (4.0 * rate);
    EXPECT_GE (wav.lengthInSamples, voiceEnd + (juce::int64) std::ceil (0.25 * rate) - 2);
    EXPECT_LE (wav.lengthInSamples, voiceEnd + (juce::int64) std::ceil (0.25 * rate) + 2);

    // Sound right up to the stretched end, silence in the tail.
    EXPECT_GT (peakOf (wav.audio, 0, (juce::int64) (3.90 * rate), (juce::int64) (3.98 * rate)), 0.01f);
    EXPECT_EQ (peakOf (wav.audio, 0, voiceEnd + 2, wav.lengthInSamples), 0.0f);
}

TEST_F (RenderChain, ACatWaveformPlaysItsSampleThroughTheGrains)
{
    auto processor = makeProcessor (true, 44100.0);
    quietMewlarkPatch (*processor);
    setParameter (*processor, "waveform", 10.0f);      // the first cat sample
    setParameter (*processor, "dropTime", 1.0f);

    const auto wav = render (*processor, "cat.wav");
    EXPECT_GT (peakOf (wav.audio, 0, 0, (juce::int64) (0.9 * 44100.0)), 0.01f);

    // Without the Mewlark edition the same stored waveform plays the last oscillator shape.
    auto base = makeProcessor (false, 44100.0);
    setParameter (*base, "waveform", 10.0f);
    setParameter (*base, "dropTime", 1.0f);
    auto harmonic = makeProcessor (false, 44100.0);
    setParameter (*harmonic, "waveform", 9.0f);
    setParameter (*harmonic, "dropTime", 1.0f);
    expectSameAudio (render (*base, "base-cat.wav"), render (*harmonic, "harmonic3.wav"));
}

//==============================================================================
namespace
{
    /** The largest |sample| of both channels over frames first..end. */
    float stereoPeak (const WavInfo& wav, juce::int64 first, juce::int64 end)
    {
        return std::max (peakOf (wav.audio, 0, first, end), peakOf (wav.audio, 1, first, end));
    }

    constexpr float quietLevel = 0.001f;   // -60 dBFS
}

namespace
{
    struct RingingCase
    {
        const char* name;
        float dropTime, delayTime, feedback;
    };
}

TEST_F (RenderChain, AFileStillSoundingAtItsPlannedEndEnds50msIntoAQuietAsLongAsTheWait)
{
    // Both ring on far past their planned (8 x feedback + 1) x delay tails. A 1 s tone into a
    // 0.3 s delay rings on without a gap; a 50 ms blip into a 1.2 s delay leaves 1.15 s of
    // silence between its echoes, so the file is quiet at its planned end and at any 500 ms
    // gap while echoes are still to come.
    const RingingCase cases[] = {
        { "ringing", 1.0f, 0.3f, 0.9f },
        { "sparse-echoes", 0.05f, 1.2f, 0.6f },
    };
    const double rate = 22050.0;
    const auto window = (juce::int64) std::ceil (0.05 * rate);
    const auto runOn = (juce::int64) std::ceil (3.0 * rate);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto processor = makeProcessor (true, rate);
        quietMewlarkPatch (*processor);
        setParameter (*processor, "dropTime", c.dropTime);
        setParameter (*processor, "attackTime", 0.0f);
        setParameter (*processor, "releaseTime", 0.01f);
        setParameter (*processor, "delayMix", 0.5f);
        setParameter (*processor, "delayFeedback", c.feedback);
        setParameter (*processor, "delayTime", c.delayTime);

        const auto closure = soundcheck::closureFor (*processor, folder.getChildFile (juce::String (c.name) + ".wav"), rate);
        const auto result = renderDropToWav (closure, nullptr);
        ASSERT_TRUE (result.first) << result.second;
        const auto wav = readWav (closure.file);
        ASSERT_TRUE (wav.has_value());
        const auto length = wav->lengthInSamples;

        const auto planned = framesFor (valueOf (*processor, "dropTime"),
                                        (8.0f * valueOf (*processor, "delayFeedback") + 1.0f) * valueOf (*processor, "delayTime"), rate);
        ASSERT_GT (length, planned + window);
        EXPECT_LT (length, (juce::int64) std::ceil (60.0 * rate));

        // Play the same chain on past the file's end: up to it, it is the file.
        DropRenderChain chain (closure);
        juce::AudioBuffer<float> heard (2, (int) (length + runOn));
        for (int i = 0; i < heard.getNumSamples(); ++i)
        {
            float l, r;
            chain.renderFrame (l, r);
            heard.setSample (0, i, l);
            heard.setSample (1, i, r);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < (int) length; i += 97)
                ASSERT_NEAR (heard.getSample (ch, i), wav->audio.getSample (ch, i), wavTolerance) << "frame " << i;

        // The file ends 50 ms after its last sample above -60 dBFS, and nothing after that
        // rises above -60 dBFS again: not within the wait, and not in the 3 s after the end.
        const WavInfo onward { rate, 24, 2, heard.getNumSamples(), true, heard };
        EXPECT_GT (stereoPeak (*wav, length - window - 1, length - window), quietLevel);
        EXPECT_LE (stereoPeak (onward, length - window, length + runOn), quietLevel);
    }
}

TEST (RenderQuietWait, TheLongerOfHalfASecondAndTheLongestDelay)
{
    EXPECT_EQ (computeQuietWaitFrames (48000.0, 0.0), 24000);
    EXPECT_EQ (computeQuietWaitFrames (48000.0, 23999.5), 24000);
    EXPECT_EQ (computeQuietWaitFrames (48000.0, 96000.25), 96001);
    EXPECT_EQ (computeQuietWaitFrames (22050.0, 0.0), 11025);
}

TEST_F (RenderChain, AFileStillSoundingAtTheSixtySecondCapFadesOutOverItsLast20ms)
{
    // A 30 s tone into a 2 s delay at full feedback: still loud 60 s after the note.
    const double rate = 8000.0;   // renders at 22.05 kHz
    auto processor = makeProcessor (true, rate);
    quietMewlarkPatch (*processor);
    setParameter (*processor, "dropTime", 30.0f);
    setParameter (*processor, "startPitch", 0.0f);
    setParameter (*processor, "endPitch", 0.0f);
    setParameter (*processor, "delayMix", 0.5f);
    setParameter (*processor, "delayFeedback", 0.95f);
    setParameter (*processor, "delayTime", 2.0f);

    const auto wav = render (*processor, "capped.wav");
    const double fileRate = 22050.0;
    const auto cap = (juce::int64) std::ceil (60.0 * fileRate);
    const auto fade = (juce::int64) std::ceil (0.02 * fileRate);
    ASSERT_EQ (wav.lengthInSamples, cap);

    // Loud just before the fade, then falling along it to silence in the last frame.
    const auto before = stereoPeak (wav, cap - 2 * fade, cap - fade);
    EXPECT_GT (before, 0.05f);
    EXPECT_LT (stereoPeak (wav, cap - fade / 4, cap), 0.3f * before);
    EXPECT_EQ (stereoPeak (wav, cap - 1, cap), 0.0f);
}
