/*
 * Exercises one-shot clips at two levels: WAV bytes loaded into a slot and mixed sample by sample,
 * then clips started through the processor's request calls. The request tests share a fixture that
 * puts the same constant clip in every slot, so a rendered value shows which gain was applied and
 * a count of nonzero samples shows how long a clip lasted. A request is only posted by the call;
 * the next rendered block acts on it, so these tests render before they look at slot state.
 */
#include "EngineTestSupport.h"
#include "WavTestData.h"

#include "OneShotSample.h"

#include <cmath>

namespace
{
    /** A clip whose sample value is its frame index / 1000 (and negated on channel 1). */
    void fillRamp (OneShotSample& slot, int channels, int frames, double rate)
    {
        slot.clip.setSize (channels, frames);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                slot.clip.setSample (c, i, (c == 1 ? -1.0f : 1.0f) * (float) i / 1000.0f);
        slot.clipSampleRate = rate;
        slot.position = 0.0;
        // Left playing so that mixOneShotSlot can be called on the slot directly, without a
        // request to start it.
        slot.playing = true;
    }

    // Gives a mono clip one value throughout, so neither position nor interpolation changes what
    // is mixed. The slot is left stopped, because in the fixture only a request may start it.
    void fillConstant (OneShotSample& slot, int frames, double rate, float value)
    {
        slot.clip.setSize (1, frames);
        for (int i = 0; i < frames; ++i)
            slot.clip.setSample (0, i, value);
        slot.clipSampleRate = rate;
        slot.playing = false;
        slot.position = 0.0;
    }

    // Compares with exact zero. For a constant nonzero clip mixed into silence the result is the
    // clip's length in output samples.
    int countNonZero (const std::vector<float>& x)
    {
        return (int) std::count_if (x.begin(), x.end(), [] (float v) { return v != 0.0f; });
    }
}

TEST (OneShotClips, LoadsWavFromMemory)
{
    // expectedRate differs from rate only in the last case: a header rate of 1000 Hz is not kept,
    // and the slot gets 44100 Hz instead.
    struct Case { int channels; int frames; double rate; int bits; double expectedRate; };
    const Case cases[] = { { 1, 1000, 22050.0, 16, 22050.0 }, { 2, 500, 44100.0, 24, 44100.0 },
                           { 2, 300, 48000.0, 32, 48000.0 }, { 1, 200, 1000.0, 16, 44100.0 } };

    for (const auto& c : cases)
    {
        const auto bytes = makeWavBytes (c.channels, c.frames, c.rate, c.bits,
                                         [] (int ch, int i) { return (ch == 0 ? 0.5f : -0.25f) * (float) ((i % 7) - 3) / 3.0f; });
        ASSERT_GT (bytes.getSize(), 0u);

        OneShotSample slot;
        // Start from a slot in mid-play, so the checks below prove that loading stops and rewinds
        // it.
        slot.playing = true;
        slot.position = 12.0;
        EXPECT_TRUE (loadOneShotSample (slot, bytes.getData(), bytes.getSize()));
        EXPECT_EQ (slot.clip.getNumChannels(), c.channels);
        EXPECT_EQ (slot.clip.getNumSamples(), c.frames);
        EXPECT_EQ (slot.clipSampleRate, c.expectedRate);
        EXPECT_FALSE (slot.playing);
        EXPECT_EQ (slot.position, 0.0);
        // Frame 6 is the peak of the pattern: (6 % 7 - 3) / 3 = 1, times 0.5 on channel 0. The
        // tolerance leaves room for 16-bit rounding.
        EXPECT_NEAR (slot.clip.getSample (0, 6), 0.5f, 1e-3);
    }
}

TEST (OneShotClips, BadDataLeavesTheSlotEmpty)
{
    const char garbage[] = "RIFF\x10\0\0\0WAVEjunkjunkjunk";
    const auto good = makeWavBytes (1, 100, 44100.0, 16, [] (int, int) { return 0.1f; });
    const auto noFrames = makeWavBytes (1, 0, 44100.0, 16, [] (int, int) { return 0.0f; });

    OneShotSample slot;
    // A good load comes first so that the slot has frames to lose: a failed load must clear the
    // old clip, not keep it.
    ASSERT_TRUE (loadOneShotSample (slot, good.getData(), good.getSize()));

    // The array contains zero bytes, so its length has to come from sizeof; strlen would stop
    // after five characters.
    EXPECT_FALSE (loadOneShotSample (slot, garbage, sizeof (garbage)));
    EXPECT_FALSE (slot.hasFrames());
    EXPECT_FALSE (loadOneShotSample (slot, nullptr, 100));
    EXPECT_FALSE (loadOneShotSample (slot, good.getData(), 0));
    EXPECT_FALSE (loadOneShotSample (slot, good.getData(), 20)); // cut inside the header
    EXPECT_FALSE (loadOneShotSample (slot, noFrames.getData(), noFrames.getSize()));
    EXPECT_FALSE (slot.hasFrames());
    EXPECT_EQ (slot.clipSampleRate, 44100.0);
}

TEST (OneShotClips, ResampledLinearlyToTheOutputRate)
{
    const int frames = 1000;
    for (double outputRate : { 44100.0, 48000.0, 96000.0 })
    {
        OneShotSample slot;
        fillRamp (slot, 2, frames, 22050.0);
        juce::AudioBuffer<float> out (3, 1);
        // Source frames per output sample. At 44100 Hz this is 0.5, so the 999 intervals between
        // 1000 frames last 1998 samples; at 48000 Hz it is 0.459375, which gives 2175.
        const auto step = 22050.0 / outputRate;

        // The limit of 10000 ends the loop if a slot never stops. The longest run here is 4350
        // samples, at 96000 Hz.
        int mixed = 0;
        while (slot.playing && mixed < 10000)
        {
            out.clear();
            // Read before the call, because mixOneShotSlot moves the position on once it has mixed
            // the sample.
            const auto position = slot.position;
            mixOneShotSlot (slot, 0.5f, out, 0, outputRate);
            // The call that finds no further frame to interpolate toward clears playing, and it
            // does not count as a mixed sample.
            if (! slot.playing)
                break;
            // Linear interpolation of a ramp is exact: position 0.5 reads 0.0005, and the gain of
            // 0.5 halves that to 0.00025.
            ASSERT_NEAR (out.getSample (0, 0), 0.5 * position / 1000.0, 1e-5) << outputRate;
            ASSERT_NEAR (out.getSample (1, 0), -0.5 * position / 1000.0, 1e-5);
            ASSERT_EQ (out.getSample (2, 0), out.getSample (1, 0)); // further channels take the last source channel
            ASSERT_NEAR (slot.position, position + step, 1e-9);
            ++mixed;
        }

        // It plays until the interpolation would pass the last frame.
        EXPECT_EQ (mixed, (int) std::ceil ((frames - 1) / step)) << outputRate;
        EXPECT_FALSE (slot.playing);
    }
}

TEST (OneShotClips, MonoClipFeedsEveryChannel)
{
    OneShotSample slot;
    fillRamp (slot, 1, 100, 44100.0);
    slot.position = 10.0;
    juce::AudioBuffer<float> out (4, 1);
    out.clear();
    mixOneShotSlot (slot, 1.0f, out, 0, 44100.0);
    for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ (out.getSample (c, 0), 0.01f);
}

//==============================================================================
class ClipRequests : public ::testing::Test
{
protected:
    // The slots are filled before prepareToPlay, so the tests rely on preparation keeping the
    // clips. Each clip lasts 2205 / 22050 = 0.1 s.
    void SetUp() override
    {
        for (int slot = 0; slot < numOneShotSlots; ++slot)
            fillConstant (ProcessorTestAccess::oneShot (processor, slot), 2205, 22050.0, 0.5f);
        processor.prepareToPlay (44100.0, 512);
    }

    bool playing (int slot) { return ProcessorTestAccess::oneShot (processor, slot).playing; }

    std::vector<float> renderLeft (int blocks = 1) { return renderBlocks (processor, 2, 512, blocks)[0]; }

    QuiboltAudioProcessor processor;
};

TEST_F (ClipRequests, StopAllDropsWhatWasPostedBeforeIt)
{
    processor.requestVoiceOver (2);
    processor.requestBaseLogoSound();
    processor.requestMewlarkSwitchSound (true);
    const auto transition = processor.requestTorvexTransitionSound (true);
    const auto stop = processor.requestStopAll();
    // The returned numbers rise in posting order, which makes it possible to tell that the
    // transition is older than the stop.
    EXPECT_GT (stop, transition);

    const auto out = renderLeft();
    EXPECT_EQ (countNonZero (out), 0);
    for (int slot = 0; slot < numOneShotSlots; ++slot)
        EXPECT_FALSE (playing (slot)) << slot;
    EXPECT_FALSE (processor.isTransitionSoundPlaying());
    // A transition that was dropped is not reported as finished, so the number is still 0.
    EXPECT_EQ (processor.getFinishedEnteringSoundSequence(), 0);

    // A voice-over requested after that block plays after the limiter at full level.
    processor.requestVoiceOver (2);
    const auto later = renderLeft();
    EXPECT_TRUE (playing (voiceHighScore));
    EXPECT_FLOAT_EQ (later[100], 0.5f);
}

TEST_F (ClipRequests, TransitionRequestedAfterAStopStillPlays)
{
    processor.requestStopAll();
    const auto sequence = processor.requestTorvexTransitionSound (true);
    const auto out = renderLeft();
    EXPECT_TRUE (playing (torvexEnteringSound));
    EXPECT_TRUE (processor.isTransitionSoundPlaying());
    // The entering clip is scaled, unlike a voice-over: 0.5 * 0.7079458 is about 0.354.
    EXPECT_NEAR (out[100], 0.5f * 0.7079458f, 1e-6);

    // 2205 frames at 22050 Hz play for 0.1 s at any output rate.
    renderLeft (8);
    // At 44100 Hz the clip fills 4408 samples. Nine blocks have been rendered by now, 4608
    // samples; eight would stop short of the end.
    EXPECT_FALSE (playing (torvexEnteringSound));
    EXPECT_FALSE (processor.isTransitionSoundPlaying());
    EXPECT_EQ (processor.getFinishedEnteringSoundSequence(), sequence);
}

TEST_F (ClipRequests, EnteringSoundLastsItsOwnDurationAtAnyRate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        processor.prepareToPlay (rate, 512);
        processor.requestTorvexTransitionSound (true);
        const auto out = renderBlocks (processor, 1, 512, 40)[0];
        // The last frame only serves as an interpolation target, so 2205 frames span 2204 steps:
        // 4408 samples at 44100 Hz, 4798 at 48000 Hz and 9596 at 96000 Hz. The 40 blocks hold
        // 20480 samples, enough for each rate.
        const auto expected = (int) std::ceil (2204.0 * rate / 22050.0);
        EXPECT_EQ (countNonZero (out), expected) << rate;
    }
}

TEST_F (ClipRequests, AnEmptyEnteringSoundIsFinishedAtOnce)
{
    // The request meets a slot with nothing to play. It must still be reported as finished, or
    // code that waits for its number would wait for ever.
    ProcessorTestAccess::oneShot (processor, torvexEnteringSound).clip.setSize (0, 0);
    const auto sequence = processor.requestTorvexTransitionSound (true);
    renderLeft();
    EXPECT_FALSE (processor.isTransitionSoundPlaying());
    EXPECT_EQ (processor.getFinishedEnteringSoundSequence(), sequence);
}

TEST_F (ClipRequests, VoiceOverIndexes)
{
    // The second value is the slot expected to play, with -1 for none. Index 7 lands in the same
    // slot as 4, while 0 and -1 start nothing.
    const std::pair<int, int> cases[] = { { 1, voiceWinning }, { 4, voiceReallyWinning }, { 7, voiceReallyWinning },
                                          { -1, -1 }, { 0, -1 } };
    for (auto [index, slot] : cases)
    {
        // Each case plays only 64 samples of its clip, so preparing again keeps one case from
        // running into the next.
        processor.prepareToPlay (44100.0, 512);
        processor.requestVoiceOver (index);
        renderBlocks (processor, 2, 64, 1);
        // Relies on the voice slots having consecutive numbers from voiceWinning to
        // voiceReallyWinning.
        for (int s = voiceWinning; s <= voiceReallyWinning; ++s)
            EXPECT_EQ (playing (s), s == slot) << "index " << index << " slot " << s;
    }

    // A new voice-over stops the one that plays.
    processor.requestVoiceOver (1);
    renderBlocks (processor, 2, 64, 1);
    // The first clip is only 64 samples in, so it can stop here only by being replaced, not by
    // reaching its end.
    processor.requestVoiceOver (3);
    renderBlocks (processor, 2, 64, 1);
    EXPECT_FALSE (playing (voiceWinning));
    EXPECT_TRUE (playing (voiceGameOver));
}

TEST_F (ClipRequests, SwitchSoundsNeverOverlap)
{
    processor.requestMewlarkSwitchSound (false);
    renderBlocks (processor, 2, 64, 1);
    EXPECT_TRUE (playing (mewlarkOffSound));

    processor.requestMewlarkSwitchSound (true);
    renderBlocks (processor, 2, 64, 1);
    EXPECT_TRUE (playing (mewlarkOnSound));
    EXPECT_FALSE (playing (mewlarkOffSound));
}

TEST_F (ClipRequests, LogoClipGoesThroughTheOutputGain)
{
    setParameter (processor, "limiterMode", 2.0f);
    processor.prepareToPlay (44100.0, 512);
    processor.requestBaseLogoSound();
    const auto out = renderLeft();
    const auto gain = std::pow (10.0, -7.5 / 20.0);
    // About 0.5 * 0.206 * 0.4217 = 0.0434, far below the point where Soft Clip starts to bend, so
    // the limiter leaves the product of the gains unchanged.
    EXPECT_NEAR (out[100], 0.5 * 0.20597 * gain, 1e-6);
}

TEST_F (ClipRequests, LogoClickDuringAStopMuteIsSilenced)
{
    renderBlocks (processor, 2, 512, 1, noteOnAt (0));
    processor.requestStopAll();
    renderBlocks (processor, 2, 100, 1);
    processor.requestBaseLogoSound();
    // out[399] is sample 499 after the stop. At 44100 Hz the fade is over after 441 samples and
    // the 12 ms release after about 529, so it lies between the two.
    const auto out = renderBlocks (processor, 2, 400, 1)[0];
    // The mute does not refuse the clip: it starts and runs on unheard.
    EXPECT_TRUE (playing (baseLogoSound));
    // Still in the mute: the held sample fades, then silence until the release is over.
    EXPECT_EQ (out[399], 0.0f);
}

TEST_F (ClipRequests, PreviewEndsAStopMuteAndPlaysMiddleC)
{
    // Note 72 sounds first, so that finding note 60 later proves the preview started a voice of
    // its own.
    renderBlocks (processor, 2, 512, 1, noteOnAt (0, 72));
    processor.requestStopAll();
    renderBlocks (processor, 2, 100, 1);
    // Only 100 samples have passed since the stop, so the mute cannot have run out and the preview
    // must be what ends it.
    processor.requestPreviewNote();
    const auto out = renderBlocks (processor, 2, 512, 1)[0];
    EXPECT_FALSE (ProcessorTestAccess::stopMuteActive (processor));
    EXPECT_EQ (ProcessorTestAccess::currentVoice (processor).note, 60);
    EXPECT_EQ (ProcessorTestAccess::currentVoice (processor).velocity, 1.0f);
    // Not all 512 samples have to be nonzero, since a waveform may touch zero.
    EXPECT_GT (countNonZero (out), 500);
}
