/*
 * Plays the two outside parties of a drag and drop test on X11: a window that accepts XDND drops,
 * and a pointer driven through the XTEST extension. Each opens its own display connection and so
 * acts as a separate client. The target does its work in pump(), which must be called repeatedly:
 * it answers positions, asks for the data on a drop, and on a later event stores the lines and
 * reports the drop finished. Both can fail to open, so isValid() comes before use.
 */
#include "X11DropTarget.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <sstream>

namespace X11Test
{
    struct DropTarget::State
    {
        Display* display = nullptr;
        Window window = 0;
        Window source = 0;
        Atom aware = 0, enter = 0, position = 0, status = 0, leave = 0, drop = 0, finished = 0,
             selection = 0, actionCopy = 0, uriList = 0, property = 0, wake = 0;

        // Status and finished messages carry the same facts in different slots. Both name this
        // window in slot 0, but a status puts flags in slot 1 and the action in slot 4, while the
        // others use slots 1 and 2.
        void sendToSource (Atom type, long accepted, long action)
        {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.display = display;
            event.xclient.window = source;
            event.xclient.message_type = type;
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long) window;
            if (type == status)
            {
                // Accepted, and every further position wanted (no quiet rectangle).
                event.xclient.data.l[1] = accepted != 0 ? 3 : 2;
                event.xclient.data.l[4] = action;
            }
            else
            {
                event.xclient.data.l[1] = accepted;
                event.xclient.data.l[2] = action;
            }
            // With an empty event mask X delivers the event to the client that created the source
            // window. The flush is needed because Xlib otherwise keeps the request in its output
            // buffer.
            XSendEvent (display, source, False, NoEventMask, &event);
            XFlush (display);
        }
    };

    DropTarget::DropTarget (int x, int y, int width, int height)
        : state (std::make_unique<State>())
    {
        auto& s = *state;
        s.display = XOpenDisplay (nullptr);
        // Without a display the object stays empty: isValid() returns false, and pump() and the
        // destructor do nothing.
        if (s.display == nullptr)
            return;

        const auto screen = DefaultScreen (s.display);
        XSetWindowAttributes attributes {};
        // Keeps a window manager from moving or framing the window, so it stays at the x and y the
        // test asked for.
        attributes.override_redirect = True;
        attributes.background_pixel = WhitePixel (s.display, screen);
        s.window = XCreateWindow (s.display, RootWindow (s.display, screen), x, y, (unsigned) width, (unsigned) height, 0,
                                  CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);

        const auto atom = [&s] (const char* name) { return XInternAtom (s.display, name, False); };
        s.aware = atom ("XdndAware");
        s.enter = atom ("XdndEnter");
        s.position = atom ("XdndPosition");
        s.status = atom ("XdndStatus");
        s.leave = atom ("XdndLeave");
        s.drop = atom ("XdndDrop");
        s.finished = atom ("XdndFinished");
        s.selection = atom ("XdndSelection");
        s.actionCopy = atom ("XdndActionCopy");
        s.uriList = atom ("text/uri-list");
        s.property = atom ("QUIBOLT_TEST_DROP");
        s.wake = atom ("QUIBOLT_TEST_WAKE");

        // Xlib takes 32-bit property items as an array of long, even where a long has 64 bits, so
        // a narrower type here would be misread.
        const long version = 5;
        XChangeProperty (s.display, s.window, s.aware, XA_ATOM, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (&version), 1);
        XMapRaised (s.display, s.window);
        // Waits until the server has handled the requests, so the window is up and marked as a
        // drop target when the constructor returns.
        XSync (s.display, False);
    }

    DropTarget::~DropTarget()
    {
        if (state->display != nullptr)
        {
            if (state->window != 0)
                XDestroyWindow (state->display, state->window);
            XCloseDisplay (state->display);
        }
    }

    bool DropTarget::isValid() const noexcept
    {
        return state->display != nullptr && state->window != 0;
    }

    void DropTarget::pump()
    {
        auto& s = *state;
        if (s.display == nullptr)
            return;

        // XNextEvent blocks on an empty queue; asking for pending events first keeps pump() from
        // stalling the test's own message loop.
        while (XPending (s.display) > 0)
        {
            XEvent event;
            XNextEvent (s.display, &event);

            if (event.type == ClientMessage)
            {
                const auto& message = event.xclient;
                if (message.message_type == s.enter)
                {
                    ++enters;
                    s.source = (Window) message.data.l[0];
                }
                else if (message.message_type == s.position)
                {
                    ++positions;
                    s.source = (Window) message.data.l[0];
                    // Every position gets its answer, since an XDND source waits for the status
                    // before it sends the next position.
                    s.sendToSource (s.status, 1, (long) s.actionCopy);
                    ++statusesSent;
                }
                else if (message.message_type == s.leave)
                {
                    ++leaves;
                }
                else if (message.message_type == s.drop)
                {
                    ++drops;
                    s.source = (Window) message.data.l[0];
                    // The drop message holds no data, only a time stamp in slot 2 for this
                    // request. The source's answer comes as a SelectionNotify, perhaps in a later
                    // pump(); if its property is None, nothing is stored and no finished message
                    // goes out.
                    XConvertSelection (s.display, s.selection, s.uriList, s.property, s.window, (Time) message.data.l[2]);
                    XFlush (s.display);
                }
            }
            else if (event.type == SelectionNotify && event.xselection.property != None)
            {
                Atom type = 0;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char* data = nullptr;
                // The length counts 32-bit units, so up to 4 MiB are read, and True deletes the
                // property once it has been read to its end.
                XGetWindowProperty (s.display, s.window, s.property, 0, 1 << 20, True, AnyPropertyType,
                                    &type, &format, &count, &after, &data);

                std::vector<std::string> lines;
                if (data != nullptr)
                {
                    std::istringstream text (std::string (reinterpret_cast<const char*> (data), count * (size_t) (format / 8)));
                    for (std::string line; std::getline (text, line);)
                    {
                        // A URI list ends its lines with CR LF and getline removes just the LF.
                        if (! line.empty() && line.back() == '\r')
                            line.pop_back();
                        if (! line.empty())
                            lines.push_back (line);
                    }
                    XFree (data);
                }
                // Added even when no line was found, so each answered request leaves one entry.
                received.push_back (lines);

                // Sent after the data has been read, because it tells the source that it may let
                // go of it.
                s.sendToSource (s.finished, 1, (long) s.actionCopy);
                ++finishedSent;
            }
        }

        // JUCE 7's X11 loop reads its connection only when the socket is readable: an event
        // that arrives while it waits for a reply (its knobs ask for the pointer every tick)
        // stays in Xlib's queue until the next one comes in. A user's pointer keeps events
        // coming; here the target sends a message of no meaning to the source in its place.
        if (s.source != 0)
            s.sendToSource (s.wake, 0, 0);
    }

    //==============================================================================
    struct Pointer::State
    {
        Display* display = nullptr;
        // Indexed by X button number, 1 to 5; slot 0 stays unused.
        bool held[6] {};
    };

    Pointer::Pointer()
        : state (std::make_unique<State>())
    {
        state->display = XOpenDisplay (nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        // Without XTEST no input can be faked, so the connection is dropped and isValid() reports
        // false.
        if (state->display != nullptr && ! XTestQueryExtension (state->display, &event, &error, &major, &minor))
        {
            XCloseDisplay (state->display);
            state->display = nullptr;
        }
    }

    Pointer::~Pointer()
    {
        if (state->display == nullptr)
            return;
        // A button left down would stay pressed on the server for the next test. Releasing comes
        // before the move, which would otherwise be a drag.
        for (int button = 1; button < 6; ++button)
            if (state->held[button])
                release (button);

        // Parked in the screen's far corner: a window the next test opens must not find the
        // pointer over one of its controls (a hover over the drag button starts a render).
        const int screen = DefaultScreen (state->display);
        moveTo (DisplayWidth (state->display, screen) - 1, DisplayHeight (state->display, screen) - 1);
        XCloseDisplay (state->display);
    }

    bool Pointer::isValid() const noexcept
    {
        return state->display != nullptr;
    }

    void Pointer::moveTo (int x, int y)
    {
        // Takes root window coordinates, with -1 for the screen the pointer is on. Like press()
        // and release() it needs a valid Pointer, and the sync makes the server handle the steps
        // before the call returns.
        XTestFakeMotionEvent (state->display, -1, x, y, CurrentTime);
        XSync (state->display, False);
    }

    void Pointer::press (int button)
    {
        XTestFakeButtonEvent (state->display, (unsigned) button, True, CurrentTime);
        XSync (state->display, False);
        state->held[button] = true;
    }

    void Pointer::release (int button)
    {
        XTestFakeButtonEvent (state->display, (unsigned) button, False, CurrentTime);
        XSync (state->display, False);
        state->held[button] = false;
    }
}
