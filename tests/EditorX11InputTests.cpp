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

namespace
{
    using A = EditorTestAccess;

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
