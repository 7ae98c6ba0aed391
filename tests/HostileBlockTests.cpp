// Blocks a host may hand the processor directly (the standalone holder, or a host that
// does not use a VST3 wrapper's scratch buffer): noise-filled buffers of every rate and
// size, blocks beyond the prepared maximum, odd channel counts and MIDI outside the block.
#include <gtest/gtest.h>

#include "QuiboltAudioProcessor.h"

#include <cmath>
#include "UserFolders.h"

namespace
{
    // Totals over any number of blocks. A test can feed one object through many sizes or rates and
    // check it once at the end.
    struct Faults
    {
        int64_t samples = 0, notOverwritten = 0, nonFinite = 0, denormal = 0;
        float peak = 0.0f;

        // Peak is left out on purpose: silence is clean too, so tests that expect a sound check
        // the peak separately.
        bool clean() const { return notOverwritten == 0 && nonFinite == 0 && denormal == 0; }
    };

    std::ostream& operator<< (std::ostream& out, const Faults& f)
    {
        return out << f.samples << " samples, " << f.notOverwritten << " not overwritten, " << f.nonFinite
                   << " not finite, " << f.denormal << " denormal, peak " << f.peak;
    }

    /** One block into noise far outside anything the instrument produces. */
    void runBlock (QuiboltAudioProcessor& p, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                   juce::Random& random, Faults& faults)
    {
        const int n = buffer.getNumSamples();
        // The copy of the noise keeps at least one sample even for a block of length 0, while the
        // buffer handed to the processor keeps its true size.
        juce::AudioBuffer<float> noise (buffer.getNumChannels(), std::max (1, n));
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < n; ++i)
            {
                // The magnitude lies between 1000 and 2000 with either sign, and fresh values are
                // drawn for every sample. Finding the same value again after processing therefore
                // means that the sample was not written.
                const float v = (random.nextBool() ? 1.0f : -1.0f) * (1000.0f + 1000.0f * random.nextFloat());
                noise.setSample (c, i, v);
                buffer.setSample (c, i, v);
            }

        p.processBlock (buffer, midi);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < n; ++i)
            {
                const float v = buffer.getSample (c, i);
                ++faults.samples;
                // The exact comparison is intended, since an untouched sample comes back bit for
                // bit.
                faults.notOverwritten += v == noise.getSample (c, i) ? 1 : 0;
                // Each sample falls into one class only. Values that are not finite must stay out
                // of the peak, as one infinity would make the test for a sounding note pass.
                if (! std::isfinite (v))
                    ++faults.nonFinite;
                else if (std::fpclassify (v) == FP_SUBNORMAL)
                    ++faults.denormal;
                else
                    faults.peak = std::max (faults.peak, std::abs (v));
            }
    }

    // Starts one note at the first sample and never releases it, so the note is still held when
    // the function returns.
    void playNote (QuiboltAudioProcessor& p, double seconds, int blockSize, int channels, juce::Random& random, Faults& faults)
    {
        juce::MidiBuffer midi;
        // The length follows the rate the processor reports, not the one it was asked for; with a
        // NaN rate the latter would give no usable count. The last block is always a full one:
        // 0.25 s at 44100 Hz is 11025 samples, which takes three blocks of 4096.
        const int total = (int) (seconds * p.getCurrentSampleRate());
        for (int done = 0; done < total; done += blockSize)
        {
            juce::AudioBuffer<float> buffer (channels, blockSize);
            midi.clear();
            if (done == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            runBlock (p, buffer, midi, random, faults);
        }
    }

    struct BlockCase
    {
        double rate;
        int blockSize;
        bool mewlark;
    };

    // Two editions, four rates and five block sizes make 40 cases.
    std::vector<BlockCase> blockCases()
    {
        std::vector<BlockCase> cases;
        for (bool mewlark : { false, true })
            for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
                for (int block : { 1, 7, 64, 512, 4096 })
                    cases.push_back ({ rate, block, mewlark });
        return cases;
    }

    juce::File modeFile()
    {
        return getUserApplicationDataFolder()
                   .getChildFile ("Orrimund Audio/Quibolt/Mode.setting");
    }

    std::unique_ptr<QuiboltAudioProcessor> makeProcessor (bool mewlark)
    {
        // The processor is built last because the file must already say which edition is wanted.
        // No file stands for Quibolt, so one left by an earlier test has to go first.
        modeFile().deleteRecursively();
        if (mewlark)
        {
            modeFile().getParentDirectory().createDirectory();
            modeFile().replaceWithText ("Mewlark");
        }
        return std::make_unique<QuiboltAudioProcessor>();
    }
}

class HostileBlocks : public ::testing::TestWithParam<BlockCase>
{
protected:
    void TearDown() override { modeFile().deleteFile(); }
};

TEST_P (HostileBlocks, EverySampleIsOverwrittenFiniteAndANoteSounds)
{
    const auto c = GetParam();
    auto p = makeProcessor (c.mewlark);
    p->prepareToPlay (c.rate, c.blockSize);

    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    juce::Random random (17);
    Faults faults;
    playNote (*p, 0.25, c.blockSize, 2, random, faults);
    EXPECT_TRUE (faults.clean()) << faults;
    // A processor that only cleared its buffer would pass the check above; this one demands that
    // the note is heard.
    EXPECT_GT (faults.peak, 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (Processor, HostileBlocks, ::testing::ValuesIn (blockCases()),
                          [] (const auto& info)
                          {
                              // GoogleTest allows only letters, digits and underscores in these
                              // names. The rate is cut to an integer so that no decimal point gets
                              // in, as in Mewlark_44100Hz_512.
                              return std::string (info.param.mewlark ? "Mewlark_" : "Quibolt_") + std::to_string ((int) info.param.rate)
                                   + "Hz_" + std::to_string (info.param.blockSize);
                          });

TEST (HostileBlocksOther, LargerThanPreparedZeroLengthAndOddChannelCounts)
{
    for (bool mewlark : { false, true })
    {
        auto p = makeProcessor (mewlark);
        p->prepareToPlay (48000.0, 64);
        juce::Random random (23);
        Faults faults;

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        // Starts at the prepared 64, goes one sample over, then up to 1024 times as much, with
        // empty blocks in between. The note from the first block is held throughout.
        for (int n : { 64, 65, 4096, 65536, 0, 1, 0, 8192 })
        {
            juce::AudioBuffer<float> buffer (2, n);
            runBlock (*p, buffer, midi, random, faults);
            midi.clear();
        }

        // One channel, and more than two.
        for (int channels : { 1, 3, 8 })
        {
            p->releaseResources();
            p->prepareToPlay (44100.0, 512);
            playNote (*p, 0.1, 512, channels, random, faults);
        }
        EXPECT_TRUE (faults.clean()) << (mewlark ? "Mewlark: " : "Quibolt: ") << faults;
        EXPECT_GT (faults.peak, 1.0e-3f);
    }
    modeFile().deleteFile();
}

TEST (HostileBlocksOther, MidiOutsideTheBlockAndFloodsOfEvents)
{
    auto p = makeProcessor (true);
    p->prepareToPlay (48000.0, 256);
    juce::Random random (29);
    Faults faults;

    for (int b = 0; b < 400; ++b)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        // Positions before, inside and far beyond the block.
        midi.addEvent (juce::MidiMessage::noteOn (1 + random.nextInt (16), random.nextInt (128), (juce::uint8) random.nextInt (128)), -100 + random.nextInt (1000));
        // The flood comes in 8 of the 400 blocks, about eight notes for every sample. Its
        // velocities start at 1 because a note-on with velocity 0 counts as a note-off; the single
        // event above may have 0.
        if (b % 50 == 0)
            for (int k = 0; k < 2000; ++k)
                midi.addEvent (juce::MidiMessage::noteOn (1, random.nextInt (128), (juce::uint8) (1 + random.nextInt (127))), random.nextInt (256));
        if (b % 7 == 0)
        {
            const juce::uint8 sysex[] = { 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0xf7 };
            midi.addEvent (sysex, (int) sizeof (sysex), random.nextInt (256));
            midi.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), random.nextInt (256));
            // Controller 123 is MIDI's "all notes off", so the sounding notes are also cut at
            // random points.
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), random.nextInt (256));
        }
        runBlock (*p, buffer, midi, random, faults);
    }
    EXPECT_TRUE (faults.clean()) << faults;
    modeFile().deleteFile();
}

TEST (HostileBlocksOther, RatesAHostShouldNeverSend)
{
    auto p = makeProcessor (true);
    juce::Random random (31);
    Faults faults;
    // The same processor is prepared again for each rate without being released in between, so
    // whatever an odd rate leaves behind meets the next one.
    for (double rate : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -48000.0, 0.0, 1.0, 7999.0, 384000.0, 768000.0 })
    {
        p->prepareToPlay (rate, 256);
        playNote (*p, 0.05, 256, 2, random, faults);
        EXPECT_TRUE (std::isfinite (p->getCurrentSampleRate())) << rate;
        // The finite test is needed for NaN, which is never less than 8000. Everything below that
        // limit, 7999 included, must end up at exactly 8000; the two very high rates need only
        // stay finite.
        if (! std::isfinite (rate) || rate < 8000.0)
        {
            EXPECT_EQ (p->getCurrentSampleRate(), 8000.0) << rate;
        }
    }
    EXPECT_TRUE (faults.clean()) << faults;
    modeFile().deleteFile();
}
