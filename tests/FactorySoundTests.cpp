// The factory sounds as the user drags them into a song: every factory preset, rendered through
// the offline render in its own edition, is free of DC, ends in silence and sits in the common
// loudness window (or the window its stated exception gives it).
#include <gtest/gtest.h>

#include "FactorySoundExceptions.h"
#include "tools/soundcheck/PresetRendering.h"

#include <map>
#include <string>

namespace
{
    using soundcheck::PresetSource;

    struct Window
    {
        double lowestDb, highestDb;
    };

    Window loudnessWindowFor (const juce::String& name)
    {
        for (const auto& e : factorySoundExceptions)
            if (name == e.name)
                return { e.lowestDb, e.highestDb };
        return { -18.0, -10.0 };
    }

    std::vector<PresetSource> allFactoryPresets() { return soundcheck::factoryPresets(); }

    std::string caseName (const ::testing::TestParamInfo<PresetSource>& info)
    {
        // Test names take letters and digits only.
        juce::String name (soundcheck::editionName (info.param.edition));
        for (auto c : info.param.name)
            if (juce::CharacterFunctions::isLetterOrDigit (c))
                name << juce::String::charToString (c);
        return name.toStdString();
    }

    class FactorySound : public ::testing::TestWithParam<PresetSource>
    {
    };
}

TEST_P (FactorySound, RendersWithoutDcEndsInSilenceAndSitsInItsLoudnessWindow)
{
    // 48 kHz as the table of tools/sound_survey.py, so the figures here are the table's.
    const auto& preset = GetParam();
    constexpr double rate = 48000.0;
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("factory-sounds");

    auto processor = soundcheck::makeProcessorFor (preset.edition, rate);
    ASSERT_TRUE (soundcheck::loadPreset (*processor, preset, folder)) << "refused by its own edition";

    const auto wav = folder.getChildFile ("render.wav");
    const auto result = renderDropToWav (soundcheck::closureFor (*processor, wav, rate), nullptr);
    ASSERT_TRUE (result.first) << result.second;

    double fileRate = 0.0;
    const auto audio = soundcheck::readWav (wav, fileRate);
    ASSERT_TRUE (audio.has_value());
    const auto levels = soundcheck::measure (*audio, fileRate);
    folder.deleteRecursively();

    EXPECT_LT (levels.dcDb, -40.0) << "a DC offset";
    EXPECT_LE (levels.endDb, -60.0) << "the file ends while it still sounds";   // the render stops at -60 dBFS

    const auto window = loudnessWindowFor (preset.name);
    EXPECT_GE (levels.loudnessDb, window.lowestDb);
    EXPECT_LE (levels.loudnessDb, window.highestDb);
}

INSTANTIATE_TEST_SUITE_P (Factory, FactorySound, ::testing::ValuesIn (allFactoryPresets()), caseName);

TEST (FactorySoundExceptions, NameFactoryPresets)
{
    // An exception for a preset that no longer exists would silently widen nothing; a renamed
    // preset would lose its exception without a word.
    std::map<juce::String, bool> names;
    for (const auto& preset : soundcheck::factoryPresets())
        names[preset.name] = true;
    for (const auto& e : factorySoundExceptions)
        EXPECT_TRUE (names.count (e.name)) << e.name;
}
