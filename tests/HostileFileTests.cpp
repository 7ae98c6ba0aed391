// The preset loader fed with broken and hostile files: each is refused, or loaded with
// every parameter finite and in range; a refusal changes nothing, and nothing outside the
// file (an entity, a DTD) is ever read.
#include "HostileSupport.h"
#include "tools/soundcheck/TemporaryHome.h"

namespace
{
    juce::File presetFolder()
    {
        return TemporaryHome::folder().getChildFile ("hostile-presets");
    }

    // Tallies for one run over a corpus. The tests want both above zero, so a loader that refuses
    // everything or takes everything fails, even if each single input looked right.
    struct Outcome
    {
        int refused = 0;
        int loaded = 0;
    };

    // Writes the inputs one after another to the same file name and offers each to the same
    // processor, which is never reset. What an accepted input changed is therefore the starting
    // point for the next. The extension has to suit the edition the processor runs in.
    Outcome loadEach (QuiboltAudioProcessor& processor, const std::vector<hostile::Input>& inputs, const char* extension)
    {
        Outcome outcome;
        presetFolder().createDirectory();
        for (const auto& input : inputs)
        {
            const auto file = presetFolder().getChildFile ("Hostile" + juce::String (extension));
            file.replaceWithText (input.text, false, false, "\r\n");

            // Taken anew for each input, since an earlier accepted preset may rightly have moved
            // the state.
            const auto before = hostile::fingerprint (processor);
            if (processor.loadPresetFile (file))
            {
                ++outcome.loaded;
                hostile::expectSane (processor, input.name);
            }
            else
            {
                ++outcome.refused;
                EXPECT_EQ (hostile::fingerprint (processor), before) << input.name << " was refused but changed something";
            }
            file.deleteFile();
        }
        return outcome;
    }
}

TEST (HostilePresetFiles, BaseEditionRefusesOrClampsEveryInput)
{
    // The mode file has to go before the processor is constructed; the assertion below stops the
    // test if the edition is still the wrong one.
    hostile::modeFile().deleteRecursively();
    QuiboltAudioProcessor processor;
    ASSERT_FALSE (processor.isMewlarkModeEnabled());

    // The 1500 seeded inputs split evenly into 750 truncated and 750 mutated ones. The fixed seed
    // gives the same inputs on each run.
    const auto inputs = hostile::corpus (processor, "product=\"Quibolt\"", 1500, 101);
    const auto outcome = loadEach (processor, inputs, ".qbolt");
    std::cout << "[ FIGURES  ] " << inputs.size() << " preset inputs: " << outcome.loaded << " loaded, "
              << outcome.refused << " refused" << std::endl;
    EXPECT_GT (outcome.refused, 0);
    EXPECT_GT (outcome.loaded, 0);
    hostile::modeFile().deleteFile();
}

TEST (HostilePresetFiles, MewlarkEditionRefusesOrClampsEveryInput)
{
    hostile::modeFile().getParentDirectory().createDirectory();
    hostile::modeFile().replaceWithText ("Mewlark");
    QuiboltAudioProcessor processor;
    ASSERT_TRUE (processor.isMewlarkModeEnabled());

    // The root names the other product and carries its flag, so that undamaged documents can be
    // accepted in this edition.
    const auto inputs = hostile::corpus (processor, "product=\"Mewlark\" mewlarkMode=\"1\"", 500, 202);
    const auto outcome = loadEach (processor, inputs, ".mlark");
    EXPECT_GT (outcome.refused, 0);
    EXPECT_GT (outcome.loaded, 0);
    hostile::modeFile().deleteFile();
}

TEST (HostilePresetFiles, AHundredMegabyteFileIsRefusedAndSoIsTheSameAsAState)
{
    hostile::modeFile().deleteRecursively();
    QuiboltAudioProcessor processor;

    // One well-formed document of 100 MB: a valid preset with an enormous attribute.
    const auto ids = hostile::parameterIds (processor);
    // The padding attribute goes in first on the root and is left open here. The text is then cut
    // at that marker and the filler written between the halves, giving <PARAMETERS
    // padding="aaa..." product="Quibolt">, which is still well formed.
    const auto head = hostile::documentWith (ids, "product=\"Quibolt\"", [] (int) { return "0.5"; }).replace ("<PARAMETERS ", "<PARAMETERS padding=\"");
    juce::MemoryOutputStream text;
    const auto headBytes = head.upToFirstOccurrenceOf ("padding=\"", true, false);
    text << headBytes;
    const std::string chunk (1 << 20, 'a');
    // Each pass adds 1 MiB. The opening is only a few bytes, so 99 chunks stay just under the
    // limit and the hundredth ends the loop slightly above 100 MiB.
    while (text.getDataSize() < (size_t) 100 * 1024 * 1024)
        text.write (chunk.data(), chunk.size());
    text << "\" " << head.fromFirstOccurrenceOf ("padding=\"", false, false);

    presetFolder().createDirectory();
    const auto file = presetFolder().getChildFile ("Huge.qbolt");
    ASSERT_TRUE (file.replaceWithData (text.getData(), text.getDataSize()));
    // A short write would make a refusal prove nothing about size, so the length on disk is
    // checked first.
    ASSERT_GE (file.getSize(), (juce::int64) 100 * 1024 * 1024);

    const auto before = hostile::fingerprint (processor);
    EXPECT_FALSE (processor.loadPresetFile (file));
    EXPECT_EQ (hostile::fingerprint (processor), before);
    file.deleteFile();

    // The same bytes as a host state: read or refused, never a crash, and the processor sane.
    juce::MemoryOutputStream block;
    // The same framing as hostile::stateBlockAround, written straight from the bytes so that the
    // big text needs no further string copy.
    block.write ("VC2!", 4);
    block.writeInt ((int) text.getDataSize());
    block.write (text.getData(), text.getDataSize());
    block.writeByte (0);
    // This call returns nothing, so acceptance can't be told from refusal; only the parameters
    // afterwards can be checked.
    processor.setStateInformation (block.getData(), (int) block.getDataSize());
    hostile::expectSane (processor, "hugeState");
    hostile::modeFile().deleteFile();
}

TEST (HostilePresetFiles, WrongExtensionsAndFoldersAreRefused)
{
    hostile::modeFile().deleteRecursively();
    QuiboltAudioProcessor processor;
    presetFolder().createDirectory();
    // The content is a good preset throughout, so a refusal in the loop below can only come from
    // the file name.
    const auto valid = hostile::documentWith (hostile::parameterIds (processor), "product=\"Quibolt\"", [] (int) { return "0"; });

    for (auto* name : { "Preset.txt", "Preset", "Preset.qbolt.bak", "Preset.qbolt ", "Preset.mlark", "Preset.torvx" })
    {
        const auto file = presetFolder().getChildFile (name);
        file.replaceWithText (valid);
        const auto before = hostile::fingerprint (processor);
        EXPECT_FALSE (processor.loadPresetFile (file)) << name;
        EXPECT_EQ (hostile::fingerprint (processor), before) << name;
        file.deleteFile();
    }

    // The folder and the missing file both carry the accepted extension, so a check of the name
    // alone would let them through. The last case is an empty path.
    const auto folder = presetFolder().getChildFile ("Folder.qbolt");
    folder.createDirectory();
    EXPECT_FALSE (processor.loadPresetFile (folder));
    EXPECT_FALSE (processor.loadPresetFile (presetFolder().getChildFile ("Missing.qbolt")));
    EXPECT_FALSE (processor.loadPresetFile (juce::File()));
    hostile::modeFile().deleteFile();
}
