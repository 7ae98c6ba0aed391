#pragma once

/** Input that the window system's client library has read but the framework has not handled.

    On Linux the framework handles the display's events only when poll() sees new bytes on
    the display's connection. Its own calls that read the connection meanwhile (the wait for a
    finished shared-memory put at each vertical blank, any question that waits for an answer)
    move whatever has arrived, clicks and keys included, into the library's queue, where no
    new bytes announce them: on a busy message thread a click can wait there for seconds.
    The editor's tick hands such events on. Elsewhere both functions do nothing. */
namespace WindowSystemQueue
{
    /** The events waiting in the library's queue, counted without reading the connection. */
    int countQueuedEvents();

    /** Handles the queued events (and whatever else the connection holds) through the
        framework's own handler for the display's connection, as its event loop would when
        the connection has data; nothing when none are queued. */
    void dispatchQueuedEvents();
}
