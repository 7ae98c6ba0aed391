#pragma once

#include <juce_core/juce_core.h>

/** The edition last in use lives in "Mode.setting" under Orrimund Audio/Quibolt in the
    user's application-data folder: the text "Mewlark" or "Quibolt", nothing else.

    Each function also has a form that takes the application-data folder explicitly; an
    empty folder (juce::File()) means the system gave none, and then nothing is created,
    read or written. */

/** The user's application-data folder as the system reports it (may be empty). */
juce::File getApplicationDataFolder();

/** Orrimund Audio/Quibolt in the application-data folder, where this computer's settings
    live; created when missing. Empty when the application-data folder is. */
juce::File getQuiboltDataFolder (const juce::File& applicationDataFolder);

/** The mode file; creates its folder. Empty when there is no application-data folder. */
juce::File getModeSettingFile();
juce::File getModeSettingFile (const juce::File& applicationDataFolder);

/** Replaces the mode file with "Mewlark" or "Quibolt" in one step. The old file stays when
    the new text could not be written completely; failures are otherwise silent. */
void writeModeSetting (bool mewlark);
void writeModeSetting (bool mewlark, const juce::File& applicationDataFolder);

/** True when the mode file exists as a file and its trimmed text is "Mewlark" in any
    letter case. */
bool readModeSetting();
bool readModeSetting (const juce::File& applicationDataFolder);
