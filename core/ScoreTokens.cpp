/*
 * Turns scores and player names into fixed-length lower-case hex tokens and reads score tokens
 * back. A score is clamped, scrambled and written beside a check computed from the unscrambled
 * value; decoding undoes the scramble and then recomputes that check. A name is normalised and
 * hashed, with no decoder here to turn its token back into text.
 */
#include "ScoreTokens.h"

using namespace ScoreTokenConstants;

namespace
{
    constexpr char hexDigits[] = "0123456789abcdef";

    template <size_t N>
    void writeHex (uint32_t value, char* out) noexcept
    {
        // Fills from the last digit back, lowest four bits first, so small values keep their
        // leading zeros: with N = 4, 0x2a becomes 002a.
        for (size_t i = N; i-- > 0;)
        {
            out[i] = hexDigits[value & 0xfu];
            value >>= 4;
        }
    }

    int hexDigitValue (juce::juce_wchar c) noexcept
    {
        if (c >= '0' && c <= '9') return (int) (c - '0');
        if (c >= 'a' && c <= 'f') return (int) (c - 'a' + 10);
        if (c >= 'A' && c <= 'F') return (int) (c - 'A' + 10);
        return -1;
    }

    // Reads hex digits like String::getHexValue32: other characters are skipped.
    uint32_t readHex (const juce::juce_wchar* chars, int count) noexcept
    {
        uint32_t result = 0;
        for (int i = 0; i < count; ++i)
        {
            // A skipped character leaves the result unshifted, so 1g2 reads as 0x12.
            const auto digit = hexDigitValue (chars[i]);
            if (digit >= 0)
                result = (result << 4) | (uint32_t) digit;
        }
        return result;
    }

    // Upper case for ASCII and Latin-1 letters, identical in every locale.
    juce::juce_wchar toUpperFixed (juce::juce_wchar c) noexcept
    {
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 'A';
        // 0xf7 is the division sign; 0x20 below it sits the multiplication sign, not a capital
        // letter.
        if (c >= 0xe0 && c <= 0xfe && c != 0xf7)
            return c - 0x20;
        if (c == 0xff)
            return 0x178;
        return c;
    }
}

void writeScoreTokenChars (uint32_t clampedScore, char (&out)[scoreTokenLength]) noexcept
{
    writeHex<8> (scrambleScore (clampedScore), out);
    writeHex<4> (scoreCheck (clampedScore), out + 8);
}

bool decodeScoreTokenChars (const juce::juce_wchar (&chars)[scoreTokenLength], uint32_t& score) noexcept
{
    const auto a = readHex (chars, 8);
    const auto b = readHex (chars + 8, 4);
    const auto s = unscrambleScore (a);

    // Unscrambling can yield any 32-bit value, so the range is tested as well as the check.
    if (s > maxScore || (b & 0xffffu) != scoreCheck (s))
        return false;

    score = s;
    return true;
}

juce::String makeScoreToken (int score)
{
    // The sign is tested before the cast: -1 as unsigned would be clamped to the maximum, not to
    // 0.
    const auto clamped = score < 0 ? 0u : juce::jmin ((uint32_t) score, maxScore);
    char chars[scoreTokenLength];
    writeScoreTokenChars (clamped, chars);
    return juce::String (chars, (size_t) scoreTokenLength);
}

bool decodeScoreToken (const juce::String& token, uint32_t& score)
{
    // The exact length lets the loop below take twelve characters without running past the end.
    if (token.length() != scoreTokenLength)
        return false;

    juce::juce_wchar chars[scoreTokenLength];
    auto p = token.getCharPointer();
    for (auto& c : chars)
        c = p.getAndAdvance();

    return decodeScoreTokenChars (chars, score);
}

juce::String normalisePlayerName (const juce::String& name)
{
    const auto trimmed = name.trim();
    juce::String result;
    auto p = trimmed.getCharPointer();
    // Trimming came first, so a space that lands as the 24th character stays in the name.
    for (int count = 0; count < maxNameLength && ! p.isEmpty(); ++count)
        result += juce::String::charToString (toUpperFixed (p.getAndAdvance()));
    return result;
}

juce::String makePlayerToken (const juce::String& name)
{
    const auto normalised = normalisePlayerName (name);
    if (normalised.isEmpty())
        return {};

    uint32_t h = nameHashStart;
    uint32_t count = 0;
    // Each character is mixed into the hash of those before it, so their order matters; the
    // multiplication wraps at 32 bits.
    for (auto p = normalised.getCharPointer(); ! p.isEmpty(); ++count)
        h = rotateLeft ((h ^ (uint32_t) p.getAndAdvance()) * fnvPrime, nameHashRotation);

    const uint32_t check = h ^ (count * nameCountMultiplier) ^ nameCheckMask;

    char chars[playerTokenLength];
    writeHex<8> (h, chars);
    writeHex<8> (check, chars + 8);
    return juce::String (chars, (size_t) playerTokenLength);
}
