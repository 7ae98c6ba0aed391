#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** Game-score and player tokens.

    A score token hides a score of 0..99,999,999 behind a scramble and adds a 16-bit check,
    so that a hand-edited score is noticed: 8 hex digits of the scrambled score followed by
    4 hex digits of the check, all lower case. A player token is a hash of the normalised
    player name: 8 hex digits of the hash and 8 of a check, or empty for an empty name.

    The constants below are stored implicitly in every preset that carries a token: they
    must never change. */
namespace ScoreTokenConstants
{
    constexpr uint32_t maxScore           = 99999999u;
    constexpr uint32_t checkMultiplier    = 0xb5a7u;     // 16 bits
    constexpr uint32_t checkMask          = 0x5c3du;     // 16 bits
    constexpr uint32_t scoreMask          = 0x7f4a7c15u;
    constexpr int      scoreRotation      = 11;
    constexpr uint32_t nameHashStart      = 0x2f6b91d3u;
    constexpr uint32_t fnvPrime           = 16777619u;
    constexpr int      nameHashRotation   = 5;
    constexpr uint32_t nameCountMultiplier = 0x9e3779b9u;
    constexpr uint32_t nameCheckMask      = 0xc2b2ae35u;
    constexpr int      maxNameLength      = 24;
    constexpr int      scoreTokenLength   = 12;
    constexpr int      playerTokenLength  = 16;

    constexpr uint32_t rotateLeft (uint32_t v, int n) noexcept  { return (v << n) | (v >> (32 - n)); }
    constexpr uint32_t rotateRight (uint32_t v, int n) noexcept { return (v >> n) | (v << (32 - n)); }

    constexpr uint32_t scoreCheck (uint32_t s) noexcept      { return ((s * checkMultiplier) ^ checkMask) & 0xffffu; }
    constexpr uint32_t scrambleScore (uint32_t s) noexcept   { return rotateLeft (s ^ scoreMask, scoreRotation); }
    constexpr uint32_t unscrambleScore (uint32_t a) noexcept { return rotateRight (a, scoreRotation) ^ scoreMask; }
}

/** The characters of a score token for an already clamped score (no terminator). */
void writeScoreTokenChars (uint32_t clampedScore, char (&out)[ScoreTokenConstants::scoreTokenLength]) noexcept;

/** Decodes the characters of a token of the right length; false when it does not verify. */
bool decodeScoreTokenChars (const juce::juce_wchar (&chars)[ScoreTokenConstants::scoreTokenLength], uint32_t& score) noexcept;

/** The score token of a score; scores are clamped to 0..99,999,999 first. */
juce::String makeScoreToken (int score);

/** True when the token is a valid score token; then writes its score. Otherwise leaves the
    score untouched. */
bool decodeScoreToken (const juce::String& token, uint32_t& score);

/** The player name as the tokens see it: trimmed, upper-cased with a fixed mapping that
    does not depend on the locale (ASCII and Latin-1 letters), cut to 24 characters. */
juce::String normalisePlayerName (const juce::String& name);

/** The player token of a name; empty when the normalised name is empty. */
juce::String makePlayerToken (const juce::String& name);
