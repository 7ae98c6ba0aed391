// The host state restore fed with broken and hostile blocks: hostile documents as the whole
// block and inside the per-edition patch texts, odd headers and lengths. Nothing crashes,
// a refused block changes nothing, and an accepted one leaves every parameter in range.
#include "HostileSupport.h"

namespace
{
    // The block comes from getStateInformation, so the tests start from exactly what a host would
    // save. Called on a fresh processor, it gives the known good block that later cases corrupt or
    // restore.
    juce::MemoryBlock stateOf (QuiboltAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    /** A valid block whose patch property carries the given text. */
    juce::MemoryBlock withPatchText (const juce::MemoryBlock& valid, const char* property, const juce::String& text)
    {
        // The result is dereferenced without a null check, so the block passed in must be one that
        // unpacks, such as the output of stateOf. setAttribute takes the text as a plain string
        // and it is escaped on writing, so the outer document stays well formed however broken the
        // inner one is.
        auto xml = juce::AudioProcessor::getXmlFromBinary (valid.getData(), (int) valid.getSize());
        xml->setAttribute (property, text);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }
}

TEST (HostileState, DocumentsAsTheWholeBlockOrAsPatchTexts)
{
    for (bool mewlark : { false, true })
    {
        // The mode file is put in place before the processor is constructed, so each pass starts
        // either with no file or with one reading Mewlark, whatever an earlier test left behind.
        hostile::modeFile().deleteRecursively();
        if (mewlark)
        {
            // Writing the file does not create its folder, which may not exist on a fresh machine.
            hostile::modeFile().getParentDirectory().createDirectory();
            hostile::modeFile().replaceWithText ("Mewlark");
        }
        QuiboltAudioProcessor processor;
        const auto valid = stateOf (processor);
        // Each edition has its own seed, so the two passes see different truncations and
        // mutations, and every run repeats them exactly.
        const auto inputs = hostile::corpus (processor, "mewlarkMode=\"" + juce::String ((int) mewlark) + "\" torvexMode=\"1\"", 600, mewlark ? 303u : 404u);

        // Every restore that is taken also records the edition in the mode file, so the
        // patch-text placements go to the hand-made documents and every eighth mutation.
        constexpr const char* patchProperties[] = { "quiboltPatchXml", "mewlarkPatchXml", "torvexPatchXml", "torvexReturnPatchXml" };
        int refused = 0, accepted = 0, placements = 0;
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            const auto& input = inputs[i];
            const auto before = hostile::fingerprint (processor);
            const auto block = hostile::stateBlockAround (input.text);
            processor.setStateInformation (block.getData(), (int) block.getSize());
            // Taken or refused is judged from outside, by whether the fingerprint moved. A block
            // that lands on the state already present therefore counts as refused.
            const bool changed = hostile::fingerprint (processor) != before;
            (changed ? accepted : refused) += 1;
            hostile::expectSane (processor, input.name);

            // rfind with position 0 is a starts-with test. It relies on corpus() naming its
            // generated inputs "truncated" or "mutated" plus a number, and no hand-made input that
            // way.
            const bool handMade = input.name.rfind ("truncated", 0) != 0 && input.name.rfind ("mutated", 0) != 0;
            if (handMade || i % 8 == 0)
            {
                for (int k = 0; k < 4; ++k)
                {
                    // A generated input goes into just one of the four properties, in rotation:
                    // index 40 gives 40 / 8 = 5 and 5 % 4 = 1, so mewlarkPatchXml, and index 48
                    // gives torvexPatchXml. Hand-made inputs go into all four.
                    if (! handMade && k != (int) (i / 8) % 4)
                        continue;
                    const auto patched = withPatchText (valid, patchProperties[k], input.text);
                    processor.setStateInformation (patched.getData(), (int) patched.getSize());
                    hostile::expectSane (processor, input.name + " in " + patchProperties[k]);
                    ++placements;
                }
            }

            // A good block still restores afterwards.
            if (changed || handMade || i % 8 == 0)
                processor.setStateInformation (valid.getData(), (int) valid.getSize());
        }
        std::cout << "[ FIGURES  ] " << (mewlark ? "Mewlark" : "Quibolt") << ": " << inputs.size() << " whole blocks and " << placements << " patch texts; "
                  << accepted << " whole blocks taken, " << refused << " refused" << std::endl;
        // The corpus holds documents such as plain words and an empty text, so a run without a
        // single refusal means the check has stopped working.
        EXPECT_GT (refused, 0);
    }
    // The last pass leaves an edition recorded, which would otherwise carry over into whatever
    // builds a processor next.
    hostile::modeFile().deleteFile();
}

TEST (HostileState, HeadersLengthsAndSizesThatLie)
{
    hostile::modeFile().deleteRecursively();
    QuiboltAudioProcessor processor;
    const auto first = stateOf (processor);
    processor.setStateInformation (first.getData(), (int) first.getSize());
    // Saved again after one restore, so the bytes the cases are cut from describe a state that has
    // already been through a round trip.
    const auto valid = stateOf (processor);
    const auto* bytes = static_cast<const char*> (valid.getData());

    // Overwrites bytes 4 to 7, the length behind the four magic bytes, in a copy, so valid itself
    // stays intact. The wide parameter lets 0x80000001 arrive without a sign change before it is
    // narrowed to 32 bits.
    auto withLength = [&] (int64_t length)
    {
        juce::MemoryBlock block (valid);
        const auto l = (uint32_t) length;
        std::memcpy (static_cast<char*> (block.getData()) + 4, &l, 4);
        return block;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        int sizeToClaim; // -1: the block's size
    };
    const Case cases[] = {
        { "nothing", {}, 0 },
        { "negativeSize", valid, -5 },
        { "eightBytes", juce::MemoryBlock (bytes, 8), -1 },
        { "otherMagic", [&] { juce::MemoryBlock b (valid); static_cast<char*> (b.getData())[0] = 'W'; return b; }(), -1 },
        { "zeroLength", withLength (0), -1 },
        { "signBitLength", withLength (0x80000001u), -1 },
        { "lengthBeyondTheBytes", withLength (0x7fffffff), -1 },
        { "lengthOfOne", withLength (1), -1 },
        { "sizeShorterThanTheBlock", valid, 20 },
    };

    for (const auto& c : cases)
    {
        // Taken afresh for each case, so one case that does change the state fails alone and does
        // not drag the following ones with it.
        const auto before = hostile::fingerprint (processor);
        processor.setStateInformation (c.block.getData(), c.sizeToClaim < 0 ? (int) c.block.getSize() : c.sizeToClaim);
        EXPECT_EQ (hostile::fingerprint (processor), before) << c.name;
    }

    // Random bytes of every length up to a few hundred, behind the magic or not.
    juce::Random random (555);
    for (int i = 0; i < 2000; ++i)
    {
        // nextInt (300) gives 0 to 299, so empty blocks and blocks too short for a header occur
        // too. The memory starts uninitialised and the loop below fills every byte.
        juce::MemoryBlock block ((size_t) random.nextInt (300), false);
        for (size_t k = 0; k < block.getSize(); ++k)
            block[k] = (char) random.nextInt (256);
        // The size test comes first because the copy writes four bytes. About half of the blocks
        // that are long enough get the magic, which takes them past a magic check to a random
        // length field.
        if (block.getSize() >= 4 && random.nextBool())
            std::memcpy (block.getData(), "VC2!", 4);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }
    hostile::expectSane (processor, "randomBlocks");
    hostile::modeFile().deleteFile();
}
