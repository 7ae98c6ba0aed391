// The editor's tick and the window system's input. The framework reads the display's events
// only when its connection has data to read; a request that waits for an answer (a window
// property, the pointer) reads what has already arrived into the library's queue, where it then
// waits for the next event. So an editor tick that asks the window system anything can leave a
// click unanswered until the pointer moves again. These tests click with real events (XTest)
// and tick the editor before the loop runs.
#include "EditorGameTestSupport.h"
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"
#include "UiTestSupport.h"
#include "WindowSystemQueue.h"
#include "X11DropTarget.h"

#include <atomic>
#include <thread>

#include <sched.h>

namespace
{
    using A = EditorTestAccess;

    /** For as long as it lives, every thread of this program and `loops` busy loops share one
        core: the message thread gets a part of the core it waits for. */
    struct BusyCore
    {
        explicit BusyCore (int loops)
        {
            cpu_set_t allowed;
            ::sched_getaffinity (0, sizeof (allowed), &allowed);
            int cpu = 0;
            while (cpu < CPU_SETSIZE && ! CPU_ISSET (cpu, &allowed))
                ++cpu;
            CPU_ZERO (&one);
            CPU_SET (cpu, &one);

            for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            {
                const auto thread = (pid_t) task.getFileName().getIntValue();
                cpu_set_t before;
                if (::sched_getaffinity (thread, sizeof (before), &before) == 0
                    && ::sched_setaffinity (thread, sizeof (one), &one) == 0)
                    pinned.push_back ({ thread, before });
            }

            for (int i = 0; i < loops; ++i)
                spinners.emplace_back ([this]
                {
                    ::sched_setaffinity (0, sizeof (one), &one);
                    while (! stop.load (std::memory_order_relaxed)) {}
                });
        }

        ~BusyCore()
        {
            stop = true;
            for (auto& spinner : spinners)
                spinner.join();
            for (auto& [thread, affinity] : pinned)
                ::sched_setaffinity (thread, sizeof (affinity), &affinity);
        }

        cpu_set_t one {};
        std::vector<std::pair<pid_t, cpu_set_t>> pinned;
        std::atomic<bool> stop { false };
        std::vector<std::thread> spinners;
    };

    /** The program's own event loop (it waits in the framework's poll until something
        arrives), with the display read before each look, as the framework's wait for every
        finished put reads it on a loaded machine: whatever has arrived, clicks included, goes
        into the library's queue and no new bytes announce it. Until `done` or the timeout. */
    template <typename Predicate>
    bool runReadingTheDisplayFirst (Predicate done, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;
            juce::ComponentPeer::getCurrentModifiersRealtime(); // a round trip: reads what has arrived
            juce::dispatchNextMessageOnSystemQueue (false);
        }
        return true;
    }

    void settle (int ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    juce::Button* findButton (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;
        return nullptr;
    }

    /** Clicks the screen point, gives the events time to reach the framework's connection, then
        runs editor ticks before the message loop sees them. */
    void clickThenTick (X11Test::Pointer& pointer, EditorFixture& f, juce::Point<int> where)
    {
        pointer.moveTo (where.x, where.y);
        settle (150);

        pointer.press();
        pointer.release();
        juce::Thread::sleep (30);

        for (int i = 0; i < 3; ++i)
            f.tick();
    }
}

TEST (EditorX11Input, AClickIsAnsweredWithoutAnotherPointerMove)
{
    for (auto edition : { TestEdition::quibolt, TestEdition::mewlark, TestEdition::torvex })
    {
        SCOPED_TRACE ("edition " + juce::String ((int) edition));
        EditorFixture f (edition);
        EditorGameTestAccess::stopTimer (f.e());
        UiTest::ScopedDesktopWindow window (f.e(), { 10, 10 });
        X11Test::Pointer pointer;
        ASSERT_TRUE (pointer.isValid()) << "XTest";
        ASSERT_TRUE (UiTest::pumpUntil ([&f] { return f.e().isShowing() && f.e().getPeer() != nullptr; }));
        settle (100);

        // The About panel over a still editor: nothing repaints, so no other event follows.
        auto& about = A::aboutOverlay (f.e());
        about.showOverlay();
        settle (100);
        ASSERT_TRUE (about.isVisible());
        auto* close = findButton (about, "CLOSE");
        ASSERT_NE (close, nullptr);

        clickThenTick (pointer, f, close->getScreenBounds().getCentre());
        EXPECT_TRUE (UiTest::pumpUntil ([&about] { return ! about.isVisible(); }, 1500))
            << "the click waits in the window system's queue";
    }
}

TEST (EditorX11Input, AMiniDisplayTickThatRepaintsReadsNoInput)
{
    // The display ticks with a drawn value changed on every tick, as under automation of the
    // curve: its tick must not ask the window system anything (whether the window is
    // minimised), which would read the click that has arrived into the library's queue.
    QuiboltAudioProcessor p;
    QuibMiniDisplay display (p);
    display.setSize (153, 51);
    int rightPresses = 0;
    display.onRightClick = [&rightPresses] { ++rightPresses; };
    display.stopTimer();
    UiTest::ScopedDesktopWindow window (display, { 10, 10 });
    X11Test::Pointer pointer;
    ASSERT_TRUE (pointer.isValid()) << "XTest";
    ASSERT_TRUE (UiTest::pumpUntil ([&display] { return display.isShowing(); }));

    pointer.moveTo (display.getScreenBounds().getCentreX(), display.getScreenBounds().getCentreY());
    settle (150);

    // What an earlier read left queued is handled first (the framework's own wait for a put
    // may have read the pointer's arrival), so that the click is all that arrives.
    WindowSystemQueue::dispatchQueuedEvents();
    pointer.press (3);
    pointer.release (3);
    juce::Thread::sleep (30);
    ASSERT_EQ (WindowSystemQueue::countQueuedEvents(), 0);
    for (int i = 0; i < 3; ++i)
    {
        setParameter (p, "curve", 0.1f * (float) i);
        display.timerCallback();
    }
    EXPECT_EQ (WindowSystemQueue::countQueuedEvents(), 0) << "the tick read the click into the library's queue";

    EXPECT_TRUE (UiTest::pumpUntil ([&rightPresses] { return rightPresses == 1; }, 1500));
}

TEST (EditorX11Input, CloseOnTheAboutPanelWorksInTheGameOnABusyCore)
{
    // The game's real timer runs, repainting the whole window on every tick, on a core shared
    // with two busy loops, and the framework's own reads leave every click in the library's
    // queue, where its event loop does not look: only the tick's hand-over answers it.
    for (int percent : { 150, 200 })
    {
        SCOPED_TRACE (juce::String (percent) + " %");
        EditorFixture f (TestEdition::torvex, percent);
        UiTest::ScopedDesktopWindow window (f.e(), { 0, 0 });
        X11Test::Pointer pointer;
        ASSERT_TRUE (pointer.isValid()) << "XTest";
        ASSERT_TRUE (UiTest::pumpUntil ([&f] { return f.e().isShowing() && f.e().getPeer() != nullptr; }));

        auto& about = A::aboutOverlay (f.e());
        about.showOverlay();
        auto* close = findButton (about, "CLOSE");
        ASSERT_NE (close, nullptr);
        pointer.moveTo (close->getScreenBounds().getCentreX(), close->getScreenBounds().getCentreY());
        settle (150);

        BusyCore busy (2);
        for (int click = 0; click < 3; ++click)
        {
            SCOPED_TRACE ("click " + juce::String (click + 1));
            about.showOverlay();
            runReadingTheDisplayFirst ([] { return false; }, 100);
            ASSERT_TRUE (about.isVisible());

            // A click as a hand makes it: the release comes on its own, a while after the press.
            pointer.press();
            runReadingTheDisplayFirst ([] { return false; }, 100);
            pointer.release();
            EXPECT_TRUE (runReadingTheDisplayFirst ([&about] { return ! about.isVisible(); }, 1000))
                << "the click waits in the window system's queue";
            if (about.isVisible())
                break; // the waiting click would land on the next try
        }
    }
}
