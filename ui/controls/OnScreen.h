#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Visible up to a window on the desktop: Component::isShowing without its minimised test.
    That test asks the window system, and a round trip in a tick reads the input that has
    arrived into the library's queue, where the event loop does not look until more input
    comes; so a tick asks this instead. */
inline bool isOnScreenWithoutAsking (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return component.getPeer() != nullptr;
}
