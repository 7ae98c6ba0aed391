/*
 * Checks how the processor saves and restores itself: the layout of a state block, blocks that
 * must change nothing, what a round trip keeps, how blocks with few patch texts fill the slots,
 * and saving from a second thread. A test either saves one processor and restores the block into
 * another, or builds a block by hand from patchWith through blockOf and rawBlock. It then compares
 * live parameters, patch slots, keys on the live tree and the mode file. Processors share that
 * file and makeProcessor deletes it, so it must be read before the next processor is made.
 */
#include <gtest/gtest.h>

#include "StateTestHelpers.h"

#include <atomic>
#include <thread>

using namespace StateTest;
using Slot = QuiboltAudioProcessor::PatchSlot;

namespace
{
    // Saving is not a pure read: it also stores the live sound in the active slot, so slots read
    // after this call can differ from slots read before it.
    juce::MemoryBlock stateOf (QuiboltAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    void restore (QuiboltAudioProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    // A block laid out by hand: magic, length field, text, zero byte.
    juce::MemoryBlock rawBlock (uint32_t magic, uint32_t length, const juce::String& text)
    {
        // The length is written as given and not measured from the text, so a test can claim a
        // wrong one. writeInt puts the lowest byte first, the order in which the first test reads
        // the field back.
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        out.writeInt ((int) length);
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // Written lowest byte first, this becomes the bytes 56 43 32 21, the "VC2!" that the first
    // test expects.
    constexpr uint32_t magic = 0x21324356;

    // Gives a well-formed block for any valid tree. The length counts UTF-8 bytes, not characters,
    // and leaves out the closing zero byte. An invalid tree has no XML to dereference, so it must
    // not be passed.
    juce::MemoryBlock blockOf (const juce::ValueTree& tree)
    {
        const auto text = tree.createXml()->toString (juce::XmlElement::TextFormat().singleLine());
        return rawBlock (magic, (uint32_t) text.getNumBytesAsUTF8(), text);
    }

    juce::String slotText (QuiboltAudioProcessor& p, Slot slot)
    {
        return patchToXmlText (p.getPatchSlot (slot));
    }

    // Puts all that a restore could touch into one string, so that a single comparison shows any
    // change. It uses copyState and not stateOf, because saving would itself update the active
    // slot. A missing mode file gets its own marker, which keeps it distinct from an empty one.
    juce::String everything (QuiboltAudioProcessor& p)
    {
        juce::String s = p.getParameterState().copyState().toXmlString();
        for (auto slot : { Slot::base, Slot::mewlark, Slot::torvex })
            s << "\n" << slotText (p, slot);
        s << "\n" << (p.isMewlarkModeEnabled() ? "mewlark" : "base");
        s << "\n" << (modeFile().exists() ? modeFile().loadFileAsString() : juce::String ("<no mode file>"));
        return s;
    }

    // The reference points into the live tree, so read it at once and don't hold it across a
    // restore. A missing key gives a void value, which reads as false or as empty text.
    const juce::var& liveKey (QuiboltAudioProcessor& p, const char* key)
    {
        return p.getParameterState().state.getProperty (key);
    }
}

TEST (State, TheBlockIsMagicLengthOneLineOfXmlAndAZeroByte)
{
    auto p = makeProcessor (true);
    const auto block = stateOf (*p);
    auto* bytes = static_cast<const char*> (block.getData());
    const auto size = block.getSize();

    // Must stop the test here: size is unsigned, so size - 9 below would wrap round for a shorter
    // block. The 9 is four bytes of magic, four of length and the closing zero.
    ASSERT_GT (size, 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), size - 9);
    EXPECT_EQ (bytes[size - 1], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8, (int) size - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS "));
    // The patch texts inside the attributes do hold line breaks, as the mewlarkPatchXml check
    // below shows, so these have to be escaped for the whole to stay on one line.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("mewlarkMode"), "1");
    EXPECT_EQ (xml->getStringAttribute ("quibStateVersion"), "7");
    // One PARAM child for each parameter; adding or removing a parameter changes this number here
    // and in the threaded test at the end.
    EXPECT_EQ (xml->getNumChildElements(), 137);
    EXPECT_TRUE (xml->getStringAttribute ("quiboltPatchXml").startsWith ("<?xml"));
    EXPECT_TRUE (xml->getStringAttribute ("mewlarkPatchXml").contains ("\r\n"));
    // An empty slot is saved as an empty attribute, not left out. getStringAttribute gives "" in
    // both cases, so the presence needs its own check.
    EXPECT_TRUE (xml->hasAttribute ("torvexPatchXml"));
    EXPECT_EQ (xml->getStringAttribute ("torvexPatchXml"), "");

    // The block keys go on the copy only.
    for (auto* key : { "quibStateVersion", "quiboltPatchXml", "mewlarkPatchXml", "torvexPatchXml" })
        EXPECT_FALSE (p->getParameterState().state.hasProperty (key)) << key;
}

TEST (State, SavingStoresTheLiveSoundInTheActiveSlot)
{
    auto p = makeProcessor (true);
    set (*p, "startPitch", 2.0f);
    stateOf (*p);
    EXPECT_EQ (patchValue (p->getPatchSlot (Slot::mewlark), "startPitch"), 2.0f);

    // The game has a slot of its own: from here a save must write 3 to the torvex slot and leave
    // the 2 in the mewlark slot alone.
    p->enterTorvexMode();
    set (*p, "startPitch", 3.0f);
    stateOf (*p);
    EXPECT_EQ (patchValue (p->getPatchSlot (Slot::torvex), "startPitch"), 3.0f);
    EXPECT_EQ (patchValue (p->getPatchSlot (Slot::mewlark), "startPitch"), 2.0f);
}

struct RejectedBlock
{
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    juce::MemoryBlock block;
};

class StateRejects : public ::testing::TestWithParam<RejectedBlock> {};

// Sets a different sound in each edition before the restore, so that a slot or edition overwritten
// by mistake would show in the comparison.
TEST_P (StateRejects, AnUnusableBlockChangesNothing)
{
    auto p = makeProcessor (true);
    set (*p, "startPitch", 4.0f);
    p->switchMewlarkMode (false);
    set (*p, "endPitch", -3.0f);
    // Deleted after the edition switch and before the snapshot, so that a mode file found at the
    // end can only come from the restore.
    modeFile().deleteFile();
    const auto before = everything (*p);

    const auto& block = GetParam().block;
    p->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (everything (*p), before);
    EXPECT_FALSE (modeFile().exists());
}

// The second argument of rawBlock is the claimed length. In "cutShort" it lets 10 characters
// through, leaving "<PARAMETER"; in "signBitSet" it is negative once read as a signed int;
// "eightBytes" keeps just the magic and the length, with no text behind them.
INSTANTIATE_TEST_SUITE_P (Table, StateRejects, ::testing::Values (
    RejectedBlock { "eightBytes", juce::MemoryBlock (rawBlock (magic, 5, "x").getData(), 8) },
    RejectedBlock { "wrongMagic", rawBlock (0x21324357, 30, "<PARAMETERS mewlarkMode=\"1\"/>") },
    RejectedBlock { "lengthZero", rawBlock (magic, 0, "<PARAMETERS mewlarkMode=\"1\"/>") },
    RejectedBlock { "signBitSet", rawBlock (magic, 0x80000000u, "<PARAMETERS mewlarkMode=\"1\"/>") },
    RejectedBlock { "notXml", rawBlock (magic, 12, "not xml at all") },
    RejectedBlock { "cutShort", rawBlock (magic, 10, "<PARAMETERS mewlarkMode=\"1\"/>") },
    RejectedBlock { "wrongRoot", rawBlock (magic, 24, "<SETTINGS mewlarkMode=\"1\"/>") }),
    [] (const auto& info) { return std::string (info.param.name); });

// A length that is too large is tolerated, unlike zero or a negative one: reading has to stop at
// the end of the block, which holds under a hundred bytes against the 100000 claimed. The
// processor starts in the base edition, so the Mewlark check proves that the text was read.
TEST (State, ALengthBeyondTheBytesReadsWhatIsThere)
{
    auto p = makeProcessor (false);
    const juce::String text ("<PARAMETERS mewlarkMode=\"1\"><PARAM id=\"startPitch\" value=\"9\"/></PARAMETERS>");
    const auto block = rawBlock (magic, 100000, text);
    restore (*p, block);
    EXPECT_TRUE (p->isMewlarkModeEnabled());
    EXPECT_EQ (value (*p, "startPitch"), 9.0f);
}

// Leaves a different startPitch in each slot: 1 for base, stored by the switch to Mewlark, 2 for
// the game and 3 for Mewlark, stored by the save. After the restore these numbers show at once if
// two slots were mixed up.
TEST (State, ARoundTripRestoresSoundEditionPatchesAndKeys)
{
    auto a = makeProcessor (false);
    set (*a, "startPitch", 1.0f);
    a->switchMewlarkMode (true);
    a->enterTorvexMode();
    set (*a, "startPitch", 2.0f);
    // Has to come before the game flag is cleared: from then on the live sound belongs to Mewlark,
    // and the 2 would not reach the torvex slot.
    a->storeTorvexPatch();
    a->getParameterState().state.setProperty ("torvexMode", false, nullptr);
    a->applyAndStorePatch (a->getPatchSlot (Slot::mewlarkDefault));
    set (*a, "startPitch", 3.0f);
    set (*a, "filterCutoff", 1234.5f);
    set (*a, "torvexSparkDamage", 1.5f);

    auto& live = a->getParameterState().state;
    // The values for sparks, previous output, current score and scoreboard differ from the
    // defaults that the next test expects, so for these a key that was not restored can't pass by
    // luck.
    const std::pair<const char*, juce::var> keys[] = {
        { "sparksOn", false }, { "torvexPreviousOutput", -3.25 }, { "torvexCurrentScore", 1200 },
        { "torvexPlayerName", "Ada" }, { "torvexHighScoreEventCount", 4 }, { "torvexScoreboardOn", false },
        { "torvexTopScore1", 900 }, { "torvexTopScore2", 800 }, { "torvexTopScore3", 700 },
        { "torvexTopName1", "Bo" }, { "torvexTopName2", "Cy" }, { "torvexTopName3", "Di" },
        { "torvexReturnPage", 3 }, { "torvexReturnSparksOn", false }
    };
    for (auto& [key, v] : keys)
        live.setProperty (key, v, nullptr);
    // These are set on the saved side so that their absence after the restore means something;
    // they must not travel from one processor to the other.
    for (auto* dropped : { "uiScalePercent", "torvexVoiceoversOn", "torvexAltBackgroundLatched",
                           "mewlarkReturnPage", "torvexPendingNameToken", "torvexPendingScore" })
        live.setProperty (dropped, 1, nullptr);

    const auto sound = snapshot (*a);
    const auto block = stateOf (*a);

    modeFile().replaceWithText ("Quibolt");
    auto b = makeProcessor (false);
    restore (*b, block);

    EXPECT_TRUE (b->isMewlarkModeEnabled());
    EXPECT_FALSE (b->isTorvexModeActive());
    EXPECT_EQ (modeFile().loadFileAsString(), "Mewlark");
    // Compared with a tolerance because the values pass through the normalised ranges, which can
    // round them.
    for (auto& [id, v] : snapshot (*b))
        EXPECT_TRUE (nearlyEqual (v, sound.at (id))) << id << " " << v << " " << sound.at (id);

    for (auto slot : { Slot::base, Slot::mewlark, Slot::torvex })
        EXPECT_EQ (slotText (*b, slot), slotText (*a, slot)) << (int) slot;
    EXPECT_EQ (patchValue (b->getPatchSlot (Slot::base), "startPitch"), 1.0f);
    EXPECT_EQ (patchValue (b->getPatchSlot (Slot::torvex), "startPitch"), 2.0f);
    EXPECT_EQ (patchValue (b->getPatchSlot (Slot::mewlark), "startPitch"), 3.0f);

    // Compared as text, since a value that has been through XML may come back as a string and not
    // as the number or bool that was set.
    for (auto& [key, v] : keys)
        EXPECT_EQ (liveKey (*b, key).toString(), v.toString()) << key;
    EXPECT_TRUE ((bool) liveKey (*b, "mewlarkMode"));

    for (auto* dropped : { "uiScalePercent", "torvexVoiceoversOn", "torvexAltBackgroundLatched",
                           "mewlarkReturnPage", "torvexPendingNameToken", "torvexPendingScore" })
        EXPECT_FALSE (b->getParameterState().state.hasProperty (dropped)) << dropped;
}

// A restore does not merge with what was there: a key that the block lacks goes back to its
// default, even if it was set before. The torvexReturn keys checked here are the exception and
// keep their live values. A block without mewlarkMode also means the base edition, though this
// processor starts in Mewlark.
TEST (State, MissingKeysTakeTheirDefaultsAndTheReturnKeysStay)
{
    auto p = makeProcessor (true);
    auto& live = p->getParameterState().state;
    live.setProperty ("sparksOn", false, nullptr);
    live.setProperty ("torvexCurrentScore", 5, nullptr);
    live.setProperty ("torvexReturnPage", 4, nullptr);
    live.setProperty ("torvexReturnPatchXml", "<keep/>", nullptr);

    restore (*p, blockOf (patchWith ({ { "startPitch", 1.0 } })));

    auto& after = p->getParameterState().state;
    EXPECT_FALSE (p->isMewlarkModeEnabled());
    EXPECT_TRUE ((bool) after.getProperty ("sparksOn"));
    EXPECT_EQ ((int) after.getProperty ("torvexCurrentScore"), 0);
    EXPECT_EQ ((double) after.getProperty ("torvexPreviousOutput"), -7.5);
    EXPECT_TRUE ((bool) after.getProperty ("torvexScoreboardOn"));
    EXPECT_EQ (after.getProperty ("torvexTopName3").toString(), "");
    EXPECT_EQ ((int) after.getProperty ("torvexReturnPage"), 4);
    EXPECT_EQ (after.getProperty ("torvexReturnPatchXml").toString(), "<keep/>");
    EXPECT_EQ (value (*p, "startPitch"), 1.0f);
}

//==============================================================================
// Blocks from before per-edition patches, and blocks with only some patch texts.
enum class Saved { base, mewlark, game };
// Which patch texts the block carries beside its live parameters: none, mewlarkPatchXml alone, or
// torvexReturnPatchXml alone.
enum class Texts { none, mewlarkOnly, returnOnly };

struct MigrationCase
{
    const char* name;
    Saved saved;
    Texts texts;
    float baseSlot, mewlarkSlot, torvexSlot; // startPitch in each slot afterwards; NaN: empty
};

constexpr float empty = std::numeric_limits<float>::quiet_NaN();
// Each source of startPitch has its own number, so the value found in a slot tells where it came
// from: 17 from the block's live parameters, 5 from the Mewlark text, 9 from the return text, -12
// and 7 from the defaults of the two editions.
constexpr float byDefault = -12.0f, mewlarkDefault = 7.0f, current = 17.0f, fromText = 5.0f, returned = 9.0f;

class StateMigration : public ::testing::TestWithParam<MigrationCase> {};

TEST_P (StateMigration, FillsTheWorkingPatches)
{
    auto& c = GetParam();
    // Starts in the opposite edition to the saved one, so the restore has to switch.
    auto p = makeProcessor (c.saved == Saved::base);

    auto tree = patchWith ({ { "startPitch", "17" }, { "endPitch", "-20" } });
    // The game flag alone never turns the game on in the base edition.
    tree.setProperty ("torvexMode", "1", nullptr);
    tree.setProperty ("mewlarkMode", c.saved == Saved::base ? "0" : "1", nullptr);
    // A plain Mewlark block clears the flag set above; a game block keeps both flags at "1".
    if (c.saved == Saved::mewlark)
        tree.setProperty ("torvexMode", "0", nullptr);

    if (c.texts == Texts::mewlarkOnly)
        tree.setProperty ("mewlarkPatchXml", patchToXmlText (patchWith ({ { "startPitch", 5.0 } })), nullptr);
    if (c.texts == Texts::returnOnly)
        tree.setProperty ("torvexReturnPatchXml", patchToXmlText (patchWith ({ { "startPitch", 9.0 } })), nullptr);

    restore (*p, blockOf (tree));

    auto slotValue = [&] (Slot slot) { return patchValue (p->getPatchSlot (slot), "startPitch"); };
    auto expectSlot = [&] (Slot slot, float expected, const char* what)
    {
        // NaN never equals itself, so an empty slot can't be checked by value. patchValue would
        // also give NaN for a valid patch that lacks startPitch, hence the test on the tree
        // itself.
        if (std::isnan (expected))
            EXPECT_FALSE (p->getPatchSlot (slot).isValid()) << what;
        else
            EXPECT_EQ (slotValue (slot), expected) << what;
    };

    expectSlot (Slot::base, c.baseSlot, "base");
    expectSlot (Slot::mewlark, c.mewlarkSlot, "mewlark");
    expectSlot (Slot::torvex, c.torvexSlot, "torvex");

    EXPECT_EQ (p->isMewlarkModeEnabled(), c.saved != Saved::base);
    EXPECT_EQ (p->isTorvexModeActive(), c.saved == Saved::game);
    EXPECT_EQ ((bool) liveKey (*p, "torvexMode"), c.saved == Saved::game);
    EXPECT_EQ (value (*p, "startPitch"), current);
    EXPECT_EQ (value (*p, "endPitch"), -20.0f);
    EXPECT_EQ (modeFile().loadFileAsString(), c.saved == Saved::base ? "Quibolt" : "Mewlark");
}

// The live 17 goes to the slot of the saved edition or game, unless a Mewlark text is present:
// "mewlarkMewlarkOnly" keeps the text's 5 in the slot while 17 still plays. The return text counts
// only in the game, where its 9 fills the mewlark slot; the other two editions ignore it.
INSTANTIATE_TEST_SUITE_P (Table, StateMigration, ::testing::Values (
    MigrationCase { "baseNoTexts",          Saved::base,    Texts::none,        current,   empty,          empty },
    MigrationCase { "baseMewlarkOnly",      Saved::base,    Texts::mewlarkOnly, byDefault, fromText,       empty },
    MigrationCase { "baseReturnOnly",       Saved::base,    Texts::returnOnly,  current,   empty,          empty },
    MigrationCase { "mewlarkNoTexts",       Saved::mewlark, Texts::none,        byDefault, current,        empty },
    MigrationCase { "mewlarkMewlarkOnly",   Saved::mewlark, Texts::mewlarkOnly, byDefault, fromText,       empty },
    MigrationCase { "mewlarkReturnOnly",    Saved::mewlark, Texts::returnOnly,  byDefault, current,        empty },
    MigrationCase { "gameNoTexts",          Saved::game,    Texts::none,        byDefault, mewlarkDefault, current },
    MigrationCase { "gameMewlarkOnly",      Saved::game,    Texts::mewlarkOnly, byDefault, fromText,       current },
    MigrationCase { "gameReturnOnly",       Saved::game,    Texts::returnOnly,  byDefault, returned,       current }),
    [] (const auto& info) { return std::string (info.param.name); });

// With all three texts present, the mewlark slot takes 9 from the return text over 5 from its own,
// and the torvex slot takes its own 11 over the live 17. The return text also stays on the live
// tree.
TEST (State, TheReturnPatchWinsOverTheMewlarkTextInTheGame)
{
    auto p = makeProcessor (false);
    auto tree = patchWith ({ { "startPitch", 17.0 } });
    tree.setProperty ("mewlarkMode", true, nullptr).setProperty ("torvexMode", true, nullptr);
    tree.setProperty ("mewlarkPatchXml", patchToXmlText (patchWith ({ { "startPitch", 5.0 } })), nullptr);
    tree.setProperty ("torvexReturnPatchXml", patchToXmlText (patchWith ({ { "startPitch", 9.0 } })), nullptr);
    tree.setProperty ("torvexPatchXml", patchToXmlText (patchWith ({ { "startPitch", 11.0 } })), nullptr);
    restore (*p, blockOf (tree));

    EXPECT_EQ (patchValue (p->getPatchSlot (Slot::mewlark), "startPitch"), 9.0f);
    EXPECT_EQ (patchValue (p->getPatchSlot (Slot::torvex), "startPitch"), 11.0f);
    EXPECT_TRUE (liveKey (*p, "torvexReturnPatchXml").toString().contains ("startPitch"));
}

// Tries several spellings of non-finite numbers on three paths: the block's live parameters, a
// patch text inside it, and a preset tree. The good values beside them must still arrive, so one
// bad value does not cost the whole patch.
TEST (State, NonFiniteValuesInABlockOrItsPatchesKeepTheDefaults)
{
    auto p = makeProcessor (false);
    auto tree = patchWith ({ { "startPitch", "nan" }, { "endPitch", "inf" }, { "octave", "abc" },
                             { "curve", "0.5" } });
    tree.setProperty ("mewlarkMode", "1", nullptr);
    tree.setProperty ("quiboltPatchXml",
                      patchToXmlText (patchWith ({ { "startPitch", "-nan" }, { "endPitch", "2" } })), nullptr);
    restore (*p, blockOf (tree));

    for (auto* id : { "startPitch", "endPitch", "octave" })
        EXPECT_EQ (value (*p, id), defaultValue (*p, id)) << id;
    EXPECT_TRUE (nearlyEqual (value (*p, "curve"), 0.5f));

    // The switch loads the base slot, which was filled from quiboltPatchXml; only now do the
    // "-nan" and the 2 in that text reach the live parameters.
    p->switchMewlarkMode (false);
    EXPECT_EQ (value (*p, "startPitch"), defaultValue (*p, "startPitch"));
    EXPECT_EQ (value (*p, "endPitch"), 2.0f);

    // A tree as a preset file gives it.
    const auto preset = juce::parseXML (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS product=\"Quibolt\">\n"
        "  <PARAM id=\"startPitch\" value=\"NaN\" />\n  <PARAM id=\"octave\" value=\"Infinity\" />\n"
        "  <PARAM id=\"endPitch\" value=\"-30\" />\n</PARAMETERS>\n");
    ASSERT_NE (preset, nullptr);
    p->applyAndStorePatch (juce::ValueTree::fromXml (*preset));
    EXPECT_EQ (value (*p, "startPitch"), defaultValue (*p, "startPitch"));
    EXPECT_EQ (value (*p, "octave"), defaultValue (*p, "octave"));
    EXPECT_EQ (value (*p, "endPitch"), -30.0f);
}

TEST (State, PatchTextsRoundTrip)
{
    // An invalid tree and the empty text stand for each other, which lets an empty slot survive a
    // save and a restore.
    EXPECT_EQ (patchToXmlText ({}), "");
    EXPECT_FALSE (parsePatchXml ("").isValid());
    EXPECT_FALSE (parsePatchXml ("plain words").isValid());
    EXPECT_FALSE (parsePatchXml (juce::var()).isValid());

    const auto patch = patchWith ({ { "startPitch", 3.0 } });
    const auto text = patchToXmlText (patch);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS>"));
    EXPECT_TRUE (parsePatchXml (text).isEquivalentTo (
        juce::ValueTree::fromXml (*juce::parseXML (text))));
    EXPECT_EQ (patchValue (parsePatchXml (text), "startPitch"), 3.0f);
}

// The host may save on its own thread while the message thread switches editions.
TEST (State, SavingWhileTheEditionChangesGivesWholeBlocks)
{
    auto p = makeProcessor (false);
    std::atomic<bool> done { false };
    std::atomic<int> bad { 0 }, saved { 0 };

    // The thread only counts failures and the main thread checks the count after the join. A block
    // caught half-way through a switch would show up as XML that doesn't parse or as a wrong
    // number of parameters.
    std::thread host ([&]
    {
        while (! done.load())
        {
            juce::MemoryBlock block;
            p->getStateInformation (block);
            auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
            if (xml == nullptr || xml->getNumChildElements() != 137)
                ++bad;
            ++saved;
        }
    });

    // Runs at least 100 switches, and longer until 20 saves are done, so that a thread that starts
    // late still overlaps with the switching.
    for (int i = 0; i < 100 || saved.load() < 20; ++i)
    {
        p->switchMewlarkMode (i % 2 == 0);
        // Every fourth step is also an even one, so the game is always entered just after a switch
        // to Mewlark, and the next step leaves for the base edition.
        if (i % 4 == 0)
            p->enterTorvexMode();
    }

    // Must be set before the join, or the thread would never leave its loop.
    done = true;
    host.join();
    EXPECT_EQ (bad.load(), 0);
}
