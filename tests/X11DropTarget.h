#pragma once

// A file drop target and a pointer of the test's own on the X display, each on a connection
// of its own so that the program under test sees them as another application. Plain C++: the
// X headers stay in X11DropTarget.cpp, away from JUCE's names.

#include <memory>
#include <string>
#include <vector>

namespace X11Test
{
    /** A window that takes dropped files the way a file manager or a host does (XDND): it
        announces itself as aware, accepts every position as a copy, asks for the URI list at
        the drop, and reports the end of the drop to the source. */
    class DropTarget
    {
    public:
        /** Maps the window at these screen coordinates, above every other window. */
        DropTarget (int x, int y, int width, int height);
        ~DropTarget();

        bool isValid() const noexcept;
        /** Handles every event that has arrived, and once it knows the drag's source, sends it a
            message of no meaning, as a moving pointer would send events (see pump's comment).
            Call it between slices of the message loop. */
        void pump();

        int enters = 0, positions = 0, statusesSent = 0, drops = 0, finishedSent = 0, leaves = 0;
        /** The lines of each URI list received, in order. */
        std::vector<std::vector<std::string>> received;

    private:
        struct State;
        std::unique_ptr<State> state;
    };

    /** The pointer, driven through the XTest extension: real device events, which the window
        system routes and reports as it would a mouse's. Releases a button it holds when it goes. */
    class Pointer
    {
    public:
        Pointer();
        ~Pointer();

        bool isValid() const noexcept;
        void moveTo (int x, int y);
        void press (int button = 1);
        void release (int button = 1);

    private:
        struct State;
        std::unique_ptr<State> state;
    };
}
