// The hidden attribute of Mewlark and Torvex preset files, read back through Windows' own
// file-attribute call: set and cleared alone, on saved presets, by the installers and by the
// copy from the older Mewlark folder. Linux has no such attribute (setFileHidden does
// nothing there), so these run on Windows only.
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS

#include "PresetFolders.h"
#include "StateTestHelpers.h"
#include "UserFolders.h"

// kernel32's own declarations, without the macros of <windows.h>.
extern "C" __declspec (dllimport) unsigned long __stdcall GetFileAttributesW (const wchar_t*);
extern "C" __declspec (dllimport) int __stdcall SetFileAttributesW (const wchar_t*, unsigned long);

namespace
{
    // The failure value has every bit set, so it would pass a test for the hidden or the read-only
    // bit. It has to be ruled out before a flag is looked at.
    constexpr unsigned long readOnlyFlag = 0x1, hiddenFlag = 0x2, normalFlag = 0x80, invalidAttributes = 0xffffffff;

    unsigned long attributesOf (const juce::File& f)
    {
        return GetFileAttributesW (f.getFullPathName().toWideCharPointer());
    }

    ::testing::AssertionResult hiddenOnDisk (const juce::File& f, bool expected)
    {
        const auto a = attributesOf (f);
        // A missing file fails here whatever was expected. This way the tests below that expect a
        // visible file also prove that the file is there.
        if (a == invalidAttributes)
            return ::testing::AssertionFailure() << f.getFullPathName() << " has no attributes";
        if (((a & hiddenFlag) != 0) == expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << f.getFullPathName() << (expected ? " is not hidden" : " is hidden");
    }

    // These three build a path and touch nothing on disk. presets() does not go through
    // getPresetsFolder(), because that call also makes the copy from the legacy folder.
    juce::File company() { return getUserDocumentsFolder().getChildFile ("Orrimund Audio"); }
    juce::File presets() { return company().getChildFile ("Quibolt").getChildFile ("Presets"); }
    juce::File legacy()  { return company().getChildFile ("Mewlark").getChildFile ("Presets"); }

    juce::Array<juce::File> filesBelow (const juce::File& folder, const char* wildcard)
    {
        // The true makes the search recursive, so presets in sub-folders such as Mine count too.
        return folder.findChildFiles (juce::File::findFiles, true, wildcard);
    }
}

class HiddenAttribute : public ::testing::Test
{
protected:
    // presets() and legacy() both lie below this folder, so each test starts with neither. The
    // exact file counts further down depend on that.
    void SetUp() override    { company().deleteRecursively(); }
    void TearDown() override { company().deleteRecursively(); StateTest::modeFile().deleteFile(); }
};

TEST_F (HiddenAttribute, IsSetAndClearedAloneAndOnlyOnFilesThatExist)
{
    const auto file = presets().getChildFile ("Some.mlark");
    ASSERT_TRUE (file.create());
    // This call replaces the whole attribute set. Starting with read-only shows whether
    // setFileHidden adds and removes its one bit or overwrites the others.
    ASSERT_NE (SetFileAttributesW (file.getFullPathName().toWideCharPointer(), readOnlyFlag), 0);
    const auto others = attributesOf (file);   // read-only, and the system's own (archive)
    ASSERT_EQ (others & (readOnlyFlag | hiddenFlag), readOnlyFlag);

    setFileHidden (file, true);
    EXPECT_EQ (attributesOf (file), others | hiddenFlag);
    // A second call with the same value must change nothing; a toggle would fail here.
    setFileHidden (file, true);
    EXPECT_EQ (attributesOf (file), others | hiddenFlag);
    setFileHidden (file, false);
    EXPECT_EQ (attributesOf (file), others);
    // Windows refuses to delete a read-only file, so the flag has to go before TearDown removes
    // the folder.
    SetFileAttributesW (file.getFullPathName().toWideCharPointer(), normalFlag);

    const auto missing = presets().getChildFile ("Missing.mlark");
    setFileHidden (missing, true);
    EXPECT_FALSE (missing.exists());
}

TEST_F (HiddenAttribute, SavedPresetsAreHiddenInMewlarkAndTheGame)
{
    const struct { const char* edition; bool mewlark, game; const char* extension; bool hidden; } cases[] {
        { "Quibolt", false, false, "qbolt", false },
        { "Mewlark", true,  false, "mlark", true },
        { "Torvex",  true,  true,  "torvx", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.edition);
        auto processor = StateTest::makeProcessor (c.mewlark);
        if (c.game)
            processor->enterTorvexMode();
        // The name is given without an extension and looked up with one, so the check also fails
        // if savePresetFile adds the wrong extension. The three editions share the base name and
        // differ only in that.
        ASSERT_TRUE (processor->savePresetFile (presets().getChildFile ("My Sound")));
        EXPECT_TRUE (hiddenOnDisk (presets().getChildFile ("My Sound").withFileExtension (c.extension), c.hidden));
    }
}

TEST_F (HiddenAttribute, InstallersHideOrShowEveryPresetOfTheirEdition)
{
    // The user's own presets in a sub-folder: a hidden base preset and a visible Mewlark one.
    const auto ownBase = presets().getChildFile ("Mine/Own.qbolt");
    const auto ownMewlark = presets().getChildFile ("Mine/Own.mlark");
    const auto ownGame = presets().getChildFile ("Mine/Own.torvx");
    for (const auto& f : { ownBase, ownMewlark, ownGame })
        ASSERT_TRUE (f.create());
    setFileHidden (ownBase, true);

    installMewlarkFactoryPresets();
    // The count includes Own.mlark from the sub-folder, which leaves 34 from the installer.
    EXPECT_EQ (filesBelow (presets(), "*.mlark").size(), 35);
    for (const auto& f : filesBelow (presets(), "*.mlark"))
        EXPECT_TRUE (hiddenOnDisk (f, true));
    EXPECT_TRUE (hiddenOnDisk (ownBase, true)) << "another edition's files are left alone";
    EXPECT_TRUE (hiddenOnDisk (ownGame, false));

    installTorvexFactoryPresets();
    // Own.torvx is among these. It was still visible after the Mewlark installer ran, so this
    // installer must have hidden it.
    for (const auto& f : filesBelow (presets(), "*.torvx"))
        EXPECT_TRUE (hiddenOnDisk (f, true));

    installBaseFactoryPresets();
    // Again one of them is the user's own: ten installed and Own.qbolt, whose hidden bit, set at
    // the start, must now be cleared.
    EXPECT_EQ (filesBelow (presets(), "*.qbolt").size(), 11);
    for (const auto& f : filesBelow (presets(), "*.qbolt"))
        EXPECT_TRUE (hiddenOnDisk (f, false));
}

TEST_F (HiddenAttribute, TheLegacyCopyHidesMewlarkPresetsOnly)
{
    ASSERT_TRUE (legacy().getChildFile ("Deep/Copied.mlark").create());
    ASSERT_TRUE (legacy().getChildFile ("Lead.qbolt").create());
    ASSERT_TRUE (legacy().getChildFile ("Kept.mlark").create());
    ASSERT_TRUE (presets().getChildFile ("Kept.mlark").create());

    // This has to come before getPresetsFolder(), which is called only for its side effect, the
    // copy; its result is not used.
    allowLegacyPresetCopyAgainForTesting();
    getPresetsFolder();

    EXPECT_TRUE (hiddenOnDisk (presets().getChildFile ("Deep/Copied.mlark"), true));
    EXPECT_TRUE (hiddenOnDisk (presets().getChildFile ("Kept.mlark"), true)) << "already there, and hidden all the same";
    // The base preset must arrive as well as stay visible, since a file that was not copied fails
    // the check.
    EXPECT_TRUE (hiddenOnDisk (presets().getChildFile ("Lead.qbolt"), false));
    EXPECT_TRUE (hiddenOnDisk (legacy().getChildFile ("Deep/Copied.mlark"), false)) << "the source stays as it was";
}

#endif
