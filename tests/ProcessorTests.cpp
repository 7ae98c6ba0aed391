#include <gtest/gtest.h>

#include "QuiboltAudioProcessor.h"
#include "UserFolders.h"

namespace
{
    juce::File modeFile()
    {
        return getUserApplicationDataFolder()
                   .getChildFile ("Orrimund Audio/Quibolt/Mode.setting");
    }

    // One starting state of the mode path and the edition expected from it. asFolder is tested
    // first, so text counts only when asFolder is false.
    struct ModeFileCase
    {
        const char* name;
        bool asFolder;
        const char* text; // nullptr: no file at all
        bool expectMewlark;
    };
}

class ProcessorConstruction : public ::testing::TestWithParam<ModeFileCase>
{
protected:
    void SetUp() override
    {
        // Recursive because the "folder" case leaves a directory at this path. The parent is then
        // created so that a case can write its file straight into it.
        modeFile().deleteRecursively();
        modeFile().getParentDirectory().createDirectory();
    }
    void TearDown() override { modeFile().deleteRecursively(); }
};

TEST_P (ProcessorConstruction, ReadsTheEditionFromTheModeFile)
{
    const auto& c = GetParam();
    if (c.asFolder)
    {
        ASSERT_TRUE (modeFile().createDirectory());
    }
    else if (c.text != nullptr)
    {
        ASSERT_TRUE (modeFile().replaceWithText (c.text));
    }

    // Must come after the file is in place, since the edition is read during construction.
    QuiboltAudioProcessor processor;
    EXPECT_EQ (processor.isMewlarkModeEnabled(), c.expectMewlark);
    // A missing property also converts to false, so only the cases that expect Mewlark prove that
    // the property is written.
    EXPECT_EQ ((bool) processor.getParameterState().state.getProperty ("mewlarkMode"), c.expectMewlark);
}

// Blanks and line ends around the word and its case are ignored, but the whole word must match: "
// MEWLARK \r\n" counts and "Mewlark2" does not.
INSTANTIATE_TEST_SUITE_P (ModeFile, ProcessorConstruction, ::testing::Values (
    ModeFileCase { "none", false, nullptr, false },
    ModeFileCase { "folder", true, nullptr, false },
    ModeFileCase { "empty", false, "", false },
    ModeFileCase { "quibolt", false, "Quibolt", false },
    ModeFileCase { "mewlarkNewline", false, "Mewlark\n", true },
    ModeFileCase { "mewlarkBlanks", false, " mewlark ", true },
    ModeFileCase { "mewlarkCapitals", false, " MEWLARK \r\n", true },
    ModeFileCase { "mewlark2", false, "Mewlark2", false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (Processor, EveryEngineParameterIsBound)
{
    QuiboltAudioProcessor processor;
    auto raw = processor.getRawParameterValues();
    int bound = 0;
    raw.forEach ([&] (const char* id, std::atomic<float>*& value)
                 {
                     EXPECT_NE (value, nullptr) << id;
                     bound += value != nullptr ? 1 : 0;
                 });
    // The total catches a forEach that skips entries, which the check on each visited pointer
    // cannot see.
    EXPECT_EQ (bound, RawParameterValues::count);
}

TEST (Processor, BusLayouts)
{
    QuiboltAudioProcessor processor;
    auto layoutWith = [] (const juce::AudioChannelSet& set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        return layout;
    };
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::mono())));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::create5point1())));

    // Stops the test if there is no output bus, because the next line dereferences it.
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBusCount (true), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (Processor, PreparationFloorsTheRate)
{
    QuiboltAudioProcessor processor;
    // NaN compares false with every number, so a floor written as a plain "less than" test would
    // let it through.
    for (double rate : { 4000.0, std::numeric_limits<double>::quiet_NaN(), -1.0, 0.0 })
    {
        processor.prepareToPlay (rate, 512);
        EXPECT_EQ (processor.getCurrentSampleRate(), 8000.0) << rate;
    }
    processor.prepareToPlay (96000.0, 512);
    EXPECT_EQ (processor.getCurrentSampleRate(), 96000.0);
}

TEST (Processor, HostAnswers)
{
    QuiboltAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Quibolt");
    EXPECT_EQ (processor.getTailLengthSeconds(), 200.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // With a single program, selecting another index is ignored.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (5), juce::String());
    EXPECT_EQ (processor.getProgramName (-1), juce::String());
}

TEST (Processor, UndoWithEmptyHistoryChangesNothing)
{
    QuiboltAudioProcessor processor;
    // Comparing the whole state as XML text catches a change to any parameter or property in it.
    auto before = processor.getParameterState().copyState().toXmlString();
    EXPECT_FALSE (processor.undoPatchEdit());
    EXPECT_FALSE (processor.redoPatchEdit());
    EXPECT_EQ (processor.getParameterState().copyState().toXmlString(), before);
}
