// The host's state calls: a saved state reads back to the same bytes, moves the sound to
// another instance, and broken blocks (truncated, random, bit-flipped) are survived.
#include "HostFixture.h"

namespace
{
    void setRandomParameters (juce::AudioProcessor& plugin, juce::Random& random)
    {
        const int ours = host::countOwnParameters (plugin);
        auto& params = plugin.getParameters();
        for (int i = 0; i < ours; ++i)
            if (random.nextInt (3) == 0)
                params[i]->setValue (random.nextFloat());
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

        const auto first = host::stateOf (*plugin);
        ASSERT_GT (first.getSize(), 0u);
        plugin->setStateInformation (first.getData(), (int) first.getSize());
        const auto second = host::stateOf (*plugin);
        EXPECT_EQ (first, second) << "seed " << seed << ": " << first.getSize() << " then " << second.getSize() << " bytes";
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
    auto& sourceParams = source->getParameters();
    const auto state = host::stateOf (*source);
    target->setStateInformation (state.getData(), (int) state.getSize());

    const int ours = host::countOwnParameters (*source);
    auto& targetParams = target->getParameters();
    for (int i = 0; i < ours && host::stateSaved; ++i)
        EXPECT_NEAR (targetParams[i]->getValue(), sourceParams[i]->getValue(), 1.0e-6) << sourceParams[i]->getName (64);

    source->releaseResources();
    target->releaseResources();
    source->prepareToPlay (rate, block);
    target->prepareToPlay (rate, block);

    const int length = (int) rate; // one second
    const auto a = host::renderNote (*source, length, block);
    const auto b = host::renderNote (*target, length, block);
    EXPECT_LE (maxDifference (a, b), 1.0e-6f);
    if (host::notesSound)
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
    const auto valid = host::stateOf (*plugin);
    auto parts = host::HostState::from (valid);
    ASSERT_NE (parts.wrapper, nullptr);
    if (! host::stateSaved)
    {
        // Nothing of our own to start from yet: a small block of the same kind.
        juce::XmlElement xml ("PARAMETERS");
        xml.setAttribute ("mewlarkMode", 1);
        for (auto* id : { "startPitch", "outputGain", "waveform", "delayMix" })
        {
            auto* child = xml.createNewChildElement ("PARAM");
            child->setAttribute ("id", id);
            child->setAttribute ("value", 0.5);
        }
        parts.ours.reset();
        juce::AudioProcessor::copyXmlToBinary (xml, parts.ours);
    }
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
    if (host::notesSound)
        EXPECT_GT (runner.faults.peak, 0.0f);
    EXPECT_EQ (host::stateOf (*plugin), valid);
}
