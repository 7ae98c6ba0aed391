/*
 * Looks up each folder afresh on every call, with a test home, when one is set, taking the place
 * of the system's location.
 */
#include "UserFolders.h"

namespace
{
    /** The test home of QUIBOLT_TEST_HOME (Windows only), or an empty File. */
    juce::File testHome()
    {
       #if JUCE_WINDOWS
        const auto path = juce::SystemStats::getEnvironmentVariable ("QUIBOLT_TEST_HOME", {});
        // An unset variable or a relative path such as "tmp/home" fails this test, so the system's
        // folders stay in use.
        if (juce::File::isAbsolutePath (path))
            return juce::File (path);
       #endif
        return {};
    }
}

juce::File getUserDocumentsFolder()
{
    const auto home = testHome();
    return home != juce::File() ? home.getChildFile ("Documents")
                                : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File getUserApplicationDataFolder()
{
    // getChildFile only builds the path, so a test home without these subfolders yields a File
    // that does not exist yet.
    const auto home = testHome();
    return home != juce::File() ? home.getChildFile ("AppData").getChildFile ("Roaming")
                                : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}
