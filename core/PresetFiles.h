#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Preset file text: values with at most six decimals, the standard XML layout, CR LF lines. */
juce::String formatPresetValue (double value);

/** The file text of a patch: every PARAM value reformatted with formatPresetValue.
    Empty when the tree cannot be turned into XML. */
juce::String patchToPresetXmlText (const juce::ValueTree& patch);

/** Reads a preset file as outside input: at most 1 MiB of text, parsed without fetching
    anything the document refers to. A document whose DOCTYPE declares external entities is
    refused. Returns an invalid tree when the file cannot be read or parsed. */
juce::ValueTree readPresetFileTree (const juce::File& file);

/** The same for text already in memory. */
juce::ValueTree parsePresetText (const juce::String& text);

/** Largest preset file that is read. */
constexpr juce::int64 maxPresetFileBytes = 1024 * 1024;

/** What the last step of a write through a temporary file does with a target that exists. */
enum class ExistingTarget
{
    replace,  // the new file takes its place in one step
    keep      // the write fails and the file stays as it is, also one that appeared meanwhile
};

/** Writes bytes through a hidden temporary file beside the target and moves it into place
    only when every byte was written and flushed. No partial target is ever left behind. */
bool writeFileThroughTemporary (const juce::File& target, const void* data, size_t numBytes,
                                ExistingTarget existing = ExistingTarget::replace);

/** Text as UTF-8 without byte-order mark, every line ended by CR LF. */
bool writeTextThroughTemporary (const juce::File& target, const juce::String& text,
                                ExistingTarget existing = ExistingTarget::replace);

/** Renames `source` to `target` in one step unless something of that name exists: then it
    returns false and leaves both as they are. The check and the rename are one operation of
    the file system, so a file that another program creates at the same moment is never
    replaced. */
bool moveFileWithoutReplacing (const juce::File& source, const juce::File& target);

/** The preset extension of a file name (".qbolt", ".mlark" or ".torvx", lower case), or
    empty when the name ends in none of them, in any letter case. */
juce::String getPresetExtension (const juce::File& file);

/** The target of a save: the whole given name plus the edition's extension; only an existing
    preset extension is replaced ("Kick v1.2" becomes "Kick v1.2.mlark"). */
juce::File withPresetExtension (const juce::File& file, const juce::String& extensionWithDot);
