// The standalone program's entry. On Linux, JUCE's standalone application opens its window
// on the primary display, and without an X display there is none, so it would crash on its
// first step; this entry looks for the display first and, when there is none, says so on
// one line and exits instead. With a display, and always on Windows (whose desktop is there
// whenever a program can start), JUCE's own application runs as it always does.
#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

// Defined by JUCE's standalone client: creates its standalone application.
juce::JUCEApplicationBase* juce_CreateApplication();

#if JUCE_WINDOWS

extern "C" JUCE_MAIN_FUNCTION
{
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (JUCE_MAIN_FUNCTION_ARGS);
}

#else

#include <cstdio>
#include <cstdlib>
#include <sysexits.h>

namespace
{
    /** The X display JUCE connects to: DISPLAY, or ":0.0" when that is empty. */
    juce::String displayToOpen()
    {
        const char* name = std::getenv ("DISPLAY");
        return name != nullptr && *name != 0 ? juce::String (name) : juce::String (":0.0");
    }

    /** True when that display opens, through the same X library that JUCE loads. */
    bool displayOpens (const juce::String& name)
    {
        juce::DynamicLibrary x11;
        if (! x11.open ("libX11.so.6"))
            return false;

        using OpenDisplay = void* (*) (const char*);
        using CloseDisplay = int (*) (void*);
        const auto openDisplay = reinterpret_cast<OpenDisplay> (x11.getFunction ("XOpenDisplay"));
        const auto closeDisplay = reinterpret_cast<CloseDisplay> (x11.getFunction ("XCloseDisplay"));
        if (openDisplay == nullptr || closeDisplay == nullptr)
            return false;

        auto* display = openDisplay (name.toRawUTF8());
        if (display == nullptr)
            return false;

        closeDisplay (display);
        return true;
    }
}

int main (int argc, char* argv[])
{
    const auto display = displayToOpen();
    if (! displayOpens (display))
    {
        const char* name = std::getenv ("DISPLAY");
        std::fprintf (stderr, "Quibolt: no display for the standalone window (cannot open X display \"%s\"%s); "
                              "start it from a desktop session.\n",
                      display.toRawUTF8(), name == nullptr || *name == 0 ? ", DISPLAY is not set" : "");
        return EX_UNAVAILABLE;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}

#endif
