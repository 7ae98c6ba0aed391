#pragma once

#include <juce_core/juce_core.h>

/** The user's folders that the instrument keeps its files in, as the system reports them:
    the documents folder (presets and exports) and the application-data folder (the mode file
    and the high scores; on Windows the roaming one). Every use of them goes through these
    two functions. Either may be empty when the system gives none.

    For tests on Windows: there the shell reports the real profile's folders whatever HOME
    says, so a test process that must never touch a profile sets the environment variable
    QUIBOLT_TEST_HOME to a folder of its own, and these functions then return Documents and
    AppData/Roaming inside it. It reaches the plug-in's DLL that a host-side test loads as
    well. On Linux, tests point HOME at a temporary folder and the variable is not read. */
juce::File getUserDocumentsFolder();
juce::File getUserApplicationDataFolder();
