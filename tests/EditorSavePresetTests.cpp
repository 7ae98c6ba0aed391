// The save dialog, driven through the framework's modal manager as a user drives it: typed
// names, Save, Cancel, Escape and Return, a taken name, a folder that cannot be written, no
// documents folder at all, and an editor closed with the dialog up.
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"
#include "MenuTestSupport.h"
#include "PresetFolders.h"

#include <cstring>
#include <optional>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    using A = EditorTestAccess;

    TestEdition testEditionOf (int edition)
    {
        return edition == PresetEdition::torvex ? TestEdition::torvex
             : edition == PresetEdition::mewlark ? TestEdition::mewlark : TestEdition::quibolt;
    }

    juce::TextButton* buttonOf (juce::AlertWindow& dialog, const juce::String& text)
    {
        for (auto* child : dialog.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                return button;
        return nullptr;
    }

    /** An editor on screen in the edition and the presets folder as its installer leaves it. */
    struct SaveFixture
    {
        explicit SaveFixture (int editionToUse)
            : edition (editionToUse),
              f (testEditionOf (edition)),
              window (std::in_place, f.e()),
              presets (PresetEdition::installFactoryPresets (edition)),
              before (presets.findChildFiles (juce::File::findFiles, true, "*"))
        {
        }

        ~SaveFixture()
        {
            MenuTest::closeAlertWindows ([this] { f.drain (1); });
            for (const auto& file : presets.findChildFiles (juce::File::findFiles, true, "*"))
                if (! before.contains (file))
                    file.deleteFile();
        }

        /** Opens the dialog and waits until it is up with the keyboard focus. */
        juce::AlertWindow& open()
        {
            A::showSavePresetDialog (f.e());
            auto* dialog = A::saveDialog (f.e());
            EXPECT_NE (dialog, nullptr);
            EXPECT_TRUE (f.pumpUntil ([dialog]
            {
                auto* peer = dialog->getPeer();
                if (peer == nullptr)
                    return false;
                peer->grabFocus();
                return peer->isFocused();
            }));
            return *dialog;
        }

        /** Types the name and clicks the button, then waits for the dialog to end. */
        void finish (juce::AlertWindow& dialog, const juce::String& typed, const juce::String& buttonText)
        {
            dialog.getTextEditor ("name")->setText (typed);
            auto* button = buttonOf (dialog, buttonText);
            ASSERT_NE (button, nullptr) << buttonText;
            button->triggerClick();
            waitForTheEnd();
        }

        void waitForTheEnd()
        {
            EXPECT_TRUE (f.pumpUntil ([this] { return A::saveDialog (f.e()) == nullptr; }));
            f.drain();
        }

        /** The files written since the fixture began. */
        juce::StringArray newFiles() const
        {
            juce::StringArray names;
            for (const auto& file : presets.findChildFiles (juce::File::findFiles, true, "*"))
                if (! before.contains (file))
                    names.add (file.getRelativePathFrom (presets));
            return names;
        }

        /** The message boxes on screen as "title: text". */
        static juce::StringArray boxes()
        {
            juce::StringArray found;
            for (auto* w : MenuTest::alertWindows())
                found.add (w->getName() + ": " + MenuTest::messageOf (*w));
            return found;
        }

        UiTest::DisplayLock lock; // for the dialogs too, and while the window is away
        int edition;
        EditorFixture f;
        std::optional<UiTest::ScopedDesktopWindow> window;
        juce::File presets;
        juce::Array<juce::File> before;
    };
}

TEST (SavePresetDialog, TextsOfTheDialog)
{
    for (int edition : { PresetEdition::quibolt, PresetEdition::mewlark, PresetEdition::torvex })
    {
        SaveFixture s (edition);
        auto& dialog = s.open();
        const auto name = PresetEdition::getName (edition);
        EXPECT_EQ (dialog.getName(), "Save " + name + " Preset");
        EXPECT_EQ (MenuTest::messageOf (dialog), "Name the preset. It will be saved to " + s.presets.getFullPathName() + ".");
        EXPECT_EQ (dialog.getTextEditorContents ("name"), name + " Preset");
        EXPECT_NE (buttonOf (dialog, "Save"), nullptr);
        EXPECT_NE (buttonOf (dialog, "Cancel"), nullptr);
        s.finish (dialog, {}, "Cancel");
    }
}

TEST (SavePresetDialog, NamesSaveOrAreRefusedWithOneBox)
{
    const struct { int edition; const char* typed; const char* written; const char* box; } cases[] {
        { PresetEdition::quibolt, "",          "Quibolt Preset.qbolt", nullptr },
        { PresetEdition::mewlark, "//",        "Quibolt Preset.mlark", nullptr },
        { PresetEdition::torvex,  "x ;",       "x .torvx",             nullptr },
        { PresetEdition::quibolt, " Kick ",    "Kick.qbolt",           nullptr },
        { PresetEdition::mewlark, " Kick ",    "Kick.mlark",           nullptr },
        // No hidden dot file.
        { PresetEdition::mewlark, "..x",       "x.mlark",              nullptr },
        { PresetEdition::torvex,  "...",       "Quibolt Preset.torvx", nullptr },
        // The user's own preset and a factory preset, in other letter case too.
        { PresetEdition::quibolt, "Mine",      nullptr, "Quibolt Preset Exists" },
        { PresetEdition::mewlark, "MINE",      nullptr, "Mewlark Preset Exists" },
        { PresetEdition::torvex,  "mine",      nullptr, "Torvex Preset Exists" },
        { PresetEdition::quibolt, "zipper",    nullptr, "Quibolt Preset Exists" },
        { PresetEdition::mewlark, "Macrodose", nullptr, "Mewlark Preset Exists" },
        { PresetEdition::torvex,  "MAU",       nullptr, "Torvex Preset Exists" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("edition ") + juce::String (c.edition) + ", \"" + c.typed + "\"");
        SaveFixture s (c.edition);
        const auto mine = s.presets.getChildFile ("Mine" + PresetEdition::getExtension (c.edition));
        mine.replaceWithText ("the user's own");
        s.before.add (mine);

        auto& dialog = s.open();
        s.finish (dialog, c.typed, "Save");

        if (c.written != nullptr)
        {
            EXPECT_EQ (s.newFiles().joinIntoString (", "), juce::String (c.written));
            EXPECT_TRUE (s.boxes().isEmpty()) << s.boxes().joinIntoString ("; ");
            // A preset the menu lists, of the edition, with the current sound.
            const auto written = s.presets.getChildFile (c.written);
            EXPECT_TRUE (planPresetMenu (s.presets, c.edition).files.contains (written));
            EXPECT_TRUE (s.f.processor->loadPresetFile (written));
        }
        else
        {
            EXPECT_TRUE (s.newFiles().isEmpty()) << s.newFiles().joinIntoString (", ");
            EXPECT_EQ (s.boxes().joinIntoString ("; "),
                       juce::String (c.box) + ": A preset with that name already exists. Choose a different name.");
            EXPECT_EQ (mine.loadFileAsString(), juce::String ("the user's own"));
        }
    }
}

TEST (SavePresetDialog, LongNamesSaveCutToWholeCharacters)
{
    // The file and the hidden temporary the save writes first must both fit 255 bytes.
    const struct { const char* character; int typed, saved; } cases[] {
        { "\xc3\xbc", 120, 115 },          // u with umlaut, two bytes
        { "\xe7\x8c\xab", 100, 77 },       // three bytes
        { "\xf0\x9f\x98\xba", 70, 57 },    // four bytes
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typed) + " characters of " + juce::String ((int) std::strlen (c.character)) + " bytes");
        SaveFixture s (PresetEdition::mewlark);
        const auto character = juce::String::fromUTF8 (c.character);
        auto& dialog = s.open();
        s.finish (dialog, juce::String::repeatedString (character, c.typed), "Save");

        EXPECT_TRUE (s.boxes().isEmpty()) << s.boxes().joinIntoString ("; ");
        const auto written = juce::String::repeatedString (character, c.saved) + ".mlark";
        EXPECT_EQ (s.newFiles().joinIntoString (", "), written);
        EXPECT_LE (written.getNumBytesAsUTF8(), (size_t) 255);
        EXPECT_TRUE (s.f.processor->loadPresetFile (s.presets.getChildFile (written)));
    }
}

TEST (SavePresetDialog, NamesWindowsCannotHoldAreRefusedThere)
{
    // Names of devices and control characters: the Windows build refuses them and writes
    // nothing; elsewhere they are ordinary file names.
    for (const char* typed : { "CON", "nul", "Com1", "LPT9.old", "bell\x07" })
    {
        SCOPED_TRACE (typed);
        SaveFixture s (PresetEdition::mewlark);
        auto& dialog = s.open();
        s.finish (dialog, typed, "Save");

       #if JUCE_WINDOWS
        EXPECT_TRUE (s.newFiles().isEmpty()) << s.newFiles().joinIntoString (", ");
        EXPECT_EQ (SaveFixture::boxes().joinIntoString ("; "),
                   juce::String ("Mewlark Preset: Windows does not allow that name for a file. Choose a different name."));
       #else
        EXPECT_EQ (s.newFiles().joinIntoString (", "), juce::String (typed) + ".mlark");
        EXPECT_TRUE (SaveFixture::boxes().isEmpty()) << SaveFixture::boxes().joinIntoString ("; ");
       #endif
    }
}

TEST (SavePresetDialog, CancelEscapeAndAClosedEditorWriteNothing)
{
    for (const juce::String way : { "Cancel", "Escape", "closed editor" })
    {
        SCOPED_TRACE (way);
        SaveFixture s (PresetEdition::mewlark);
        auto& dialog = s.open();
        dialog.getTextEditor ("name")->setText ("Never");

        if (way == "Cancel")
        {
            s.finish (dialog, "Never", "Cancel");
        }
        else if (way == "Escape")
        {
            dialog.getTextEditor ("name")->grabKeyboardFocus();
            dialog.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
            s.waitForTheEnd();
        }
        else
        {
            s.window.reset();
            s.f.editor.reset();
            EXPECT_TRUE (MenuTest::alertWindows().empty()) << "the dialog went with the editor";
            MenuTest::drain();
        }

        EXPECT_TRUE (s.newFiles().isEmpty()) << s.newFiles().joinIntoString (", ");
        EXPECT_TRUE (SaveFixture::boxes().isEmpty()) << SaveFixture::boxes().joinIntoString ("; ");
    }
}

TEST (SavePresetDialog, ReturnInTheFieldSavesOnce)
{
    SaveFixture s (PresetEdition::torvex);
    auto& dialog = s.open();
    auto* field = dialog.getTextEditor ("name");
    // The field has the keyboard focus from the start, so typing goes into it.
    ASSERT_TRUE (s.f.pumpUntil ([field] { return field->hasKeyboardFocus (false); }));
    field->setText ("Returned");

    // The field reports Return and lets it through to the Save button's shortcut as well.
    dialog.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    s.waitForTheEnd();

    EXPECT_EQ (s.newFiles().joinIntoString (", "), juce::String ("Returned.torvx"));
    EXPECT_TRUE (SaveFixture::boxes().isEmpty()) << SaveFixture::boxes().joinIntoString ("; ");
}

TEST (SavePresetDialog, AFileThatCannotBeWrittenSaysSo)
{
    // A folder in the file's place, and (where permissions hold: not for root, and not on
    // Windows, where a folder's read-only attribute does not stop writing into it) a folder
    // that may not be written.
    for (const juce::String way : { "folder in the way", "read-only folder" })
    {
        SCOPED_TRACE (way);
       #if JUCE_WINDOWS
        if (way == "read-only folder")
            continue;
       #else
        if (way == "read-only folder" && ::geteuid() == 0)
            continue;
       #endif

        SaveFixture s (PresetEdition::quibolt);
        auto& dialog = s.open();
        const auto inTheWay = s.presets.getChildFile ("Locked Out.qbolt");
        if (way == "folder in the way")
        {
            ASSERT_TRUE (inTheWay.createDirectory());
        }
       #if ! JUCE_WINDOWS
        else
        {
            ASSERT_EQ (::chmod (s.presets.getFullPathName().toRawUTF8(), 0555), 0);
        }
       #endif

        s.finish (dialog, "Locked Out", "Save");
       #if ! JUCE_WINDOWS
        ::chmod (s.presets.getFullPathName().toRawUTF8(), 0755);
       #endif
        inTheWay.deleteRecursively();

        EXPECT_TRUE (s.newFiles().isEmpty()) << s.newFiles().joinIntoString (", ");
        EXPECT_EQ (SaveFixture::boxes().joinIntoString ("; "), juce::String ("Quibolt Preset: The preset could not be saved."));
    }
}

#if JUCE_LINUX
// The system is made to give no documents folder through the XDG setting, which only Linux has.
TEST (SavePresetDialog, WithoutADocumentsFolderNothingIsWalkedOrWritten)
{
    // The system names the file-system root as the documents folder: there is no presets folder.
    const auto dirs = juce::File ("~/.config/user-dirs.dirs");
    dirs.getParentDirectory().createDirectory();
    ASSERT_TRUE (dirs.replaceWithText ("XDG_DOCUMENTS_DIR=\"/\"\n"));
    ASSERT_EQ (getPresetsFolder(), juce::File());

    {
        EditorFixture f (TestEdition::mewlark);
        UiTest::ScopedDesktopWindow window (f.e());

        // The menu lists nothing.
        const auto plan = planPresetMenu (PresetEdition::installFactoryPresets (PresetEdition::mewlark), PresetEdition::mewlark);
        EXPECT_TRUE (plan.files.isEmpty());
        EXPECT_EQ (plan.user.noPresetsId, DisplayMenuCommand::noUserPresets);
        EXPECT_EQ (plan.factory.front().noPresetsId, DisplayMenuCommand::noFactoryPresets);

        // The dialog still asks, and then says the preset could not be saved.
        A::showSavePresetDialog (f.e());
        auto* dialog = A::saveDialog (f.e());
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (MenuTest::messageOf (*dialog), juce::String ("Name the preset. It will be saved to Documents/Orrimund Audio/Quibolt/Presets."));
        dialog->getTextEditor ("name")->setText ("Nowhere");
        buttonOf (*dialog, "Save")->triggerClick();
        EXPECT_TRUE (f.pumpUntil ([&] { return A::saveDialog (f.e()) == nullptr; }));
        f.drain();
        EXPECT_EQ (SaveFixture::boxes().joinIntoString ("; "), juce::String ("Mewlark Preset: The preset could not be saved."));
        MenuTest::closeAlertWindows ([&f] { f.drain (1); });
    }

    dirs.deleteFile();
    EXPECT_FALSE (juce::File ("/Nowhere.mlark").exists());
    EXPECT_FALSE (juce::File ("/Orrimund Audio").exists());
}
#endif
