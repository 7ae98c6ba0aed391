#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    juce::File bundle()
    {
        // <bundle>/Contents/<arch>-linux/Quibolt.so
        return juce::File (QUIBOLT_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
    }

    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (juce::PluginDescription& description)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle().getFullPathName());
        if (found.isEmpty())
            return {};

        description = *found[0];
        juce::String error;
        return format.createInstanceFromDescription (description, 48000.0, 512, error);
    }
}

TEST (HostLoad, FindsTheInstrumentWithItsParameters)
{
    ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();

    juce::PluginDescription description;
    auto plugin = loadPlugin (description);
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (description.name, "Quibolt");
    EXPECT_EQ (description.manufacturerName, "Orrimund");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.version, "0.1.0");

    // The wrapper appends "Bypass" and its MIDI CC parameters after ours.
    auto& params = plugin->getParameters();
    int ours = 0;
    for (auto* p : params)
    {
        if (p->getName (64) == "Bypass")
            break;
        ++ours;
    }
    EXPECT_GE (params.size(), ours);
    EXPECT_EQ (ours, 137);
}
