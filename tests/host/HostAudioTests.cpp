// Audio processing through the host: every rate and block size a host may choose, block
// sizes that change from call to call, and preparation and release between blocks.
//
// Through VST3 a block never exceeds the size the host prepared: the wrapper renders into
// a scratch buffer of exactly that size and copies it out, so a larger block would overrun
// the wrapper's own buffer before the instrument sees it. Larger blocks are tried on the
// processor itself (HostileBlockTests).
#include "HostFixture.h"

namespace
{
    struct RateAndBlock
    {
        double rate;
        int blockSize;
    };

    std::vector<RateAndBlock> ratesAndBlocks()
    {
        std::vector<RateAndBlock> cases;
        for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
            for (int block : { 1, 7, 64, 512, 4096 })
                cases.push_back ({ rate, block });
        return cases;
    }

    constexpr float audible = 1.0e-3f;
}

class HostAudioAtRate : public ::testing::TestWithParam<RateAndBlock>
{
};

TEST_P (HostAudioAtRate, WritesFiniteOutputAndSoundsANote)
{
    const auto [rate, blockSize] = GetParam();
    auto plugin = host::loadPlugin (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (rate, blockSize);

    // A quarter of a second of a note, then silence again after all-notes-off.
    host::BlockRunner runner (*plugin, blockSize, 1);
    runner.playNote ((int) (0.25 * rate), blockSize);
    const float notePeak = runner.faults.peak;
    runner.run (std::min (blockSize, 64), { { 0, juce::MidiMessage::allNotesOff (1) } });
    for (int done = 0; done < (int) (0.05 * rate); done += blockSize)
        runner.run (blockSize);

    EXPECT_TRUE (runner.faults.clean()) << runner.faults;
    EXPECT_GT (notePeak, audible) << "a note-on at " << rate << " Hz stays silent";
}

INSTANTIATE_TEST_SUITE_P (Host, HostAudioAtRate, ::testing::ValuesIn (ratesAndBlocks()),
                          [] (const auto& info)
                          {
                              return std::to_string ((int) info.param.rate) + "Hz_" + std::to_string (info.param.blockSize);
                          });

TEST (HostAudio, BlockSizesThatVaryFromCallToCall)
{
    constexpr int maximumBlock = 1024;
    auto plugin = host::loadPlugin (48000.0, maximumBlock);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, maximumBlock);

    host::BlockRunner runner (*plugin, maximumBlock, 2);
    juce::Random random (20260101);
    int zeroBlocks = 0;
    for (int b = 0; b < 3000; ++b)
    {
        const int n = random.nextInt (10) == 0 ? 0 : random.nextInt (maximumBlock + 1);
        zeroBlocks += n == 0 ? 1 : 0;
        if (n > 0 && random.nextInt (20) == 0)
            runner.run (n, { { random.nextInt (n), juce::MidiMessage::noteOn (1, 36 + random.nextInt (60), (juce::uint8) (1 + random.nextInt (127))) } });
        else
            runner.run (n);
    }

    EXPECT_GT (zeroBlocks, 0);
    EXPECT_TRUE (runner.faults.clean()) << runner.faults;
}

TEST (HostAudio, PreparationAndReleaseBetweenBlocks)
{
    auto plugin = host::loadPlugin (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 512);

    host::BlockRunner runner (*plugin, 4096, 4);
    runner.playNote (22050, 512);

    // A new rate and block size while a drop sounds.
    plugin->prepareToPlay (96000.0, 256);
    for (int b = 0; b < 40; ++b)
        runner.run (256);
    runner.playNote (48000, 256);
    const float afterPrepare = runner.faults.peak;

    // Released, released again, then prepared and played.
    plugin->releaseResources();
    plugin->releaseResources();
    plugin->prepareToPlay (48000.0, 4096);
    runner.faults.peak = 0.0f;
    runner.playNote (48000, 4096);
    const float afterRelease = runner.faults.peak;

    // Preparing again with the same settings is harmless too.
    plugin->releaseResources();
    plugin->prepareToPlay (48000.0, 4096);
    plugin->prepareToPlay (48000.0, 4096);
    runner.playNote (8192, 4096);

    EXPECT_TRUE (runner.faults.clean()) << runner.faults;
    EXPECT_GT (afterPrepare, audible);
    EXPECT_GT (afterRelease, audible);
}
