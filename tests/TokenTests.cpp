/*
 * Checks the two kinds of hex token: one that carries a score and can be decoded, and one that
 * hashes a player name. A score token is eight digits of scrambled score and four of check, and
 * decoding must refuse a wrong form, a score past the maximum or a check that doesn't fit. A
 * player token is eight digits of hash and eight of check over the normalised name. Two tests
 * rebuild the expected token from the constants, so a change to either layout shows up here.
 */
#include <gtest/gtest.h>

#include "ScoreTokens.h"

using namespace ScoreTokenConstants;

namespace
{
    // Also true for an empty string, so callers check the length as well.
    bool isLowerHex (const juce::String& s)
    {
        return s.containsOnly ("0123456789abcdef");
    }
}

TEST (ScoreToken, EveryScoreSurvivesTheRoundTrip)
{
    // Works on the token's characters, so that all 100,000,000 scores stay fast.
    char chars[scoreTokenLength];
    // The decoder reads wide characters while the writer gives plain ones, so each token is
    // widened first.
    juce::juce_wchar wide[scoreTokenLength];
    uint32_t failures = 0;

    for (uint32_t s = 0; s <= maxScore; ++s)
    {
        writeScoreTokenChars (s, chars);
        for (int i = 0; i < scoreTokenLength; ++i)
            wide[i] = (juce::juce_wchar) chars[i];

        // No score can equal this start value, so a decoder that reports success without writing a
        // result is counted as a failure.
        uint32_t decoded = 0xffffffffu;
        if (! decodeScoreTokenChars (wide, decoded) || decoded != s)
            ++failures;
    }

    EXPECT_EQ (failures, 0u);
}

TEST (ScoreToken, StringFormIsTwelveLowerCaseDigitsAndMatchesTheCharacters)
{
    for (int s : { 0, 1, 255, 65535, 1234567, 99999998, 99999999 })
    {
        const auto token = makeScoreToken (s);
        ASSERT_EQ (token.length(), 12);
        EXPECT_TRUE (isLowerHex (token)) << token;

        char chars[scoreTokenLength];
        writeScoreTokenChars ((uint32_t) s, chars);
        EXPECT_EQ (token, juce::String (chars, 12));

        // Independent recomputation of the token layout.
        const auto expected = juce::String::toHexString ((int) rotateLeft ((uint32_t) s ^ scoreMask, scoreRotation)).paddedLeft ('0', 8)
                            + juce::String::toHexString ((int) ((((uint32_t) s * checkMultiplier) ^ checkMask) & 0xffffu)).paddedLeft ('0', 4);
        // toHexString drops leading zeros, which is why both parts are padded, to eight and four
        // digits. For score 0 the check part is simply the low 16 bits of checkMask.
        EXPECT_EQ (token, expected);

        uint32_t decoded = 0;
        EXPECT_TRUE (decodeScoreToken (token, decoded));
        EXPECT_EQ (decoded, (uint32_t) s);

        // Cleared so that the result of the first decode can't stand in for this one.
        decoded = 0;
        EXPECT_TRUE (decodeScoreToken (token.toUpperCase(), decoded));
        EXPECT_EQ (decoded, (uint32_t) s);
    }
}

TEST (ScoreToken, ScoresAreClamped)
{
    EXPECT_EQ (makeScoreToken (-1), makeScoreToken (0));
    EXPECT_EQ (makeScoreToken (std::numeric_limits<int>::min()), makeScoreToken (0));
    EXPECT_EQ (makeScoreToken (100000000), makeScoreToken (99999999));
    EXPECT_EQ (makeScoreToken (std::numeric_limits<int>::max()), makeScoreToken (99999999));
}

TEST (ScoreToken, MalformedTokensAreRefusedAndLeaveTheScore)
{
    const auto valid = makeScoreToken (4242);

    // Empty, one digit short, one digit too long, and the right length without hex digits.
    for (const auto& token : { juce::String(), valid.dropLastCharacters (1), valid + "0",
                               juce::String ("zzzzzzzzzzzz") })
    {
        // Any value that a refused token must leave as it was.
        uint32_t score = 77;
        EXPECT_FALSE (decodeScoreToken (token, score)) << token;
        EXPECT_EQ (score, 77u);
    }

    // A scrambled part that unscrambles past the largest score fails whatever its check.
    const auto tooBig = scrambleScore (maxScore + 1);
    const auto prefix = juce::String::toHexString ((int) tooBig).paddedLeft ('0', 8);
    // Tries all 65536 checks, so one of them is the check that fits; the refusal must therefore
    // come from the range of the score.
    for (uint32_t check = 0; check <= 0xffffu; ++check)
    {
        uint32_t score = 77;
        ASSERT_FALSE (decodeScoreToken (prefix + juce::String::toHexString ((int) check).paddedLeft ('0', 4), score));
    }
}

TEST (ScoreToken, ChangingOneDigitIsNoticed)
{
    // The check covers the low 16 bits of the score: a changed digit is refused unless it only
    // moved bits above those (the scrambled part then still decodes, to another score).
    const juce::String digits ("0123456789abcdef");

    for (int s : { 0, 7, 31337, 5000000, 99999999 })
    {
        const auto token = makeScoreToken (s);
        for (int pos = 0; pos < 12; ++pos)
        {
            for (int d = 0; d < 16; ++d)
            {
                if (digits[d] == token[pos])
                    continue;

                const auto changed = token.substring (0, pos) + juce::String::charToString (digits[d]) + token.substring (pos + 1);
                uint32_t score = 0;
                if (! decodeScoreToken (changed, score))
                    continue;

                EXPECT_LT (pos, 8) << changed;                         // a changed check never passes
                EXPECT_NE (score, (uint32_t) s) << changed;
                // The check is the low 16 bits of a product, so scores that differ by a multiple
                // of 65536 share it: 7 and 65543 have the same check. Such a change passes, but it
                // always gives another score.
                EXPECT_EQ (score & 0xffffu, (uint32_t) s & 0xffffu) << changed;
            }
        }
    }
}

TEST (PlayerToken, NormalisationTable)
{
    struct Case { const char* a; const char* b; bool same; };
    // Upper-casing can't just subtract 32 from each Latin-1 code: that would turn the division
    // sign into the multiplication sign, and y-diaeresis has its capital outside that range.
    const Case cases[] = {
        { "Alice", "ALICE", true },
        { "  alice\t\n", "Alice", true },
        { "abcdefghijklmnopqrstuvwxYZ", "ABCDEFGHIJKLMNOPQRSTUVWXzz", true },   // first 24 count
        { "abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrstuvwx", false },
        { "Bob", "Rob", false },
        { "Zo\xc3\xab", "ZO\xc3\x8b", true },                                      // e-diaeresis, either case
        { "Zo\xc3\xab", "Zoe", false },
        { "\xc3\xa0\xc3\xbe\xc3\xbf", "\xc3\x80\xc3\x9e\xc5\xb8", true },          // a-grave, thorn, y-diaeresis
        { "\xc3\xb7", "\xc3\x97", false },                                         // division and multiplication signs are not letters
    };

    for (const auto& c : cases)
    {
        const auto a = makePlayerToken (juce::String::fromUTF8 (c.a));
        const auto b = makePlayerToken (juce::String::fromUTF8 (c.b));
        EXPECT_EQ (a == b, c.same) << c.a << " / " << c.b;
        EXPECT_EQ (a.length(), 16);
        EXPECT_TRUE (isLowerHex (a));
    }

    // The literals are split after \x9f because the e that follows would otherwise be read as
    // another hex digit. The sharp s stays one character and does not become SS.
    EXPECT_EQ (normalisePlayerName (juce::String::fromUTF8 (" stra\xc3\x9f" "e ")), juce::String::fromUTF8 ("STRA\xc3\x9f" "E"));
    EXPECT_EQ (normalisePlayerName ("x").length(), 1);
    // The limit of 24 counts characters, not UTF-8 bytes, of which each of these takes three.
    EXPECT_EQ (normalisePlayerName (juce::String::repeatedString ("\xe2\x82\xac", 30)).length(), 24);
}

TEST (PlayerToken, EmptyNamesGiveTheEmptyToken)
{
    EXPECT_TRUE (makePlayerToken ({}).isEmpty());
    EXPECT_TRUE (makePlayerToken ("   \t ").isEmpty());
}

TEST (PlayerToken, MatchesAnIndependentHash)
{
    // "AB": two code points, hashed after upper-casing.
    uint32_t h = nameHashStart;
    for (uint32_t c : { 65u, 66u })
    {
        // The product is meant to wrap at 32 bits. The rotation below needs a count from 1 to 31,
        // since a shift by 32 is undefined.
        const uint32_t m = (h ^ c) * 16777619u;
        h = (m << nameHashRotation) | (m >> (32 - nameHashRotation));
    }
    // The 2 is the number of code points in the name, so the length enters the check but not the
    // hash.
    const uint32_t check = h ^ (2u * nameCountMultiplier) ^ nameCheckMask;

    const auto expected = juce::String::toHexString ((int) h).paddedLeft ('0', 8)
                        + juce::String::toHexString ((int) check).paddedLeft ('0', 8);
    EXPECT_EQ (makePlayerToken ("ab"), expected);
}
