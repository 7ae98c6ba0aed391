#pragma once

#include <juce_core/juce_core.h>

/** One factory preset: the file it is written as and its embedded bytes. */
struct FactoryPresetRow
{
    const char* fileName;
    const char* data; // nullptr when the resource is missing from the build
    int size;
};

/** The factory presets of each edition, in table order (10, 34 and 34 rows). */
const juce::Array<FactoryPresetRow>& getBaseFactoryPresets();
const juce::Array<FactoryPresetRow>& getMewlarkFactoryPresets();
const juce::Array<FactoryPresetRow>& getTorvexFactoryPresets();

/** Documents/Orrimund Audio/Quibolt/Presets, created when missing. The first call in a process
    also copies presets from the older Mewlark presets folder. Returns an invalid File when the
    system gives no documents folder. */
juce::File getPresetsFolder();

/** Sets or clears a file's hidden attribute. Only Windows has one; elsewhere this does nothing. */
void setFileHidden (const juce::File& file, bool hidden);

/** setFileHidden for every file below the folder (sub-folders included) whose name matches
    the wildcard, ignoring letter case. */
void setHiddenForMatchingFiles (const juce::File& folder, const juce::String& wildcard, bool hidden);

/** Write the edition's missing factory presets into the presets folder, never overwriting a
    file, and set the edition's hidden attribute on its presets. Return the presets folder. */
juce::File installBaseFactoryPresets();
juce::File installMewlarkFactoryPresets();
juce::File installTorvexFactoryPresets();

/** Lets the next getPresetsFolder run the legacy copy again, as a new process would. */
void allowLegacyPresetCopyAgainForTesting() noexcept;
