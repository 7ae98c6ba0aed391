/*
 * Turns a processor's own parameter ids into a valid PARAMETERS document and derives the damaged
 * ones from it. A test takes a fingerprint, offers an input, then compares fingerprints after a
 * refusal or calls expectSane after a success. Two files on disk are shared between the tests: the
 * mode file, which is set or removed before a processor is constructed, and the secret file, which
 * the external references in the corpus point to. If the secret's text turns up in the state,
 * something outside the input was read.
 */
#pragma once

// Shared by the hostile-input tests: a seeded corpus of broken and hostile XML documents,
// a fingerprint of everything a refused input must leave alone, and a sanity check of
// the parameters after an accepted one.

#include <gtest/gtest.h>

#include "QuiboltAudioProcessor.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include "UserFolders.h"

namespace hostile
{
    // The file that selects the edition. Set-up, fingerprint and clean-up all get the path here,
    // so they cannot drift apart.
    inline juce::File modeFile()
    {
        return getUserApplicationDataFolder()
                   .getChildFile ("Orrimund Audio/Quibolt/Mode.setting");
    }

    /** A file whose text must never reach the processor through an entity. */
    inline juce::File secretFile()
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quibolt-hostile-secret.txt");
        // Written once and reused by later calls. The text must stay the same as secretText
        // returns, or the search for a leak would look for the wrong words.
        if (! f.existsAsFile())
            f.replaceWithText ("SECRET-7f3a9c");
        return f;
    }

    inline const char* secretText() { return "SECRET-7f3a9c"; }

    /** Everything a refused input must leave as it was. */
    inline juce::String fingerprint (QuiboltAudioProcessor& p)
    {
        // Joins four views: the parameter tree, the edition flag, the mode file's text and the
        // state a host would save. A missing mode file reads as empty text, so creating one shows
        // up as a change too. The saved state is binary, hence the Base64.
        juce::MemoryBlock state;
        p.getStateInformation (state);
        return p.getParameterState().copyState().toXmlString() + "|" + juce::String ((int) p.isMewlarkModeEnabled())
             + "|" + modeFile().loadFileAsString() + "|" + state.toBase64Encoding();
    }

    /** Every parameter finite and inside its range, and no property carrying the secret. */
    inline void expectSane (QuiboltAudioProcessor& p, const std::string& label)
    {
        for (auto* param : p.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
            // Fatal, because the pointer is used next. A failure returns from this helper, leaves
            // the remaining parameters unchecked and lets the calling test continue.
            ASSERT_NE (ranged, nullptr);
            const float normalised = ranged->getValue();
            auto* raw = p.getParameterState().getRawParameterValue (ranged->paramID);
            ASSERT_NE (raw, nullptr);
            // The value in the parameter's own units, checked against its range, while the
            // normalised one is checked against 0 to 1. Both are tested so that a bad number in
            // either is seen.
            const float plain = raw->load();
            const auto& range = ranged->getNormalisableRange();
            EXPECT_TRUE (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f)
                << label << ": " << ranged->paramID << " normalised " << normalised;
            EXPECT_TRUE (std::isfinite (plain) && plain >= range.start && plain <= range.end)
                << label << ": " << ranged->paramID << " = " << plain;
        }
        EXPECT_FALSE (p.getParameterState().copyState().toXmlString().contains (secretText())) << label;
    }

    // The ids in the processor's order, which is also the index documentWith passes to its value
    // function. Parameters without an id are left out.
    inline juce::StringArray parameterIds (QuiboltAudioProcessor& p)
    {
        juce::StringArray ids;
        for (auto* param : p.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param))
                ids.add (withId->paramID);
        return ids;
    }

    /** A PARAMETERS document naming every parameter, each value given by the function. */
    inline juce::String documentWith (const juce::StringArray& ids, const juce::String& rootAttributes,
                                      const std::function<juce::String (int)>& valueOf, const juce::String& prolog = {})
    {
        // Attributes and values are pasted in unescaped, so a caller can place an entity reference
        // in them, but must also supply valid XML where the document is meant to load.
        juce::String text = prolog + "<PARAMETERS " + rootAttributes + ">";
        for (int i = 0; i < ids.size(); ++i)
            text << "<PARAM id=\"" << ids[i] << "\" value=\"" << valueOf (i) << "\"/>";
        return text + "</PARAMETERS>";
    }

    /** A document type whose entities expand to each other, ten levels of ten: a reference
        to l9 stands for 10^9 copies of "lol". */
    inline juce::String nestedEntityDoctype (const juce::String& rootTag)
    {
        // Each level refers ten times to the one below: l1 is 10 copies, l2 is 100, and so on.
        // Expanding l9 would give about three billion characters from less than a kilobyte of
        // text.
        juce::String dtd = "<!DOCTYPE " + rootTag + " [<!ENTITY l0 \"lol\">";
        for (int level = 1; level <= 9; ++level)
            dtd << "<!ENTITY l" << level << " \"" << juce::String::repeatedString ("&l" + juce::String (level - 1) + ";", 10) << "\">";
        return dtd + "]>";
    }

    struct Input
    {
        std::string name;
        juce::String text;
    };

    /** The corpus: hand-made hostile documents, then seeded truncations and mutations of a
        valid one. rootAttributes go on every PARAMETERS root (a product name, say). */
    inline std::vector<Input> corpus (QuiboltAudioProcessor& p, const juce::String& rootAttributes, int mutations, uint32_t seed)
    {
        const auto ids = parameterIds (p);
        // Values cycle through 0, 0.25, 0.5, 0.75 and 1 by index, so parameter 7 gets 0.5.
        const auto valid = documentWith (ids, rootAttributes, [] (int i) { return juce::String (0.25 * (i % 5)); });
        const auto secretUrl = "file://" + secretFile().getFullPathName();
        std::vector<Input> inputs;

        // Gives all parameters the same text as their value, so one input tries it against each
        // range.
        auto allValues = [&] (const char* name, juce::String v)
        {
            inputs.push_back ({ name, documentWith (ids, rootAttributes, [v] (int) { return v; }) });
        };

        inputs.push_back ({ "empty", "" });
        inputs.push_back ({ "notXml", "just some words" });
        inputs.push_back ({ "declarationOnly", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" });
        // The replacement hits the opening and the closing tag alike. The document stays well
        // formed and only the root's name is wrong; lowerCaseRoot does the same with letter case.
        inputs.push_back ({ "wrongRoot", valid.replace ("PARAMETERS", "PARAMETERZ") });
        inputs.push_back ({ "highScoreRoot", "<TORVEX_HIGH_SCORES version=\"1\"><ENTRY score=\"5\" name=\"x\"/></TORVEX_HIGH_SCORES>" });
        inputs.push_back ({ "lowerCaseRoot", valid.replace ("PARAMETERS", "parameters") });
        allValues ("nan", "nan");
        allValues ("NaN", "NaN");
        allValues ("infinity", "inf");
        allValues ("minusInfinity", "-inf");
        // Fits a double but exceeds the largest float, about 3.4e38, so a plain conversion to
        // float gives infinity.
        allValues ("beyondFloat", "1e39");
        allValues ("hugeNegative", "-1e308");
        allValues ("text", "abc");
        allValues ("emptyValue", "");
        allValues ("hex", "0x7fffffff");
        allValues ("longDigits", juce::String::repeatedString ("9", 5000));
        // Below the smallest normal float, about 1.2e-38, yet not zero.
        allValues ("tinyDenormal", "1e-42");
        inputs.push_back ({ "hugeRootAttribute", documentWith (ids, rootAttributes + " uiScalePercent=\"" + juce::String::repeatedString ("7", 400000) + "\"", [] (int) { return "0"; }) });
        inputs.push_back ({ "hugeId", "<PARAMETERS " + rootAttributes + "><PARAM id=\"" + juce::String::repeatedString ("x", 300000) + "\" value=\"1\"/></PARAMETERS>" });
        // One id three times with -5, -5 and 1e30. Whichever of them the loader keeps, the result
        // must lie within the parameter's range.
        inputs.push_back ({ "duplicateIds", documentWith (juce::StringArray { "outputGain", "outputGain", "outputGain" }, rootAttributes, [] (int i) { return juce::String (i == 2 ? 1.0e30 : -5.0); }) });
        // One element has no id, one has an empty id, and one has a real id under a tag that is
        // not PARAM.
        inputs.push_back ({ "paramWithoutId", "<PARAMETERS " + rootAttributes + "><PARAM value=\"1\"/><PARAM id=\"\" value=\"2\"/><OTHER id=\"outputGain\" value=\"3\"/></PARAMETERS>" });
        inputs.push_back ({ "externalEntity",
                            documentWith (ids, rootAttributes + " torvexPlayerName=\"&e;\"", [] (int) { return "&e;"; },
                                          "<?xml version=\"1.0\"?><!DOCTYPE PARAMETERS [<!ENTITY e SYSTEM \"" + secretUrl + "\">]>") });
        // The reference sits inside the document type itself, so the values in the body are plain
        // zeros and only handling of the DTD could reach the other file.
        inputs.push_back ({ "externalParameterEntity",
                            documentWith (ids, rootAttributes, [] (int) { return "0"; },
                                          "<!DOCTYPE PARAMETERS [<!ENTITY % p SYSTEM \"" + secretUrl + "\"> %p;]>") });
        inputs.push_back ({ "externalDtd",
                            documentWith (ids, rootAttributes, [] (int) { return "0"; }, "<!DOCTYPE PARAMETERS SYSTEM \"" + secretUrl + "\">") });
        inputs.push_back ({ "entityExpansion", documentWith (ids, rootAttributes + " torvexPlayerName=\"&l9;\"", [] (int) { return "&l9;"; },
                                                             nestedEntityDoctype ("PARAMETERS")) });
        {
            // Deep enough that code recursing once per level, while parsing or while freeing the
            // tree, could run out of stack.
            const int depth = 100000;
            inputs.push_back ({ "deepNesting", "<PARAMETERS " + rootAttributes + ">" + juce::String::repeatedString ("<PARAM>", depth)
                                                   + juce::String::repeatedString ("</PARAM>", depth) + "</PARAMETERS>" });
            inputs.push_back ({ "deepNestingUnclosed", "<PARAMETERS " + rootAttributes + ">" + juce::String::repeatedString ("<a>", depth) });
        }

        juce::Random random ((juce::int64) seed);
        const auto bytes = valid.toStdString();
        for (int i = 0; i < mutations; ++i)
        {
            std::string text;
            if (i % 2 == 0)
            {
                // Keeps 0 to size - 1 bytes, so the last character at least is always missing.
                text = bytes.substr (0, (size_t) random.nextInt ((int) bytes.size()));
            }
            else
            {
                text = bytes;
                // The count is one to six, and the test lowers it before each pass: a start of 3
                // runs with 2, 1 and 0.
                for (int flips = 1 + random.nextInt (6); --flips >= 0;)
                    text[(size_t) random.nextInt ((int) text.size())] = (char) random.nextInt (256);
            }
            // The bytes pass through a string and are encoded again on writing, so damaged UTF-8
            // need not reach the file byte for byte.
            inputs.push_back ({ (i % 2 == 0 ? "truncated" : "mutated") + std::to_string (i),
                                juce::String::fromUTF8 (text.data(), (int) text.size()) });
        }
        return inputs;
    }

    /** A state block around any text: the magic, the text length, the text and a zero. */
    inline juce::MemoryBlock stateBlockAround (const juce::String& text)
    {
        // The length is counted in bytes, not characters, and leaves out the closing zero. The
        // pointer belongs to the text, which outlives its use here.
        const auto utf8 = text.toRawUTF8();
        const auto length = (uint32_t) std::strlen (utf8);
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) length);
        out.write (utf8, length);
        out.writeByte (0);
        return out.getMemoryBlock();
    }
}
