// The high-score reader fed with broken and hostile files: each is refused, or read with
// every place clamped and well formed; a refusal changes nothing on the processor's state,
// an accepted file changes only the six list properties, and nothing the file refers to
// (an entity, a DTD) is ever read.
#include "HighScores.h"
#include "HostileSupport.h"

namespace
{
    // The verdict a reader must give. Seeded damage may or may not leave a readable list, so those
    // inputs are marked either: both verdict checks then pass and only the state of the list is
    // judged.
    enum class Expect { refused, accepted, either };

    // Holds raw bytes, not a string, because the damaged and UTF-16 inputs are not valid UTF-8 and
    // must reach the disk exactly as built.
    struct HighScoreInput
    {
        std::string name;
        juce::MemoryBlock bytes;
        Expect expect;
    };

    // The byte count leaves out the terminating zero, so none ends up in the file.
    juce::MemoryBlock utf8 (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    // Both values are pasted in unescaped. Callers pass finished XML, which is how "&amp;" and the
    // entity reference "&e;" get into the attributes.
    juce::String entry (const juce::String& score, const juce::String& name)
    {
        return "<ENTRY score=\"" + score + "\" name=\"" + name + "\"/>";
    }

    // The prolog comes before the root element, the place where XML allows a declaration and a
    // document type.
    juce::String listOf (const juce::String& entries, const juce::String& prolog = {})
    {
        return prolog + "<TORVEX_HIGH_SCORES version=\"1\">" + entries + "</TORVEX_HIGH_SCORES>";
    }

    // Hand-made inputs come first, each with a fixed verdict, then the given number of seeded
    // variations of the valid list. The same seed gives the same corpus.
    std::vector<HighScoreInput> highScoreCorpus (int mutations, uint32_t seed)
    {
        const auto valid = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n")
                         + listOf ("\r\n  " + entry ("5000", "ALPHA") + "\r\n  " + entry ("3000", "Beta &amp; Co") + "\r\n  "
                                   + entry ("10", "Zo\xc3\xab") + "\r\n");
        const auto secretUrl = "file://" + hostile::secretFile().getFullPathName();
        std::vector<HighScoreInput> inputs;
        auto add = [&] (std::string name, const juce::String& text, Expect expect) { inputs.push_back ({ std::move (name), utf8 (text), expect }); };

        add ("valid", valid, Expect::accepted);
        add ("empty", "", Expect::refused);
        add ("notXml", "just some words", Expect::refused);
        add ("declarationOnly", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", Expect::refused);
        add ("presetRoot", "<PARAMETERS product=\"Quibolt\"><PARAM id=\"outputGain\" value=\"0\"/></PARAMETERS>", Expect::refused);
        add ("prefixedRoot", "<x:TORVEX_HIGH_SCORES><ENTRY score=\"5\" name=\"x\"/></x:TORVEX_HIGH_SCORES>", Expect::refused);
        add ("unclosed", "<TORVEX_HIGH_SCORES>" + entry ("5", "x"), Expect::refused);
        // A score that is not a number does not refuse the file. The reader has to turn it into an
        // int within range, which expectWellFormedList then checks.
        add ("nanScores", listOf (entry ("nan", "a") + entry ("NaN", "b") + entry ("inf", "c") + entry ("-inf", "d")), Expect::accepted);
        // The first two scores lie one step outside the 32-bit int range at either end; the others
        // are far beyond it, one as an exponent and one as 20,000 digits.
        add ("outOfRangeScores", listOf (entry ("-2147483649", "a") + entry ("2147483648", "b") + entry ("1e308", "c")
                                         + entry (juce::String::repeatedString ("9", 20000), "d")), Expect::accepted);
        add ("hugeName", listOf (entry ("5", juce::String::repeatedString ("n", 40000))), Expect::accepted);
        add ("hugeAttributeName", listOf ("<ENTRY " + juce::String::repeatedString ("a", 30000) + "=\"1\" score=\"5\" name=\"x\"/>"), Expect::accepted);
        add ("controlCharacters", listOf (entry ("5", "&#1;&#7;&#27;x&#0;y") + entry ("6", "&#x1F431;")), Expect::accepted);
        // This and the next input repeat the same 27-byte entry, so only the length differs:
        // 54,053 bytes must be read and 81,053 refused.
        add ("manyEntries", listOf (juce::String::repeatedString (entry ("5", "x"), 2000)), Expect::accepted);
        add ("oversized", listOf (juce::String::repeatedString (entry ("5", "x"), 3000)), Expect::refused);
        // The next three point at the secret file in different ways: an entity used in a name, a
        // parameter entity used inside the document type, and an external DTD. Refusing them is
        // the expected verdict even though the scores themselves are harmless.
        add ("externalEntity", listOf (entry ("5", "&e;"), "<?xml version=\"1.0\"?><!DOCTYPE TORVEX_HIGH_SCORES [<!ENTITY e SYSTEM \"" + secretUrl + "\">]>"),
             Expect::refused);
        add ("externalParameterEntity", listOf (entry ("5", "x"), "<!DOCTYPE TORVEX_HIGH_SCORES [<!ENTITY % p SYSTEM \"" + secretUrl + "\"> %p;]>"),
             Expect::refused);
        add ("externalDtd", listOf (entry ("5", "x"), "<!DOCTYPE TORVEX_HIGH_SCORES SYSTEM \"" + secretUrl + "\">"), Expect::refused);
        add ("entityExpansion", listOf (entry ("5", "&l9;"), hostile::nestedEntityDoctype ("TORVEX_HIGH_SCORES")), Expect::refused);
        // At 35,053 bytes this is smaller than manyEntries, which is accepted, so its length
        // cannot be the reason for the refusal.
        add ("deepNesting", listOf (juce::String::repeatedString ("<a>", 5000) + juce::String::repeatedString ("</a>", 5000)), Expect::refused);
        add ("deepNestingUnclosed", listOf (juce::String::repeatedString ("<ENTRY>", 8000)), Expect::refused);
        {
            // The same list as UTF-16 with a byte-order mark.
            juce::MemoryOutputStream out;
            // A null line ending leaves line breaks untouched. The expected verdict means the
            // reader has to cope with UTF-16 as well as UTF-8.
            out.writeText (listOf (entry ("5", "wide")), true, true, nullptr);
            inputs.push_back ({ "utf16", out.getMemoryBlock(), Expect::accepted });
        }

        juce::Random random ((juce::int64) seed);
        const auto bytes = valid.toStdString();
        for (int i = 0; i < mutations; ++i)
        {
            std::string text = bytes;
            // Takes three kinds of damage in turn. A truncation keeps 0 to size - 1 bytes, so it
            // may be empty but is never the whole list. A mutation overwrites one to six bytes
            // with random values. A bit flip inverts a single bit one to four times. Positions can
            // repeat, so two flips of the same bit cancel out.
            if (i % 3 == 0)
                text = bytes.substr (0, (size_t) random.nextInt ((int) bytes.size()));
            else if (i % 3 == 1)
                for (int flips = 1 + random.nextInt (6); --flips >= 0;)
                    text[(size_t) random.nextInt ((int) text.size())] = (char) random.nextInt (256);
            else
                for (int flips = 1 + random.nextInt (4); --flips >= 0;)
                    text[(size_t) random.nextInt ((int) text.size())] ^= (char) (1 << random.nextInt (8));

            // The index makes each name unique, as in truncated0, mutated1 and bitFlipped2, and
            // with the fixed seed it leads back to the same bytes.
            inputs.push_back ({ (i % 3 == 0 ? "truncated" : i % 3 == 1 ? "mutated" : "bitFlipped") + std::to_string (i),
                                juce::MemoryBlock (text.data(), text.size()), Expect::either });
        }
        return inputs;
    }

    /** The tree without the six list properties: what an accepted file must leave alone. */
    juce::String withoutTheList (juce::ValueTree state)
    {
        // A ValueTree is a handle to shared data, so passing it by value copies nothing. Without
        // this copy the removals below would strip the list from the processor's own tree.
        state = state.createCopy();
        for (int place = 1; place <= HighScores::places; ++place)
        {
            state.removeProperty (HighScores::scoreKey (place), nullptr);
            state.removeProperty (HighScores::nameKey (place), nullptr);
        }
        return state.toXmlString();
    }

    void expectWellFormedList (const juce::ValueTree& state, const std::string& label)
    {
        // Filled places must come first. Scores of 777, 0, 0 pass, while 777, 0, 10 fail at the
        // third place.
        bool emptySeen = false;
        for (int place = 1; place <= HighScores::places; ++place)
        {
            const auto score = state.getProperty (HighScores::scoreKey (place));
            const auto name = state.getProperty (HighScores::nameKey (place)).toString();
            // Checks the stored type before converting, because a var holding text or a double
            // would turn into an int silently. A failure leaves this helper early, but the calling
            // test goes on.
            ASSERT_TRUE (score.isInt()) << label;
            const int value = score;
            EXPECT_TRUE (value >= 0 && value <= HighScores::maxScore) << label << ": place " << place << " score " << value;
            EXPECT_LE (name.length(), HighScores::fileNameLength) << label;
            EXPECT_EQ (name, name.trim()) << label;
            // Holds in both directions: a zero score has no name, and a score above zero must have
            // one.
            EXPECT_EQ (value == 0, name.isEmpty()) << label << ": place " << place;
            if (value == 0)
                emptySeen = true;
            else
                EXPECT_FALSE (emptySeen) << label << ": place " << place << " follows an empty place";
            EXPECT_FALSE (name.contains (hostile::secretText())) << label;
        }
    }

    // Puts a known, well-formed list into the live state: one stored score, then empty places as
    // zero with an empty name. The comparisons against saved XML rely on it writing the same
    // values each time.
    void seedTheList (QuiboltAudioProcessor& processor)
    {
        auto state = processor.getParameterState().state;
        state.setProperty (HighScores::scoreKey (1), 777, nullptr);
        state.setProperty (HighScores::nameKey (1), "Stored", nullptr);
        for (int place = 2; place <= HighScores::places; ++place)
        {
            state.setProperty (HighScores::scoreKey (place), 0, nullptr);
            state.setProperty (HighScores::nameKey (place), juce::String(), nullptr);
        }
    }
}

TEST (HostileHighScoreFiles, RefusesOrClampsEveryInput)
{
    hostile::modeFile().deleteRecursively();
    QuiboltAudioProcessor processor;
    const auto file = getHighScoresFile();
    // An empty path would mean there is nowhere to write the inputs, so the test stops here.
    ASSERT_NE (file, juce::File());

    // The whole processor is compared at the end; each input is checked against the tree,
    // the only thing the reader is given.
    seedTheList (processor);
    const auto processorBefore = hostile::fingerprint (processor);
    // This handle shares its data with the processor, so what the reader writes through it lands
    // in the live state. The texts taken below are the references for the whole loop and hold only
    // because the list is seeded again before each use.
    auto state = processor.getParameterState().state;
    const auto before = state.toXmlString();
    const auto others = withoutTheList (state);

    const auto inputs = highScoreCorpus (3000, 303);
    int loaded = 0, refused = 0;
    for (const auto& input : inputs)
    {
        // Removes what an earlier accepted file left behind; otherwise the comparison with the
        // saved text would fail on the next refused input.
        seedTheList (processor);
        ASSERT_TRUE (file.replaceWithData (input.bytes.getData(), input.bytes.getSize()));

        const bool read = loadHighScoresFile (state, file);
        if (read)
        {
            ++loaded;
            // Only a wrong verdict fails here. An input marked either passes this check as well as
            // the opposite one in the other branch.
            EXPECT_NE (input.expect, Expect::refused) << input.name << " was read";
            expectWellFormedList (state, input.name);
            EXPECT_EQ (withoutTheList (state), others) << input.name << " changed more than the list";
        }
        else
        {
            ++refused;
            EXPECT_NE (input.expect, Expect::accepted) << input.name << " was refused";
            EXPECT_EQ (state.toXmlString(), before) << input.name << " was refused but changed something";
        }

        // A write merges the file on disk through the same reader first: a refused file adds
        // nothing to the list, an accepted one only well-formed places.
        seedTheList (processor);
        // The list was seeded again above and the file is written again here, so the merge starts
        // where the read did and not from its result.
        ASSERT_TRUE (file.replaceWithData (input.bytes.getData(), input.bytes.getSize()));
        // An empty name with a score of zero must add nothing of its own, so a difference in the
        // list can only come from the file. That is what lets a refused file be compared with the
        // untouched text below.
        updateHighScores (state, {}, 0, file);
        expectWellFormedList (state, input.name + " merged");
        EXPECT_EQ (withoutTheList (state), others) << input.name << ": the merge changed more than the list";
        if (! read)
        {
            EXPECT_EQ (state.toXmlString(), before) << input.name << " was refused but merged";
        }
    }
    file.deleteFile();

    // The last input may have been accepted, so the list is put back before the whole processor is
    // compared with its fingerprint from the start.
    seedTheList (processor);
    EXPECT_EQ (hostile::fingerprint (processor), processorBefore);

    std::cout << "[ FIGURES  ] " << inputs.size() << " high-score inputs: " << loaded << " read, " << refused << " refused" << std::endl;
    // Only 21 inputs are hand-made, so passing 100 on either side takes seeded ones too. This
    // catches a reader that gives all of those the same verdict.
    EXPECT_GT (loaded, 100);
    EXPECT_GT (refused, 100);
    hostile::modeFile().deleteFile();
}

TEST (HostileHighScoreFiles, AHundredMegabyteFileIsRefusedUnread)
{
    hostile::modeFile().deleteRecursively();
    QuiboltAudioProcessor processor;
    seedTheList (processor);

    // A well-formed list padded with one enormous attribute.
    const auto file = getHighScoresFile();
    {
        // The stream lives in its own block so that it is flushed and closed before the size is
        // checked and the file is read.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        // A FileOutputStream opens an existing file at its end. Going back to the start and
        // truncating drops a list that may already be there.
        out.setPosition (0);
        out.truncate();
        out << "<TORVEX_HIGH_SCORES version=\"1\"><ENTRY score=\"5\" name=\"";
        const std::string chunk (1 << 20, 'a');
        // Writes 100 chunks of 1 MiB into the open name attribute, so the tags around them bring
        // the file just over 100 MiB.
        for (int i = 0; i < 100; ++i)
            out.write (chunk.data(), chunk.size());
        out << "\"/></TORVEX_HIGH_SCORES>";
    }
    ASSERT_GE (file.getSize(), (juce::int64) 100 * 1024 * 1024);

    // Shares the processor's tree, so a change made by the reader would show up in the
    // fingerprint.
    auto state = processor.getParameterState().state;
    const auto before = hostile::fingerprint (processor);
    EXPECT_FALSE (loadHighScoresFile (state, file));
    EXPECT_EQ (hostile::fingerprint (processor), before);
    file.deleteFile();
    hostile::modeFile().deleteFile();
}
