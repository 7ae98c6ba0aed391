#pragma once
// A process that must never touch the user's own documents or settings runs with a fresh,
// temporary home: the test programs and the preset render tool.

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#if JUCE_WINDOWS
 // kernel32's own declaration, without the macros of <windows.h>.
 extern "C" __declspec (dllimport) int __stdcall SetEnvironmentVariableW (const wchar_t*, const wchar_t*);
#else
 #include <unistd.h>
#endif

/** Makes a new folder in the temporary folder and makes the user's folders lie inside it; the
    folder is deleted when this goes. On Linux HOME points at it and the XDG overrides are
    dropped, so the system itself reports Documents and ~/.config inside it. On Windows the
    shell reports the real profile's folders whatever the environment says, so
    QUIBOLT_TEST_HOME names it, and the instrument's folder functions (core/UserFolders.h)
    take Documents and AppData/Roaming inside it. Create it before anything asks for a user
    folder. */
class TemporaryHome
{
public:
    explicit TemporaryHome (const char* prefix)
    {
       #if JUCE_WINDOWS
        // A name of its own: test processes start side by side.
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile (juce::String (prefix) + "-" + juce::Uuid().toDashedString());
        if (const auto made = folder.createDirectory(); made.failed())
        {
            error = folder.getFullPathName() + ": " + made.getErrorMessage();
            return;
        }
        if (SetEnvironmentVariableW (L"QUIBOLT_TEST_HOME", folder.getFullPathName().toWideCharPointer()) == 0)
        {
            error = "QUIBOLT_TEST_HOME could not be set";
            folder.deleteRecursively();
            return;
        }
        home = folder;
       #else
        char path[256] {};
        (juce::String ("/tmp/") + prefix + "-XXXXXX").copyToUTF8 (path, sizeof (path));
        if (mkdtemp (path) == nullptr)
        {
            const juce::String reason (std::strerror (errno));
            error = juce::String (path) + ": " + reason;
            return;
        }
        setenv ("HOME", path, 1);
        unsetenv ("XDG_CONFIG_HOME");
        unsetenv ("XDG_DOCUMENTS_DIR");
        unsetenv ("XDG_DATA_HOME");
        home = juce::File (path);
       #endif
        current() = home;
    }

    ~TemporaryHome()
    {
        if (isValid())
        {
            current() = juce::File();
            home.deleteRecursively();
        }
    }

    bool isValid() const noexcept { return home != juce::File(); }

    /** Why there is no home, when there is none. */
    const juce::String& getError() const noexcept { return error; }

    /** This process's temporary home (empty while there is none), the parent of the
        scratch folders of tests and tools. */
    static juce::File folder() { return current(); }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    static juce::File& current() { static juce::File f; return f; }
    juce::File home;
    juce::String error;
};
