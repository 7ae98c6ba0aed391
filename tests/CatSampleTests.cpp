/*
 * Follows a recording from WAV bytes to playback: loadCatSample decodes it and stores the root,
 * analyseCatSample derives gain and trim from the samples, and readCatSample reads the trimmed
 * region at a position from 0 to 1. makeWavBytes builds the files from a function of channel and
 * frame, while some tests fill a slot by hand to choose exact samples or trims. The last test puts
 * similar good, truncated and broken input through the one-shot loader.
 */
#include <gtest/gtest.h>

#include "CatSample.h"
#include "OneShotSample.h"
#include "WavTestData.h"

#include <cmath>

namespace
{
    // Loads before analysing, since the analysis works on the decoded frames. The load's result is
    // not looked at, so this suits only WAV data known to be good.
    CatSampleSlot loadedSlot (const juce::MemoryBlock& wav, float root = 440.0f)
    {
        CatSampleSlot slot;
        loadCatSample (slot, wav.getData(), wav.getSize(), root);
        analyseCatSample (slot);
        return slot;
    }

    // The state after a failed load and an analysis. The root is left out, because it follows the
    // argument even when decoding fails.
    void expectEmpty (const CatSampleSlot& slot)
    {
        EXPECT_EQ (slot.samples.getNumChannels(), 0);
        EXPECT_EQ (slot.samples.getNumSamples(), 0);
        EXPECT_EQ (slot.sampleRate, 44100.0);
        EXPECT_EQ (slot.trimStart, 0);
        EXPECT_EQ (slot.trimEnd, 0);
        EXPECT_EQ (slot.gain, 1.0f);
        EXPECT_EQ (readCatSample (slot, 0.5f), 0.0f);
    }
}

//==============================================================================
TEST (CatSampleLoading, DecodesFormatsChannelsAndRates)
{
    struct Case { int channels; int bits; double rate; double expectedRate; };
    const Case cases[] = {
        { 1, 16, 44100.0, 44100.0 },
        { 2, 24, 48000.0, 48000.0 },
        { 1, 32, 22050.0, 22050.0 },
        { 3, 16, 44100.0, 44100.0 },
        { 1, 16, 1000.0, 44100.0 },   // a rate of 1000 Hz or less counts as 44100
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.channels << " ch, " << c.bits << " bit, " << c.rate << " Hz");
        // Each channel runs 7 frames ahead of the one before, so the channels differ and the
        // sample check on the last one would notice a mix-up.
        const auto wav = makeWavBytes (c.channels, 1000, c.rate, c.bits,
                                       [] (int ch, int i) { return 0.25f * std::sin (0.01f * (float) (i + 7 * ch)); });
        ASSERT_GT (wav.getSize(), 0u);

        CatSampleSlot slot;
        EXPECT_TRUE (loadCatSample (slot, wav.getData(), wav.getSize(), 579.0f));
        EXPECT_EQ (slot.samples.getNumChannels(), c.channels);
        EXPECT_EQ (slot.samples.getNumSamples(), 1000);
        EXPECT_EQ (slot.sampleRate, c.expectedRate);
        // Loading alone sets the trim to the whole clip; only the analysis narrows it.
        EXPECT_EQ (slot.trimStart, 0);
        EXPECT_EQ (slot.trimEnd, 1000);
        EXPECT_EQ (slot.rootHz, 579.0f);
        EXPECT_NEAR (slot.samples.getSample (c.channels - 1, 500),
                     0.25f * std::sin (0.01f * (float) (500 + 7 * (c.channels - 1))), 1.0e-4f);
    }
}

TEST (CatSampleLoading, ClampsTheRootFrequency)
{
    const auto wav = makeWavBytes (1, 100, 44100.0, 16, [] (int, int) { return 0.1f; });
    // The limits are 20 and 4000 Hz: the two values on a limit stay as they are, those outside
    // move to the nearest one.
    const std::pair<float, float> cases[] = { { 5.0f, 20.0f }, { 20.0f, 20.0f }, { 4000.0f, 4000.0f }, { 9000.0f, 4000.0f } };

    for (auto [given, expected] : cases)
    {
        CatSampleSlot slot;
        loadCatSample (slot, wav.getData(), wav.getSize(), given);
        EXPECT_EQ (slot.rootHz, expected);
    }
}

TEST (CatSampleLoading, BadDataLeavesAnEmptySlot)
{
    const auto good = makeWavBytes (1, 2000, 44100.0, 16, [] (int, int i) { return (i % 50) < 25 ? 0.5f : -0.5f; });

    juce::MemoryBlock garbage (4096);
    // A fixed pattern that starts with byte 11, so there is no RIFF tag and each run sees the same
    // bytes.
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) ((i * 37u + 11u) & 0xff);

    juce::MemoryBlock headerOnly (good.getData(), 12);   // "RIFF....WAVE" and nothing else

    struct Case { const char* name; const void* data; size_t size; };
    const Case cases[] = {
        { "null data", nullptr, 100 },
        { "no bytes", good.getData(), 0 },
        { "garbage", garbage.getData(), garbage.getSize() },
        { "header only", headerOnly.getData(), headerOnly.getSize() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CatSampleSlot slot;
        // A slot that held a recording before is emptied too.
        loadCatSample (slot, good.getData(), good.getSize(), 500.0f);
        // The slot must hold frames first, otherwise the check that it gets emptied would pass on
        // a fresh slot.
        ASSERT_GT (slot.samples.getNumSamples(), 0);

        EXPECT_FALSE (loadCatSample (slot, c.data, c.size, 500.0f));
        analyseCatSample (slot);
        expectEmpty (slot);
        EXPECT_EQ (slot.rootHz, 500.0f);
    }
}

TEST (CatSampleLoading, TruncatedFileIsNeverSizedBeyondItsBytes)
{
    // The data chunk claims 100000 frames, but the file stops after 300 of them.
    const auto full = makeWavBytes (1, 100000, 44100.0, 16, [] (int, int) { return 0.3f; });
    // A mono 16-bit frame takes 2 bytes, so 99700 x 2 = 199400 bytes are cut from the end.
    const auto keptBytes = full.getSize() - (size_t) (100000 - 300) * 2;
    juce::MemoryBlock truncated (full.getData(), keptBytes);

    CatSampleSlot slot;
    loadCatSample (slot, truncated.getData(), truncated.getSize(), 440.0f);
    EXPECT_GE (slot.samples.getNumSamples(), 300);
    // The cap works on the total byte count, header included, so slightly more than 300 frames are
    // allowed.
    EXPECT_LE (slot.samples.getNumSamples(), (int) truncated.getSize() / 2);
    EXPECT_NEAR (slot.samples.getSample (0, 10), 0.3f, 1.0e-4f);
}

//==============================================================================
TEST (CatSampleAnalysis, GainNormalisesThePeakWithinLimits)
{
    // The gain is 0.95 / peak, held between 0.2 and 5: a peak of 0.5 gives 1.9, while 0.1 would
    // give 9.5 and stops at 5.
    const std::pair<float, float> cases[] = { { 0.5f, 1.9f }, { 0.1f, 5.0f }, { 1.0f, 0.95f }, { 0.99f, 0.95f / 0.99f } };

    for (auto [peak, expectedGain] : cases)
    {
        SCOPED_TRACE (peak);
        // Float samples keep the peak exact; a sine at that peak fills the whole clip.
        const auto wav = makeWavBytes (1, 4410, 44100.0, 32, [peak] (int, int i)
                                       { return i == 2000 ? peak : 0.6f * peak * std::sin (0.05f * (float) i); });
        const auto slot = loadedSlot (wav);
        EXPECT_NEAR (slot.gain, expectedGain, 1.0e-5f);
    }

    // Far above full scale the gain stops at 0.2.
    CatSampleSlot loud;
    // Filled by hand with a peak of 8: 0.95 / 8 = 0.119, which the lower limit lifts to 0.2.
    loud.samples.setSize (1, 100);
    loud.samples.clear();
    loud.samples.setSample (0, 50, 8.0f);
    analyseCatSample (loud);
    EXPECT_FLOAT_EQ (loud.gain, 0.2f);
}

TEST (CatSampleAnalysis, TrimsAQuietLeadInAndTailWithA12msMargin)
{
    // 0.5 s at 1 % of the peak (below the 1.8 % threshold), 0.3 s of sound, then 0.4 s quiet.
    const int quiet = 22050, loudFrames = 13230, tail = 17640, total = quiet + loudFrames + tail;
    const auto wav = makeWavBytes (2, total, 44100.0, 32, [=] (int ch, int i)
    {
        // The quiet channels have opposite signs and would cancel in an average, and 0.008 is
        // under the threshold of 0.018 x 0.8 = 0.0144.
        if (i < quiet || i >= quiet + loudFrames)
            return 0.008f * (ch == 0 ? 1.0f : -1.0f);
        return ch == 1 ? 0.8f : 0.1f;   // the frame's louder channel counts
    });

    const auto slot = loadedSlot (wav);
    const int margin = 529;   // round (0.012 x 44100)
    // trimEnd is one past the last frame kept. The sound covers frames 22050 to 35279, so the trim
    // runs from 21521 to 35809.
    EXPECT_EQ (slot.trimStart, quiet - margin);
    EXPECT_EQ (slot.trimEnd, quiet + loudFrames - 1 + margin + 1);
    EXPECT_NEAR (slot.gain, 0.95f / 0.8f, 1.0e-5f);
}

TEST (CatSampleAnalysis, MarginIsClampedAtBothEnds)
{
    // Loud from frame 300 (inside the first 12 ms at 48 kHz: margin 576) to the very end.
    const auto wav = makeWavBytes (1, 2000, 48000.0, 32, [] (int, int i) { return i >= 300 ? 0.5f : 0.0f; });
    const auto slot = loadedSlot (wav);
    // 300 - 576 is negative and becomes 0; at the other end 1999 + 576 + 1 = 2576 is cut to the
    // length of 2000.
    EXPECT_EQ (slot.trimStart, 0);
    EXPECT_EQ (slot.trimEnd, 2000);

    // A single loud frame at 600: start 600 - 576 = 24, end 600 + 576 + 1.
    const auto single = makeWavBytes (1, 4000, 48000.0, 32, [] (int, int i) { return i == 600 ? 0.5f : 0.0f; });
    const auto s2 = loadedSlot (single);
    EXPECT_EQ (s2.trimStart, 24);
    EXPECT_EQ (s2.trimEnd, 600 + 576 + 1);
}

TEST (CatSampleAnalysis, SilentOrTinyClipsKeepGainOneAndNoTrim)
{
    const auto zeros = loadedSlot (makeWavBytes (1, 5000, 44100.0, 16, [] (int, int) { return 0.0f; }));
    EXPECT_EQ (zeros.gain, 1.0f);
    EXPECT_EQ (zeros.trimStart, 0);
    EXPECT_EQ (zeros.trimEnd, 5000);

    CatSampleSlot nearlySilent;
    nearlySilent.samples.setSize (1, 5000);
    nearlySilent.samples.clear();
    // Not quite zero, yet it must count as silence: normalising this peak would drive the gain to
    // its limit of 5.
    nearlySilent.samples.setSample (0, 4000, 1.0e-6f);
    analyseCatSample (nearlySilent);
    EXPECT_EQ (nearlySilent.gain, 1.0f);
    EXPECT_EQ (nearlySilent.trimStart, 0);
    EXPECT_EQ (nearlySilent.trimEnd, 5000);

    CatSampleSlot tiny;   // fewer than 4 frames: no analysis
    tiny.samples.setSize (1, 3);
    tiny.samples.clear();
    tiny.samples.setSample (0, 1, 0.5f);
    analyseCatSample (tiny);
    // The peak of 0.5 would give 1.9 if the clip were analysed; the trim still covers its 3
    // frames.
    EXPECT_EQ (tiny.gain, 1.0f);
    EXPECT_EQ (tiny.trimEnd, 3);
}

//==============================================================================
TEST (CatSampleReading, InterpolatesTheTrimmedRegionScaledByTheGain)
{
    CatSampleSlot slot;
    slot.samples.setSize (2, 100);
    for (int i = 0; i < 100; ++i)
    {
        slot.samples.setSample (0, i, 0.01f * (float) i);
        slot.samples.setSample (1, i, 0.03f * (float) i);
    }
    slot.trimStart = 10;
    slot.trimEnd = 61;   // frames 10..60, span 50
    slot.gain = 0.5f;

    // Channel average is 0.02 i; result = 0.02 x frame x gain.
    const std::pair<float, float> cases[] = {
        { 0.0f, 10.0f }, { -1.0f, 10.0f }, { 1.0f, 60.0f }, { 2.0f, 60.0f }, { 0.5f, 35.0f }, { 0.51f, 35.5f },
    };
    // The frame is 10 + position x 50, with the position held to 0 to 1. At 0.51 it is 35.5,
    // halfway between two frames, and the result is 0.02 x 35.5 x 0.5 = 0.355.
    for (auto [position, frame] : cases)
        EXPECT_NEAR (readCatSample (slot, position), 0.02f * frame * 0.5f, 1.0e-5f) << position;

    // Only the first two channels are read, and the result is clamped to -1..1.
    slot.samples.setSize (3, 100, true);
    for (int i = 0; i < 100; ++i)
        slot.samples.setSample (2, i, 100.0f);
    EXPECT_NEAR (readCatSample (slot, 0.5f), 0.35f, 1.0e-5f);
    slot.gain = 5.0f;
    // 0.02 x 60 x 5 = 6, clamped to 1.
    EXPECT_EQ (readCatSample (slot, 1.0f), 1.0f);
}

TEST (CatSampleReading, OddTrimsStayInsideTheBuffer)
{
    CatSampleSlot slot;
    slot.samples.setSize (1, 20);
    for (int i = 0; i < 20; ++i)
        slot.samples.setSample (0, i, (float) i / 20.0f);

    // trimEnd at or before trimStart reads up to the last frame.
    slot.trimStart = 15;
    // The end is ignored here and frame 19 becomes the last one, so positions 0 to 1 cover frames
    // 15 to 19.
    slot.trimEnd = 5;
    EXPECT_NEAR (readCatSample (slot, 1.0f), 19.0f / 20.0f, 1.0e-6f);
    EXPECT_NEAR (readCatSample (slot, 0.0f), 15.0f / 20.0f, 1.0e-6f);

    // trimStart beyond the buffer is clamped to its last frame.
    slot.trimStart = 50;
    slot.trimEnd = 60;
    // Both ends fall on frame 19, so the position no longer matters.
    EXPECT_NEAR (readCatSample (slot, 0.3f), 19.0f / 20.0f, 1.0e-6f);

    CatSampleSlot single;
    single.samples.setSize (1, 1);
    single.samples.setSample (0, 0, 0.5f);
    single.trimEnd = 1;
    // A single frame leaves nothing to interpolate, and the read gives 0 and not the stored 0.5.
    EXPECT_EQ (readCatSample (single, 0.5f), 0.0f);
}

//==============================================================================
TEST (OneShotLoading, SharesTheDecoderAndItsLimits)
{
    // The right channel repeats 0, -0.25, -0.5, so frame 2 must read -0.5; a swapped channel would
    // give 0.5.
    const auto good = makeWavBytes (2, 3000, 22050.0, 24, [] (int ch, int i) { return ch == 0 ? 0.5f : -0.25f * (float) (i % 3); });
    const auto full = makeWavBytes (1, 100000, 44100.0, 16, [] (int, int) { return 0.3f; });
    juce::MemoryBlock truncated (full.getData(), full.getSize() - (size_t) (100000 - 300) * 2);

    OneShotSample slot;
    // Set to values a fresh slot would not have, to show that a load stops playback and rewinds.
    slot.playing = true;
    slot.position = 17.0;
    EXPECT_TRUE (loadOneShotSample (slot, good.getData(), good.getSize()));
    EXPECT_EQ (slot.clip.getNumChannels(), 2);
    EXPECT_EQ (slot.clip.getNumSamples(), 3000);
    EXPECT_EQ (slot.clipSampleRate, 22050.0);
    EXPECT_FALSE (slot.playing);
    EXPECT_EQ (slot.position, 0.0);
    EXPECT_NEAR (slot.clip.getSample (1, 2), -0.5f, 1.0e-5f);

    loadOneShotSample (slot, truncated.getData(), truncated.getSize());
    EXPECT_LE (slot.clip.getNumSamples(), (int) truncated.getSize() / 2);

    // The tags are right but the format chunk is nonsense. The array contains zero bytes, so its
    // length must come from sizeof and not from a string function.
    const char junk[] = "RIFF\x10\0\0\0WAVEfmt nonsense";
    EXPECT_FALSE (loadOneShotSample (slot, junk, sizeof (junk)));
    // The earlier clip is gone after the failure, and the rate is back at 44100.
    EXPECT_FALSE (slot.hasFrames());
    EXPECT_EQ (slot.clipSampleRate, 44100.0);
    EXPECT_FALSE (loadOneShotSample (slot, nullptr, 10));
}
