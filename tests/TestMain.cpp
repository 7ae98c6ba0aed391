// Test entry: every test process runs with a fresh, temporary HOME so that the
// documents and application-data folders never touch the real user's files.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
    /** Editions are remembered in the mode file, so each test starts without one: a test that
        switched to Mewlark must not decide the edition of the next test's processor. */
    struct ForgetTheLastEdition : public ::testing::EmptyTestEventListener
    {
        void OnTestStart (const ::testing::TestInfo&) override
        {
            juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                .getChildFile ("Orrimund Audio/Quibolt/Mode.setting")
                .deleteRecursively();
        }
    };
}

int main (int argc, char** argv)
{
    char pattern[] = "/tmp/quibolt-test-home-XXXXXX";
    const char* home = mkdtemp (pattern);
    if (home == nullptr)
        return 2;

    setenv ("HOME", home, 1);
    unsetenv ("XDG_CONFIG_HOME");
    unsetenv ("XDG_DOCUMENTS_DIR");
    unsetenv ("XDG_DATA_HOME");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append (new ForgetTheLastEdition());
        result = RUN_ALL_TESTS();
    }

    juce::File (home).deleteRecursively();
    return result;
}
