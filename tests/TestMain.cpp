// Test entry: every test process runs with a fresh, temporary home so that the documents
// and application-data folders never touch the real user's files (tools/soundcheck/TemporaryHome.h).
#include <cstdio>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include "../tools/soundcheck/TemporaryHome.h"
#include "UserFolders.h"

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace
{
    /** Editions are remembered in the mode file, so each test starts without one: a test that
        switched to Mewlark must not decide the edition of the next test's processor. */
    struct ForgetTheLastEdition : public ::testing::EmptyTestEventListener
    {
        void OnTestStart (const ::testing::TestInfo&) override
        {
            getUserApplicationDataFolder()
                .getChildFile ("Orrimund Audio/Quibolt/Mode.setting")
                .deleteRecursively();
        }
    };
}

int main (int argc, char** argv)
{
    const TemporaryHome home ("quibolt-test-home");
    if (! home.isValid())
    {
        std::fprintf (stderr, "No temporary home for this process (%s)\n", home.getError().toRawUTF8());
        return 2;
    }

   #if JUCE_LINUX
    // JUCE opens the X11 library for the first window and closes it at shutdown, before the
    // leak checker names the libraries behind what it reports: held open here, X11's own
    // leaks stay nameable and its suppression matches them.
    dlopen ("libX11.so.6", RTLD_LAZY);
   #endif

    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new ForgetTheLastEdition());
    return RUN_ALL_TESTS();
}
