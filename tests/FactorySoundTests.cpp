// The factory sounds as the user drags them into a song: every factory preset, rendered through
// the offline render in its own edition, is free of DC and of rumble, hits without sitting at
// the limiter's ceiling, ends in silence (with no echo left out after its end), sits in the common
// loudness window (or the window its stated exception gives it) and, where its design says where
// the pitch goes, goes there.
#include <gtest/gtest.h>

#include "FactorySoundDesign.h"
#include "tools/soundcheck/PresetRendering.h"

#include <map>
#include <optional>
#include <string>
#include "tools/soundcheck/TemporaryHome.h"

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

    std::optional<int> pitchDirectionFor (const juce::String& name)
    {
        for (const auto& d : factorySoundDirections)
            if (name == d.name)
                return d.direction;
        return std::nullopt;
    }

    /** The most of its energy a preset may have below 30 Hz, where most speakers give nothing:
        "Is This The Default" is a bare sine, so less than a quarter of it may lie there. */
    double lowEnergyLimitFor (const juce::String& name)
    {
        return name == "Is This The Default" ? 0.25 : 0.30;
    }

    /** Delay-heavy presets whose echoes hover around -60 dBFS long after the drop, coming back
        above it after short gaps: where a render could end too early, so these are played on
        past their file's end (the survey plays every preset on). */
    bool echoesHoverAtTheEnd (const juce::String& name)
    {
        for (const auto* n : { "Tactical Cat", "Delay TIme Blaster", "Catastrophic Purrito", "Litter Tray Hadron Collider",
                               "Midnight Laser Pointer", "Dart Frog Daydream" })
            if (name == n)
                return true;
        return false;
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

TEST_P (FactorySound, MeetsTheFactoryRules)
{
    // 48 kHz as the table of tools/sound_survey.py, so the figures here are the table's.
    const auto& preset = GetParam();
    constexpr double rate = 48000.0;
    const auto folder = TemporaryHome::folder().getChildFile ("factory-sounds");

    auto processor = soundcheck::makeProcessorFor (preset.edition, rate);
    ASSERT_TRUE (soundcheck::loadPreset (*processor, preset, folder)) << "refused by its own edition";

    const auto wav = folder.getChildFile ("render.wav");
    const auto closure = soundcheck::closureFor (*processor, wav, rate);
    const auto result = renderDropToWav (closure, nullptr);
    ASSERT_TRUE (result.first) << result.second;

    double fileRate = 0.0;
    const auto audio = soundcheck::readWav (wav, fileRate);
    ASSERT_TRUE (audio.has_value());
    const auto levels = soundcheck::measure (*audio, fileRate);
    folder.deleteRecursively();

    EXPECT_LT (levels.dcDb, -40.0) << "a DC offset";
    EXPECT_LE (levels.endDb, -60.0) << "the file ends while it still sounds";   // the render stops at -60 dBFS
    EXPECT_LT (levels.below30, lowEnergyLimitFor (preset.name)) << "rumble below 30 Hz";
    EXPECT_LT (levels.ceilingShare, 0.05) << "sits at the limiter's ceiling";

    const auto window = loudnessWindowFor (preset.name);
    EXPECT_GE (levels.loudnessDb, window.lowestDb);
    EXPECT_LE (levels.loudnessDb, window.highestDb);

    // The drop played on for 3 s past the file's end: nothing the file left out is audible.
    if (echoesHoverAtTheEnd (preset.name))
    {
        EXPECT_LE (soundcheck::peakAfterEndDb (closure, audio->getNumSamples(), 3.0), -60.0)
            << "the file ends before its echoes have died away";
    }

    if (const auto direction = pitchDirectionFor (preset.name))
    {
        const auto pitch = soundcheck::trackPitchEnds (*audio, fileRate, closure.snapshot.dropTimeSeconds);
        ASSERT_TRUE (pitch.tracked) << "no pitch to follow";
        EXPECT_GE (*direction * (pitch.end - pitch.start), 1.0)
            << "the pitch goes from " << pitch.start << " to " << pitch.end << " semitones";
    }
}

INSTANTIATE_TEST_SUITE_P (Factory, FactorySound, ::testing::ValuesIn (allFactoryPresets()), caseName);

TEST (FactorySoundDesign, NamesFactoryPresets)
{
    // An entry for a preset that no longer exists would silently hold nothing; a renamed preset
    // would lose its exception or its direction without a word.
    std::map<juce::String, bool> names;
    for (const auto& preset : soundcheck::factoryPresets())
        names[preset.name] = true;
    for (const auto& e : factorySoundExceptions)
        EXPECT_TRUE (names.count (e.name)) << e.name;
    for (const auto& d : factorySoundDirections)
        EXPECT_TRUE (names.count (d.name)) << d.name;
}
