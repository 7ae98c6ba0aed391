#include "QuiboltAudioProcessor.h"

juce::File QuiboltAudioProcessor::getModeSettingFile()
{
    auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    if (appData.getFullPathName().isEmpty())
        return {};

    auto folder = appData.getChildFile ("Orrimund Audio").getChildFile ("Quibolt");
    if (! folder.isDirectory())
        folder.createDirectory();

    return folder.getChildFile ("Mode.setting");
}

bool QuiboltAudioProcessor::readModeSetting()
{
    auto file = getModeSettingFile();
    if (file == juce::File() || ! file.existsAsFile())
        return false;

    return file.loadFileAsString().trim().equalsIgnoreCase ("Mewlark");
}
