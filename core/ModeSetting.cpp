#include "ModeSetting.h"

#include "UserFolders.h"

juce::File getApplicationDataFolder()
{
    return getUserApplicationDataFolder();
}

juce::File getModeSettingFile()
{
    return getModeSettingFile (getApplicationDataFolder());
}

juce::File getQuiboltDataFolder (const juce::File& applicationDataFolder)
{
    // Without an application-data folder the path would start at the file-system root.
    if (applicationDataFolder.getFullPathName().isEmpty())
        return {};

    auto folder = applicationDataFolder.getChildFile ("Orrimund Audio").getChildFile ("Quibolt");
    if (! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

juce::File getModeSettingFile (const juce::File& applicationDataFolder)
{
    const auto folder = getQuiboltDataFolder (applicationDataFolder);
    return folder == juce::File() ? juce::File() : folder.getChildFile ("Mode.setting");
}

void writeModeSetting (bool mewlark)
{
    writeModeSetting (mewlark, getApplicationDataFolder());
}

void writeModeSetting (bool mewlark, const juce::File& applicationDataFolder)
{
    // A folder in the file's place is never replaced: the framework's replacing step does not
    // ask, and Wine's ReplaceFile replaced even a folder with files in it.
    const auto file = getModeSettingFile (applicationDataFolder);
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return;

    const juce::String text (mewlark ? "Mewlark" : "Quibolt");

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    bool written = false;

    {
        juce::FileOutputStream out (temporary.getFile());
        if (out.openedOk())
        {
            written = out.writeText (text, false, false, "\r\n");
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    // The stream does not report a short write of its buffer (a full disk), so the file is
    // read back: only the complete text may replace the old file. The temporary file goes
    // when `temporary` does.
    if (written && temporary.getFile().loadFileAsString() == text)
        temporary.overwriteTargetFileWithTemporary();
}

bool readModeSetting()
{
    return readModeSetting (getApplicationDataFolder());
}

bool readModeSetting (const juce::File& applicationDataFolder)
{
    const auto file = getModeSettingFile (applicationDataFolder);
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return false;

    return file.loadFileAsString().trim().equalsIgnoreCase ("Mewlark");
}
