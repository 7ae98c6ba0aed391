// The host's state calls: a saved state reads back to the same bytes, moves the sound to
// another instance, and broken blocks (truncated, random, bit-flipped) are survived.
#include "HostFixture.h"

#include <map>

namespace
{
    /** Random values on a third of the parameters. The LFO targets are left alone: a target
        that points at the LFO's own rate is put back to the first target on restore, so a
        random one would not read back as it was written. */
    void setRandomParameters (juce::AudioProcessor& plugin, juce::Random& random)
    {
        const int ours = host::countOwnParameters (plugin);
        auto& params = plugin.getParameters();
        for (int i = 0; i < ours; ++i)
        {
            const auto name = params[i]->getName (64);
            if (name.startsWith ("LFO") && name.endsWith ("Target"))
                continue;
            if (random.nextInt (3) == 0)
                params[i]->setValue (random.nextFloat());
        }
    }

    /** The PARAM values of the instrument's own part of a host state block. */
    std::map<juce::String, juce::String> parameterValues (const juce::MemoryBlock& hostBlock)
    {
        std::map<juce::String, juce::String> values;
        const auto ours = host::HostState::from (hostBlock).ours;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (ours.getData(), (int) ours.getSize()))
            for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                values[param->getStringAttribute ("id")] = param->getStringAttribute ("value");
        return values;
    }

    float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float worst = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                worst = std::max (worst, std::abs (a.getSample (c, i) - b.getSample (c, i)));
        return worst;
    }
}

TEST (HostState, GetSetGetGivesTheSameBytes)
{
    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);

    for (uint32_t seed : { 1u, 2u, 3u })
    {
        juce::Random random ((juce::int64) seed);
        setRandomParameters (*plugin, random);

        // A fresh instance's tree lacks the keys that a restore writes with their defaults,
        // so the first block may be shorter; from then on the bytes are stable.
        const auto first = host::stateOf (*plugin);
        ASSERT_GT (first.getSize(), 0u);
        plugin->setStateInformation (first.getData(), (int) first.getSize());
        const auto second = host::stateOf (*plugin);
        plugin->setStateInformation (second.getData(), (int) second.getSize());
        const auto third = host::stateOf (*plugin);
        EXPECT_EQ (second, third) << "seed " << seed << ": " << second.getSize() << " then " << third.getSize() << " bytes";

        const auto a = parameterValues (first), b = parameterValues (second);
        EXPECT_EQ (a.size(), 137u);
        EXPECT_EQ (a, b) << "seed " << seed;
    }
}

TEST (HostState, AStateRestoresTheSameSoundInAnotherInstance)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;

    auto source = host::loadPlugin (rate, block);
    auto target = host::loadPlugin (rate, block);
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

    juce::Random random (77);
    setRandomParameters (*source, random);
    const auto state = host::stateOf (*source);
    target->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (parameterValues (host::stateOf (*target)), parameterValues (state));

    source->releaseResources();
    target->releaseResources();
    source->prepareToPlay (rate, block);
    target->prepareToPlay (rate, block);

    const int length = (int) rate; // one second
    const auto a = host::renderNote (*source, length, block);
    const auto b = host::renderNote (*target, length, block);
    EXPECT_LE (maxDifference (a, b), 1.0e-6f);
    EXPECT_GT (std::max (a.getMagnitude (0, 0, length), b.getMagnitude (0, 0, length)), 0.0f);
}

TEST (HostState, BrokenBlocksNeverCrashAndLeaveItPlaying)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    auto plugin = host::loadPlugin (rate, block);
    ASSERT_NE (plugin, nullptr);

    juce::Random random (4242);
    setRandomParameters (*plugin, random);
    const auto fresh = host::stateOf (*plugin);
    plugin->setStateInformation (fresh.getData(), (int) fresh.getSize());
    const auto valid = host::stateOf (*plugin);
    const auto parts = host::HostState::from (valid);
    ASSERT_NE (parts.wrapper, nullptr);
    ASSERT_GT (parts.ours.getSize(), 8u);

    plugin->prepareToPlay (rate, block);
    host::BlockRunner runner (*plugin, block, 5);

    const auto* original = static_cast<const juce::uint8*> (parts.ours.getData());
    const int size = (int) parts.ours.getSize();
    constexpr int inputs = 3000;
    std::vector<juce::uint8> bytes;

    for (int i = 0; i < inputs; ++i)
    {
        switch (i % 3)
        {
            case 0: // truncated
                bytes.assign (original, original + random.nextInt (size));
                break;
            case 1: // random bytes, half of them behind a plausible header
            {
                bytes.resize ((size_t) random.nextInt (2 * size));
                for (auto& b : bytes)
                    b = (juce::uint8) random.nextInt (256);
                if (bytes.size() >= 8 && random.nextBool())
                    std::memcpy (bytes.data(), original, 8);
                break;
            }
            default: // a few flipped bits
            {
                bytes.assign (original, original + size);
                for (int flips = 1 + random.nextInt (8); --flips >= 0;)
                {
                    // Most flips in the header and the first part, where the structure is.
                    const int at = random.nextBool() ? random.nextInt (std::min (size, 64)) : random.nextInt (size);
                    bytes[(size_t) at] ^= (juce::uint8) (1u << random.nextInt (8));
                }
                break;
            }
        }

        const auto hostBlock = parts.withOurs (bytes.data(), bytes.size());
        plugin->setStateInformation (hostBlock.getData(), (int) hostBlock.getSize());

        if (i % 25 == 0)
            runner.playNote (2 * block, block, 40 + random.nextInt (40));
    }

    // Still playing, and a good state still restores.
    plugin->setStateInformation (valid.getData(), (int) valid.getSize());
    runner.faults.peak = 0.0f;
    runner.playNote ((int) rate / 2, block);

    EXPECT_TRUE (runner.faults.clean()) << runner.faults;
    EXPECT_GT (runner.faults.peak, 0.0f);
    EXPECT_EQ (host::stateOf (*plugin), valid);
}
