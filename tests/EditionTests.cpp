/*
 * Checks what happens to the live sound, the patch slots, the state properties and the mode file
 * when a processor changes edition, enters the game or resets. The tests set a parameter to a
 * marker value, run an operation, then compare the live sound and the slots as XML text. Switching
 * stores the live sound in the slot of the edition being left and loads the slot of the one being
 * entered, so many checks come in pairs, out and back. The processor tests share one mode file,
 * and several delete it first so that finding it again proves a write. The fixture tests at the
 * end read and write the setting in a temporary folder instead.
 */
#include <gtest/gtest.h>

#include "StateTestHelpers.h"

#include <csignal>
#if ! JUCE_WINDOWS
 #include <sys/resource.h>
#endif
#include "tools/soundcheck/TemporaryHome.h"

using namespace StateTest;
using Slot = QuiboltAudioProcessor::PatchSlot;

namespace
{
    // Captures the live parameters as a patch and renders it as text, so that one comparison
    // covers the whole sound and not just the parameter a test changed.
    juce::String liveSound (QuiboltAudioProcessor& p)
    {
        return p.captureCurrentPatch().toXmlString();
    }

    // The placeholder keeps a missing file distinct from an empty one when a comparison fails.
    juce::String modeFileText()
    {
        return modeFile().existsAsFile() ? modeFile().loadFileAsString() : juce::String ("<none>");
    }

    bool gameOn (QuiboltAudioProcessor& p)
    {
        return p.getParameterState().state.getProperty ("torvexMode", false);
    }
}

TEST (Edition, StartsWithTheSlotsOfItsEdition)
{
    // The base slot is valid in both editions, the Mewlark slot only when starting in Mewlark, and
    // the game slot in neither, because the game has not been entered yet.
    for (bool mewlark : { false, true })
    {
        auto p = makeProcessor (mewlark);
        EXPECT_EQ (p->isMewlarkModeEnabled(), mewlark);
        EXPECT_EQ (p->getPatchSlot (Slot::mewlark).isValid(), mewlark);
        EXPECT_FALSE (p->getPatchSlot (Slot::torvex).isValid());
        EXPECT_TRUE (p->getPatchSlot (Slot::base).isValid());

        EXPECT_TRUE (holdsSound (*p, p->getPatchSlot (mewlark ? Slot::mewlarkDefault : Slot::parameterDefault)))
            << "mewlark " << mewlark;
    }
}

TEST (Edition, EachEditionComesBackWithItsOwnSound)
{
    auto p = makeProcessor (false);
    set (*p, "startPitch", 3.0f);
    set (*p, "outputGain", -12.0f);
    const auto baseSound = liveSound (*p);

    // A preview is left pending here so that the check after the switch can show it was cancelled.
    p->requestPreviewNote();
    p->switchMewlarkMode (true);
    EXPECT_TRUE (p->isMewlarkModeEnabled());
    EXPECT_TRUE (p->isEngineResetRequested());
    EXPECT_FALSE (p->isPreviewRequested());
    EXPECT_EQ (modeFileText(), "Mewlark");
    EXPECT_TRUE ((bool) p->getParameterState().state.getProperty ("mewlarkMode"));
    // The first visit plays the Mewlark default.
    EXPECT_EQ (value (*p, "startPitch"), 7.0f);

    // Two edits move the sound away from the Mewlark default, so a later return that loaded the
    // default again would fail the comparison.
    set (*p, "filterCutoff", 440.0f);
    set (*p, "startPitch", -5.0f);
    const auto mewlarkSound = liveSound (*p);

    p->switchMewlarkMode (false);
    EXPECT_FALSE (p->isMewlarkModeEnabled());
    EXPECT_EQ (liveSound (*p), baseSound);
    EXPECT_EQ (modeFileText(), "Quibolt");
    EXPECT_FALSE ((bool) p->getParameterState().state.getProperty ("mewlarkMode"));

    p->switchMewlarkMode (true);
    EXPECT_EQ (liveSound (*p), mewlarkSound);
    // The base slot was filled by the first switch away and must survive the second one unchanged.
    EXPECT_EQ (p->getPatchSlot (Slot::base).toXmlString(), baseSound);
}

TEST (Edition, SwitchingToTheActiveEditionOnlyRecordsIt)
{
    auto p = makeProcessor (true);
    set (*p, "startPitch", -2.0f);
    const auto sound = liveSound (*p);
    const auto slot = p->getPatchSlot (Slot::mewlark).toXmlString();
    p->requestPreviewNote();
    // Both records of the edition are erased, so they can only be back afterwards if the switch
    // wrote them, even though the edition did not change.
    modeFile().deleteFile();
    p->getParameterState().state.removeProperty ("mewlarkMode", nullptr);

    p->switchMewlarkMode (true);

    EXPECT_FALSE (p->isEngineResetRequested());
    EXPECT_TRUE (p->isPreviewRequested());
    EXPECT_EQ (liveSound (*p), sound);
    EXPECT_EQ (p->getPatchSlot (Slot::mewlark).toXmlString(), slot);
    EXPECT_TRUE ((bool) p->getParameterState().state.getProperty ("mewlarkMode"));
    EXPECT_EQ (modeFileText(), "Mewlark");
}

TEST (Edition, LeavingMewlarkFromTheGameKeepsTheGameSoundAndEndsTheGame)
{
    auto p = makeProcessor (true);
    p->enterTorvexMode();
    ASSERT_TRUE (p->isTorvexModeActive());
    // The marker is never stored explicitly, so the switch itself has to capture it.
    set (*p, "startPitch", 11.0f);
    const auto gameSound = liveSound (*p);

    p->switchMewlarkMode (false);

    EXPECT_FALSE (gameOn (*p));
    EXPECT_FALSE (p->isTorvexModeActive());
    // The Mewlark slot takes whatever was playing, here the game sound, and its previous content
    // is replaced.
    EXPECT_EQ (p->getPatchSlot (Slot::mewlark).toXmlString(), gameSound);
    EXPECT_TRUE (holdsSound (*p, p->getPatchSlot (Slot::base)));

    p->switchMewlarkMode (true);
    // Coming back restores the sound of the game but not the game: the flag stays off while
    // startPitch is still 11.
    EXPECT_FALSE (gameOn (*p));
    EXPECT_EQ (value (*p, "startPitch"), 11.0f);
}

TEST (Edition, TheGameOperationsDoNothingInTheBaseEdition)
{
    auto p = makeProcessor (false);
    set (*p, "startPitch", 4.0f);
    // The full state holds properties as well as parameters, so a stray mode flag would show up
    // here as clearly as a changed sound.
    const auto sound = p->getParameterState().copyState().toXmlString();
    modeFile().deleteFile();

    p->enterTorvexMode();
    p->storeTorvexPatch();
    p->resetTorvexToDefault();

    EXPECT_EQ (p->getParameterState().copyState().toXmlString(), sound);
    EXPECT_FALSE (p->getPatchSlot (Slot::torvex).isValid());
    EXPECT_FALSE (modeFile().exists());
    EXPECT_FALSE (p->isMewlarkModeEnabled());
}

TEST (Edition, TheFirstGameEntryPlaysTheInitSoundALaterOneTheStoredSound)
{
    auto p = makeProcessor (true);
    modeFile().deleteFile();

    p->enterTorvexMode();
    EXPECT_TRUE (gameOn (*p));
    EXPECT_TRUE ((bool) p->getParameterState().state.getProperty ("mewlarkMode"));
    EXPECT_EQ (modeFileText(), "Mewlark");
    EXPECT_TRUE (holdsSound (*p, p->getPatchSlot (Slot::torvexInit)));

    // Moves the sound off the init sound before storing, so that the second entry can tell the two
    // apart.
    set (*p, "startPitch", 20.0f);
    p->storeTorvexPatch();
    const auto gameSound = liveSound (*p);

    // The editor leaves the game: the Mewlark sound comes back, then the game again.
    p->getParameterState().state.setProperty ("torvexMode", false, nullptr);
    p->applyAndStorePatch (p->getPatchSlot (Slot::mewlarkDefault));
    // Confirms that the game sound has left the live parameters, so the next entry must fetch it
    // from the slot.
    EXPECT_EQ (value (*p, "startPitch"), 7.0f);

    p->enterTorvexMode();
    EXPECT_EQ (liveSound (*p), gameSound);
}

TEST (Edition, ResetsGoBackToTheDefaultSounds)
{
    auto p = makeProcessor (true);
    p->enterTorvexMode();
    set (*p, "startPitch", 20.0f);
    modeFile().deleteFile();

    p->resetTorvexToDefault();
    EXPECT_TRUE (gameOn (*p));
    EXPECT_EQ (value (*p, "startPitch"), -3.0f);
    EXPECT_EQ (value (*p, "waveform"), 24.0f);
    // The reset also overwrites the stored game sound, so a later entry would not bring back the
    // 20.
    EXPECT_EQ (p->getPatchSlot (Slot::torvex).toXmlString(), liveSound (*p));
    EXPECT_EQ (modeFileText(), "Mewlark");

    // With the game flag off, the edition reset below acts on the Mewlark sound and its slot.
    p->getParameterState().state.setProperty ("torvexMode", false, nullptr);
    set (*p, "startPitch", 20.0f);
    p->resetEditionToDefault();
    EXPECT_EQ (value (*p, "startPitch"), 7.0f);
    EXPECT_EQ (p->getPatchSlot (Slot::mewlark).toXmlString(), liveSound (*p));

    p->switchMewlarkMode (false);
    set (*p, "startPitch", 20.0f);
    p->resetEditionToDefault();
    // The base edition has no default patch of fixed numbers here: the expected value comes from
    // the parameter's own default.
    EXPECT_EQ (value (*p, "startPitch"), defaultValue (*p, "startPitch"));
    EXPECT_EQ (p->getPatchSlot (Slot::base).toXmlString(), liveSound (*p));
    EXPECT_EQ (modeFileText(), "Quibolt");
}

//==============================================================================
class ModeSettingFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an interrupted run may have left before making an empty folder.
        folder.deleteRecursively();
        folder.createDirectory();
    }
    void TearDown() override { folder.deleteRecursively(); }

    // The path is spelled out instead of taken from getModeSettingFile, so a change of location
    // fails the tests.
    juce::File file() const { return folder.getChildFile ("Orrimund Audio/Quibolt/Mode.setting"); }

    // Under the test process's own HOME, so that parallel test processes stay apart.
    juce::File folder { TemporaryHome::folder().getChildFile ("mode-test") };
};

TEST_F (ModeSettingFile, HoldsExactlyTheEditionName)
{
    writeModeSetting (false, folder);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file().loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), "Quibolt");
    // Seven bytes are exactly the seven letters, leaving no room for a byte order mark, a line end
    // or a terminator.
    EXPECT_EQ (bytes.getSize(), 7u);
    EXPECT_FALSE (readModeSetting (folder));

    writeModeSetting (true, folder);
    EXPECT_EQ (file().getSize(), 7);
    EXPECT_EQ (file().loadFileAsString(), "Mewlark");
    EXPECT_TRUE (readModeSetting (folder));

    // Nothing but the file is left in its folder.
    EXPECT_EQ (file().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories
                                                             | juce::File::ignoreHiddenFiles, false).size(), 1);
    // This count includes hidden files, which the one above skips, so a hidden temporary file
    // would be noticed.
    EXPECT_EQ (file().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST_F (ModeSettingFile, ReadsOnlyTheMewlarkName)
{
    // Surrounding white space and letter case are ignored, but the rest must match as a whole:
    // "Mewlark2" and "Mew lark" both read as false.
    const std::pair<const char*, bool> cases[] = {
        { " mewlark\n", true }, { "MEWLARK", true }, { "\tMewlark \r\n", true },
        { "Mewlark2", false }, { "Torvex", false }, { "Quibolt", false }, { "", false }, { "Mew lark", false }
    };

    for (auto& [text, expected] : cases)
    {
        ASSERT_TRUE (getModeSettingFile (folder).replaceWithText (text));
        EXPECT_EQ (readModeSetting (folder), expected) << text;
    }

    // A missing file, and then a folder in its place, both read as the base edition.
    file().deleteFile();
    EXPECT_FALSE (readModeSetting (folder));
    ASSERT_TRUE (file().createDirectory());
    EXPECT_FALSE (readModeSetting (folder));
}

#if ! JUCE_WINDOWS
// A full disk is made with a file-size limit, which Windows has no form of.
TEST_F (ModeSettingFile, AFailedWriteKeepsTheOldFile)
{
    writeModeSetting (true, folder);
    ASSERT_EQ (file().loadFileAsString(), "Mewlark");

    // Files may grow to 3 bytes only: the write runs out of room like a full disk.
    struct rlimit saved {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error instead.
    auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit tiny = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    tiny.rlim_cur = 3;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &tiny), 0);

    writeModeSetting (false, folder);

    // The limit covers the whole process, so it is lifted before the checks, whose own output
    // could otherwise be cut short.
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, previousHandler);

    // Written in place, the file would now hold at most three letters of "Quibolt".
    EXPECT_EQ (file().loadFileAsString(), "Mewlark");
    EXPECT_EQ (file().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1)
        << "the temporary file was left behind";
}
#endif

TEST_F (ModeSettingFile, AFolderInTheFilesPlaceIsNeverReplaced)
{
    // A non-empty folder of the file's name: nothing changes, nothing is left.
    ASSERT_TRUE (file().getChildFile ("keep").createDirectory());
    writeModeSetting (false, folder);
    EXPECT_TRUE (file().getChildFile ("keep").isDirectory());
    // Only files are counted, so the folder itself does not add to the total and zero means no
    // temporary file remains.
    EXPECT_EQ (file().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 0);
}

TEST_F (ModeSettingFile, WithoutAnApplicationDataFolderNothingIsTouched)
{
    const juce::File none;
    EXPECT_EQ (getModeSettingFile (none), juce::File());
    writeModeSetting (true, none);
    EXPECT_FALSE (readModeSetting (none));
    // An empty base joined to the relative path would point at the root of the disk, so that place
    // is checked too.
    EXPECT_FALSE (juce::File ("/Orrimund Audio").exists());
}
