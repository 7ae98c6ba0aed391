/*
 * Converts patches to preset text and back, and puts finished files on disk. Saving runs
 * patchToPresetXmlText, then writeTextThroughTemporary, which encodes the text in memory and hands
 * the bytes to writeFileThroughTemporary. That writes a temporary file first and touches the
 * target name only in its last step. Loading runs readPresetFileTree into parsePresetText, where
 * failures end in an invalid tree.
 */
#include "PresetFiles.h"
#include "UntrustedXml.h"

#include <cmath>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cerrno>
 #include <cstdio>
 #include <fcntl.h>
 #include <unistd.h>
#endif

// Fixed six-decimal text is trimmed from the right: 0.25 goes from "0.250000" to "0.25", and 3
// from "3.000000" through "3." to "3".
juce::String formatPresetValue (double value)
{
    if (! std::isfinite (value))
        return "0";

    auto text = juce::String (value, 6);

    // Without this test, trimming zeros would turn a text such as "100" into "1".
    if (text.containsChar ('.'))
    {
        while (text.endsWithChar ('0'))
            text = text.dropLastCharacters (1);

        if (text.endsWithChar ('.'))
            text = text.dropLastCharacters (1);
    }

    // A tiny negative value such as -0.0000001 rounds to "-0.000000" and is trimmed to "-0", so
    // the sign is dropped here.
    return text == "-0" ? juce::String ("0") : text;
}

juce::String patchToPresetXmlText (const juce::ValueTree& patch)
{
    auto xml = patch.createXml();
    if (xml == nullptr)
        return {};

    // Only direct children are visited. The stored text passes through getDoubleValue, so text
    // that is no number is written as "0".
    for (auto* child : xml->getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("PARAM") && child->hasAttribute ("value"))
            child->setAttribute ("value", formatPresetValue (child->getStringAttribute ("value").getDoubleValue()));
    }

    return xml->toString();
}

namespace
{
    // True when the document type declaration names anything outside the document.
    bool declaresExternalEntities (const juce::String& text)
    {
        // This is a plain substring search, so either word anywhere in the returned declaration is
        // enough to refuse the document.
        const auto declaration = findDocumentTypeDeclaration (text);
        return declaration.contains ("SYSTEM") || declaration.contains ("PUBLIC");
    }
}

juce::ValueTree parsePresetText (const juce::String& text)
{
    if (text.isEmpty() || declaresExternalEntities (text))
        return {};

    if (auto xml = parseUntrustedXml (text, true))
        return juce::ValueTree::fromXml (*xml);

    return {};
}

juce::ValueTree readPresetFileTree (const juce::File& file)
{
    juce::String text;
    if (! readUntrustedTextFile (file, maxPresetFileBytes, text))
        return {};

    return parsePresetText (text);
}

bool moveFileWithoutReplacing (const juce::File& source, const juce::File& target)
{
    if (source == juce::File() || target == juce::File())
        return false;

   #if JUCE_WINDOWS
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists.
    return MoveFileExW (source.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                        MOVEFILE_WRITE_THROUGH) != 0;
   #else
    // Linux.
    const auto from = source.getFullPathName().toStdString();
    const auto to = target.getFullPathName().toStdString();

    if (::renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These three codes mean the no-replace rename is unavailable here, so the hard link below is
    // tried; any other error is final.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false; // EEXIST among them

    // A file system without that rename: a hard link is refused when the name exists.
    if (::link (from.c_str(), to.c_str()) == 0)
    {
        ::unlink (from.c_str());
        return true;
    }
    // Only EPERM and ENOTSUP go on to the last attempt. Its symbolic link test catches a dangling
    // link, for which exists() is false.
    if (errno == EEXIST || (errno != EPERM && errno != ENOTSUP))
        return false;

    // One without hard links either: the check right before the rename, as it was.
    return ! target.exists() && ! target.isSymbolicLink() && ::rename (from.c_str(), to.c_str()) == 0;
   #endif
}

bool writeFileThroughTemporary (const juce::File& target, const void* data, size_t numBytes, ExistingTarget existing)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    // The temporary file sits in the target's folder, so the final move stays a rename. Its
    // destructor deletes it, which cleans up after each early return below.
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);

    {
        // The inner block closes the stream before the move; Windows could refuse to rename a file
        // that is still open.
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk())
            return false;

        if (! out.write (data, numBytes))
            return false;

        // Writes are buffered, so a full disk may show up only at the flush; the status is
        // therefore read after it.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    if (existing == ExistingTarget::keep)
        return moveFileWithoutReplacing (temp.getFile(), target);

    return temp.overwriteTargetFileWithTemporary();
}

bool writeTextThroughTemporary (const juce::File& target, const juce::String& text, ExistingTarget existing)
{
    juce::MemoryOutputStream bytes;
    if (! bytes.writeText (text, false, false, "\r\n"))
        return false;

    return writeFileThroughTemporary (target, bytes.getData(), bytes.getDataSize(), existing);
}

juce::String getPresetExtension (const juce::File& file)
{
    // The extension starts at the last dot, so "Kick v1.2" gives ".2", which is no preset
    // extension, and the result is empty.
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension == ".qbolt" || extension == ".mlark" || extension == ".torvx")
        return extension;
    return {};
}

juce::File withPresetExtension (const juce::File& file, const juce::String& extensionWithDot)
{
    if (file == juce::File())
        return {};

    // "Kick.QBOLT" saved with ".mlark" becomes "Kick.mlark", because the old extension is
    // recognised in any letter case.
    auto name = file.getFileName();
    if (getPresetExtension (file).isNotEmpty())
        name = file.getFileNameWithoutExtension();

    return file.getParentDirectory().getChildFile (name + extensionWithDot);
}
