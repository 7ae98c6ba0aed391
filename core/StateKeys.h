/*
 * Gives each property name of the saved state one shared spelling, so that code writing a value
 * and code reading it back cannot drift apart. The strings are what ends up in saved data, while
 * the constants' own names are not, so a constant may be renamed freely but a changed string no
 * longer finds values stored under the old one. The constants are plain character pointers, which
 * keeps the header free of includes; compare their text, not their addresses.
 */
#pragma once

// Property names on the parameter state's root tree (the host state, the patches and the
// preset files all share them).
namespace StateKeys
{
    inline constexpr const char* mewlarkMode                = "mewlarkMode";
    inline constexpr const char* torvexMode                 = "torvexMode";
    // The prefix is quib here, not quibolt as in the neighbouring keys, and the stored spelling
    // has to stay that way.
    inline constexpr const char* quibStateVersion           = "quibStateVersion";
    // The three patch keys differ only in their prefix, so the root can hold all three texts side
    // by side without one replacing another.
    inline constexpr const char* quiboltPatchXml            = "quiboltPatchXml";
    inline constexpr const char* mewlarkPatchXml            = "mewlarkPatchXml";
    inline constexpr const char* torvexPatchXml             = "torvexPatchXml";
    inline constexpr const char* quiboltPresetVersion       = "quiboltPresetVersion";
    inline constexpr const char* mewlarkPresetVersion       = "mewlarkPresetVersion";
    inline constexpr const char* torvexPresetVersion        = "torvexPresetVersion";
    inline constexpr const char* product                    = "product";
    inline constexpr const char* presetFormatVersion        = "presetFormatVersion";
    inline constexpr const char* valuePrecision             = "valuePrecision";
    inline constexpr const char* sparksOn                   = "sparksOn";
    inline constexpr const char* torvexPreviousOutput       = "torvexPreviousOutput";
    // A separate key from torvexPatchXml, so both texts can be present at once.
    inline constexpr const char* torvexReturnPatchXml       = "torvexReturnPatchXml";
    inline constexpr const char* torvexReturnPage           = "torvexReturnPage";
    inline constexpr const char* torvexReturnSparksOn       = "torvexReturnSparksOn";
    inline constexpr const char* mewlarkReturnPage          = "mewlarkReturnPage";
    inline constexpr const char* torvexCurrentScore         = "torvexCurrentScore";
    inline constexpr const char* torvexPlayerName           = "torvexPlayerName";
    inline constexpr const char* torvexHighScoreEventCount  = "torvexHighScoreEventCount";
    inline constexpr const char* torvexScoreboardOn         = "torvexScoreboardOn";
    // The numbers 1 to 3 are part of the stored strings, for scores and names alike; a further
    // entry would need a new constant in both groups.
    inline constexpr const char* torvexTopScore1            = "torvexTopScore1";
    inline constexpr const char* torvexTopScore2            = "torvexTopScore2";
    inline constexpr const char* torvexTopScore3            = "torvexTopScore3";
    inline constexpr const char* torvexTopName1             = "torvexTopName1";
    inline constexpr const char* torvexTopName2             = "torvexTopName2";
    inline constexpr const char* torvexTopName3             = "torvexTopName3";
    inline constexpr const char* torvexScoreToken           = "torvexScoreToken";
    inline constexpr const char* torvexPlayerToken          = "torvexPlayerToken";
    inline constexpr const char* torvexPendingNameToken     = "torvexPendingNameToken";
    inline constexpr const char* torvexPendingScore         = "torvexPendingScore";
    inline constexpr const char* torvexVoiceoversOn         = "torvexVoiceoversOn";
    inline constexpr const char* torvexAltBackgroundLatched = "torvexAltBackgroundLatched";
    inline constexpr const char* uiScalePercent             = "uiScalePercent";

    // The children of a patch tree and their two properties.
    inline constexpr const char* paramType                  = "PARAM";
    // Such a short, general name does not clash with the root's keys, because it is set on the
    // child trees.
    inline constexpr const char* paramId                    = "id";
    inline constexpr const char* paramValue                 = "value";
}
