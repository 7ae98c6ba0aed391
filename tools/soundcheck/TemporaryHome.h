#pragma once
// A process that must never touch the user's own documents or settings runs with a fresh,
// temporary HOME: the test programs and the preset render tool.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

/** Points HOME at a new folder below /tmp and drops the XDG overrides, so the documents and
    application-data folders lie inside it; the folder is deleted when this goes. Create it
    before anything asks JUCE for a special folder. */
class TemporaryHome
{
public:
    explicit TemporaryHome (const char* prefix)
    {
        const auto pattern = juce::String ("/tmp/") + prefix + "-XXXXXX";
        pattern.copyToUTF8 (path, sizeof (path));
        if (mkdtemp (path) == nullptr)
            return;
        setenv ("HOME", path, 1);
        unsetenv ("XDG_CONFIG_HOME");
        unsetenv ("XDG_DOCUMENTS_DIR");
        unsetenv ("XDG_DATA_HOME");
        made = true;
    }

    ~TemporaryHome()
    {
        if (made)
            juce::File (path).deleteRecursively();
    }

    bool isValid() const noexcept { return made; }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    char path[256] {};
    bool made = false;
};
