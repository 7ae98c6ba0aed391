/*
 * Reaches X11 through the framework's window-system singleton on Linux and BSD, where dispatching
 * depends on the count; elsewhere the count is a constant zero.
 */
#include "WindowSystemQueue.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
 // The framework's X11 declarations (its display and the library's symbols), in this file only.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
 #include <juce_gui_basics/juce_gui_basics.h>
 #include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace
{
    ::Display* frameworkDisplay()
    {
        // Looks the singleton up without creating it, so a mere count never opens a display
        // connection.
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }
}

int WindowSystemQueue::countQueuedEvents()
{
    auto* display = frameworkDisplay();
    if (display == nullptr)
        return 0;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    // QueuedAlready does no I/O, unlike QueuedAfterReading, so counting cannot itself pull more
    // events into the queue.
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready);
}

void WindowSystemQueue::dispatchQueuedEvents()
{
    auto* display = frameworkDisplay();
    // The count's X lock is already released when the handler below runs.
    if (display == nullptr || countQueuedEvents() == 0)
        return;

    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (juce::X11Symbols::getInstance()->xConnectionNumber (display));
}

#else

int WindowSystemQueue::countQueuedEvents()
{
    return 0;
}

void WindowSystemQueue::dispatchQueuedEvents()
{
}

#endif
