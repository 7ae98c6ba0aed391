#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The pointer as it is now, outside of any mouse event: whether a button is held, where the
    main pointer is on the screen (in the desktop's logical coordinates), and whether it lies
    over a given component. The knobs' per-tick update and the slider's hover fade read it.

    Synthetic mouse events in tests move none of this (the real state lives in the window
    system), so tests replace the reader with one of their own; an empty reader restores the
    window system's. Message thread only. */
struct RealtimePointer
{
    struct State
    {
        bool anyButtonDown = false;
        juce::Point<float> screenPosition;
        bool overComponent = false;   // over the component passed to read(), children excluded
    };

    /** The parts of the state a caller needs (each costs the window system a round trip). */
    enum Fields
    {
        buttons  = 1,
        position = 2,
        over     = 4
    };

    /** Reads the fields asked for; the others keep their defaults. The window system's buttons
        and position are read at most once a millisecond. */
    using Reader = std::function<State (const juce::Component&, int fields)>;

    static State read (const juce::Component& component, int fields);

    /** Replaces the reader and returns the one it replaced. */
    static Reader setReader (Reader newReader);
};
