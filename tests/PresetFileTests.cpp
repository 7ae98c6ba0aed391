/*
 * Checks how preset values and patches turn into text, how preset files are read back, and how
 * they are written, moved and named, by comparing exact strings and the folder's contents
 * afterwards. The text tests run in memory, and the naming test only builds paths. The reading and
 * writing tests work on real files, each in a scratch folder of its own that is emptied at the
 * start and deleted at the end. A refused read shows as an invalid tree, a refused write or move
 * as false.
 */
#include <gtest/gtest.h>

#include "PresetFiles.h"

#include <cmath>
#include <limits>

namespace
{
    // Returns an empty folder of this name under the system's temporary directory. Tests that use
    // it need different names, since a call wipes whatever the folder held.
    juce::File scratchFolder (const char* name)
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
        // A failed ASSERT leaves a test before its own clean-up, so leftovers of an earlier run
        // are removed here. Otherwise they would upset the file counts and the checks for free
        // names.
        folder.deleteRecursively();
        folder.createDirectory();
        return folder;
    }
}

TEST (PresetValueText, FormatsLikeTheWriter)
{
    struct Case { double value; const char* text; };
    // Six decimals at most, with trailing zeros and a bare point dropped, yet 20000 keeps its
    // whole-number zeros. The float 81.7f is really 81.69999695 as a double, hence 81.699997.
    // 0.0000016 rounds up to 0.000002, while 1e-7 rounds to nothing. Negative zero, and negatives
    // that round to zero, lose their sign, and values that are not finite become 0.
    const Case cases[] = {
        { 0.25, "0.25" }, { 100.0, "100" }, { 20000.0, "20000" }, { 3.19563891, "3.195639" },
        { (double) 81.7f, "81.699997" }, { -1e-7, "0" }, { 1e-7, "0" }, { 2.5, "2.5" },
        { -0.0, "0" }, { -2.25, "-2.25" }, { 0.0000016, "0.000002" },
        { std::numeric_limits<double>::quiet_NaN(), "0" },
        { std::numeric_limits<double>::infinity(), "0" }, { -std::numeric_limits<double>::infinity(), "0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatPresetValue (c.value), juce::String (c.text)) << c.value;
}

// Compares the whole text, so attribute order, indentation, line breaks and the CRLF endings all
// count.
TEST (PresetValueText, PatchTextUsesTheStandardLayout)
{
    juce::ValueTree patch ("PARAMETERS");
    // The root's properties come out in the order they are set here, and the booleans are written
    // as 0.
    patch.setProperty ("uiScalePercent", 150, nullptr);
    patch.setProperty ("mewlarkMode", false, nullptr);
    patch.setProperty ("torvexMode", false, nullptr);
    patch.setProperty ("quiboltPresetVersion", 7, nullptr);
    patch.setProperty ("product", "Quibolt", nullptr);

    // One tag is in lower case on purpose: its value must be formatted as for the others, while
    // the tag keeps its own spelling.
    juce::ValueTree a ("PARAM"), b ("param"), c ("PARAM");
    // The value is 0.008 widened from float to double, and six decimals bring it back to 0.008.
    a.setProperty ("id", "attackTime", nullptr);    a.setProperty ("value", 0.0080000003799796104, nullptr);
    // Text that is no number is written as 0 instead of being copied through.
    b.setProperty ("id", "curve", nullptr);         b.setProperty ("value", "not a number", nullptr);
    // With no value property set, no value attribute may be added.
    c.setProperty ("id", "other", nullptr);
    patch.appendChild (a, nullptr);
    patch.appendChild (b, nullptr);
    patch.appendChild (c, nullptr);

    // The second attribute line is indented by 12 columns, the length of "<PARAMETERS ", so that
    // it lines up under the first attribute.
    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<PARAMETERS uiScalePercent=\"150\" mewlarkMode=\"0\" torvexMode=\"0\" quiboltPresetVersion=\"7\"\r\n"
        "            product=\"Quibolt\">\r\n"
        "  <PARAM id=\"attackTime\" value=\"0.008\"/>\r\n"
        "  <param id=\"curve\" value=\"0\"/>\r\n"
        "  <PARAM id=\"other\"/>\r\n"
        "</PARAMETERS>\r\n";

    EXPECT_EQ (patchToPresetXmlText (patch), expected);
    // An invalid tree gives empty text, without even the XML declaration.
    EXPECT_TRUE (patchToPresetXmlText (juce::ValueTree()).isEmpty());
}

TEST (PresetFileReading, ExternalEntitiesAreNeverFetched)
{
    auto folder = scratchFolder ("quibolt-xxe");
    const auto secret = folder.getChildFile ("secret.txt");
    // The file has to exist with known content: an entity that pointed at nothing would reveal
    // nothing, whether or not it was fetched.
    ASSERT_TRUE (secret.replaceWithText ("TOP-SECRET"));

    const auto entityPath = secret.getFullPathName();
    // Four ways for a document to name an outside file: a SYSTEM entity, an external DTD, a
    // parameter entity with a public identifier, and a general entity with one. In each the markup
    // is otherwise well formed, so the outside reference is the reason for refusal.
    const juce::String attacks[] = {
        "<?xml version=\"1.0\"?>\n<!DOCTYPE PARAMETERS [ <!ENTITY x SYSTEM \"" + entityPath + "\"> ]>\n"
        "<PARAMETERS product=\"&x;\"><PARAM id=\"startPitch\" value=\"1\"/></PARAMETERS>\n",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE PARAMETERS SYSTEM \"" + entityPath + "\">\n"
        "<PARAMETERS><PARAM id=\"startPitch\" value=\"1\"/></PARAMETERS>\n",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE PARAMETERS [ <!ENTITY % p PUBLIC \"x\" \"" + entityPath + "\"> %p; ]>\n"
        "<PARAMETERS/>\n",
        // A general entity with a public identifier, no parameter entity in sight.
        "<?xml version=\"1.0\"?>\n<!DOCTYPE PARAMETERS [<!ENTITY x PUBLIC \"x\" \"file://" + entityPath + "\">]>\n"
        "<PARAMETERS product=\"&x;\"><PARAM id=\"startPitch\" value=\"1\"/></PARAMETERS>\n",
    };

    for (const auto& text : attacks)
    {
        const auto file = folder.getChildFile ("attack.mlark");
        ASSERT_TRUE (file.replaceWithText (text));
        const auto tree = readPresetFileTree (file);
        EXPECT_FALSE (tree.isValid());
        // Still runs when the check above fails, and then tells whether the file's content really
        // reached the tree.
        EXPECT_FALSE (tree.toXmlString().contains ("TOP-SECRET"));
    }

    // An internal entity is harmless and stays readable.
    const auto plain = parsePresetText ("<!DOCTYPE PARAMETERS [ <!ENTITY n \"Mewlark\"> ]><PARAMETERS product=\"&n;\"/>");
    // Declaring a DOCTYPE is therefore not enough to be refused; &n; is expanded from the document
    // itself.
    ASSERT_TRUE (plain.isValid());
    EXPECT_EQ (plain.getProperty ("product").toString(), "Mewlark");

    folder.deleteRecursively();
}

TEST (PresetFileReading, RefusesLargeEmptyAndBrokenFiles)
{
    auto folder = scratchFolder ("quibolt-read");
    const auto file = folder.getChildFile ("p.qbolt");

    // The plain case comes first, so the refusals below can't be explained by a reader that
    // refuses everything.
    ASSERT_TRUE (file.replaceWithText ("<PARAMETERS><PARAM id=\"startPitch\" value=\"3\"/></PARAMETERS>"));
    EXPECT_TRUE (readPresetFileTree (file).isValid());

    // With a byte-order mark, as some editors save it.
    ASSERT_TRUE (file.replaceWithText ("<PARAMETERS/>", false, true));
    EXPECT_TRUE (readPresetFileTree (file).isValid());

    ASSERT_TRUE (file.replaceWithText ("<PARAMETERS><PARAM"));
    EXPECT_FALSE (readPresetFileTree (file).isValid());

    ASSERT_TRUE (file.replaceWithText (""));
    EXPECT_FALSE (readPresetFileTree (file).isValid());

    // The spaces alone fill the limit and the 13 characters of the element go past it. Trailing
    // blanks are legal XML, so only the size can cause the refusal.
    const auto padding = juce::String::repeatedString (" ", (int) maxPresetFileBytes);
    ASSERT_TRUE (file.replaceWithText ("<PARAMETERS/>" + padding));
    EXPECT_FALSE (readPresetFileTree (file).isValid());

    // A folder and a missing file give an invalid tree too.
    EXPECT_FALSE (readPresetFileTree (folder).isValid());
    EXPECT_FALSE (readPresetFileTree (folder.getChildFile ("missing.qbolt")).isValid());

    folder.deleteRecursively();
}

TEST (PresetFileWriting, WritesCompleteFilesOrNothing)
{
    auto folder = scratchFolder ("quibolt-write");
    const auto target = folder.getChildFile ("Sound.qbolt");

    // Mixes both line endings: the lone LF must become CRLF, and the existing CRLF must not turn
    // into CR CR LF.
    EXPECT_TRUE (writeTextThroughTemporary (target, "a\nb\r\nc"));
    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    EXPECT_EQ (written.toString(), "a\r\nb\r\nc");

    // A folder in the way, or a folder that does not exist: nothing is written.
    const auto blocked = folder.getChildFile ("Blocked.qbolt");
    ASSERT_TRUE (blocked.createDirectory());
    EXPECT_FALSE (writeTextThroughTemporary (blocked, "x"));
    EXPECT_TRUE (blocked.isDirectory());

    const auto nowhere = folder.getChildFile ("missing/Sound.qbolt");
    // The missing parent folder is not created on the way.
    EXPECT_FALSE (writeTextThroughTemporary (nowhere, "x"));
    EXPECT_FALSE (nowhere.exists());

    // A default-constructed File has no path at all.
    EXPECT_FALSE (writeTextThroughTemporary (juce::File(), "x"));

    // No temporary file is left beside the target.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size(), 2);

    folder.deleteRecursively();
}

TEST (PresetFileWriting, AKeptTargetIsNeverReplaced)
{
    // The last step of a preset save refuses a file that appeared since it was checked for.
    auto folder = scratchFolder ("quibolt-keep");
    const auto taken = folder.getChildFile ("Taken.mlark");
    ASSERT_TRUE (taken.replaceWithText ("theirs"));
    // Returning false is not enough, so the next line reads the content back.
    EXPECT_FALSE (writeTextThroughTemporary (taken, "ours", ExistingTarget::keep));
    EXPECT_EQ (taken.loadFileAsString(), juce::String ("theirs"));

    const auto folderInTheWay = folder.getChildFile ("Folder.mlark");
    ASSERT_TRUE (folderInTheWay.createDirectory());
    EXPECT_FALSE (writeTextThroughTemporary (folderInTheWay, "ours", ExistingTarget::keep));
    EXPECT_TRUE (folderInTheWay.isDirectory());

    const auto freeName = folder.getChildFile ("Free.mlark");
    EXPECT_TRUE (writeTextThroughTemporary (freeName, "ours\n", ExistingTarget::keep));
    EXPECT_EQ (freeName.loadFileAsString(), juce::String ("ours\r\n"));

    // The move itself: refused onto an existing file with both left alone, done onto a free name.
    const auto source = folder.getChildFile ("source");
    ASSERT_TRUE (source.replaceWithText ("moved"));
    EXPECT_FALSE (moveFileWithoutReplacing (source, taken));
    EXPECT_EQ (taken.loadFileAsString(), juce::String ("theirs"));
    EXPECT_EQ (source.loadFileAsString(), juce::String ("moved"));
    const auto target = folder.getChildFile ("Moved.mlark");
    EXPECT_TRUE (moveFileWithoutReplacing (source, target));
    EXPECT_FALSE (source.exists());
    EXPECT_EQ (target.loadFileAsString(), juce::String ("moved"));

    // No temporary file is left beside them.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size(), 4);
    folder.deleteRecursively();
}

TEST (PresetFileWriting, TheTargetKeepsItsWholeName)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    struct Case { const char* given; const char* extension; const char* expected; };
    // Only a known preset extension is replaced, in whatever case it is typed. Any other ending
    // belongs to the name: cutting at the last dot would turn "Kick v1.2" into "Kick v1.mlark".
    const Case cases[] = {
        { "Kick v1.2", ".mlark", "Kick v1.2.mlark" },
        { "Kick.qbolt", ".torvx", "Kick.torvx" },
        { "Kick.QBOLT", ".mlark", "Kick.mlark" },
        { "Kick.Torvx", ".qbolt", "Kick.qbolt" },
        { "notes.txt", ".qbolt", "notes.txt.qbolt" },
        { "My Sound", ".mlark", "My Sound.mlark" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (withPresetExtension (folder.getChildFile (c.given), c.extension), folder.getChildFile (c.expected)) << c.given;

    // A known extension comes back in lower case, and an unknown one as empty text.
    EXPECT_EQ (getPresetExtension (folder.getChildFile ("Bass.MLARK")), ".mlark");
    EXPECT_EQ (getPresetExtension (folder.getChildFile ("Bass.xml")), "");
    // The dot belongs to the parent folder's name, and the file itself has no extension.
    EXPECT_EQ (getPresetExtension (folder.getChildFile ("dir.qbolt/Bass")), "");
}
