// The drag button's renders: the editor's key over the real state, one render per state, a file
// gone from disk rendered again, a failed render told once, a busy processor left alone, and a
// drag that waited for its file dropped quietly when the button is up by then.
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"
#include "MenuTestSupport.h"
#include "OfflineRender.h"
#include "UserFolders.h"

namespace
{
    using A = EditorTestAccess;

    juce::File exportsFolder()
    {
        return getUserDocumentsFolder().getChildFile ("Orrimund Audio/Quibolt/Exports");
    }

    /** An editor on screen with its processor prepared at 48 kHz and the export folder emptied
        before and after. */
    struct DragFixture
    {
        explicit DragFixture (TestEdition edition = TestEdition::mewlark)
            : f (edition)
        {
            exportsFolder().deleteRecursively();
            f.processor->prepareToPlay (48000.0, 512);
            setParameter (*f.processor, "dropTime", 0.2f);
        }

        ~DragFixture()
        {
            MenuTest::closeAlertWindows ([this] { f.drain (1); });
            exportsFolder().deleteRecursively();
        }

        void hover()
        {
            auto& button = A::dragButton (f.e());
            button.mouseEnter (UiTest::mouseEvent (button, { 2.0f, 2.0f }));
        }

        bool waitForTheRender()
        {
            return f.pumpUntil ([this] { return ! A::dragRenderInProgress (f.e()) && ! f.processor->isExportBusy(); }, 60000);
        }

        int filesWritten() const
        {
            return exportsFolder().getNumberOfChildFiles (juce::File::findFiles);
        }

        UiTest::DisplayLock lock; // the message boxes are windows
        EditorFixture f;
    };
}

TEST (HostDrag, KeyFollowsTheSoundNotTheGameOrTheEditor)
{
    DragFixture d (TestEdition::torvex);
    auto& p = *d.f.processor;
    auto& state = stateOf (p);
    const auto key = [&] { return A::dragKey (d.f.e()); };

    // Nothing follows the tempo to begin with (the game's sound has some synced parts).
    for (auto* sync : { "dropSync", "delaySync", "delayTimeStereoAlt", "lfo1Sync", "lfo2Sync", "lfo3Sync", "lfo4Sync",
                        "modEnvAttackSync", "modEnvReleaseSync", "stepSync" })
        setParameter (p, sync, 0.0f);
    setParameter (p, "filterAutoModRate", 1.0f);
    ProcessorTestAccess::setHostBpm (p, 120.0);
    const auto reference = key();

    // Score, names, counts and the editor's keys change; the sound does not.
    state.setProperty (StateKeys::torvexCurrentScore, 4242, nullptr);
    state.setProperty (StateKeys::torvexPlayerName, "SOMEONE", nullptr);
    state.setProperty (StateKeys::torvexHighScoreEventCount, 9, nullptr);
    state.setProperty (StateKeys::uiScalePercent, 200, nullptr);
    state.setProperty (StateKeys::sparksOn, false, nullptr);
    A::torvexScore (d.f.e()) = 4242;
    EXPECT_EQ (key(), reference);

    // The tempo counts only while something follows it.
    ProcessorTestAccess::setHostBpm (p, 140.0);
    EXPECT_EQ (key(), reference);
    setParameter (p, "lfo2Sync", 1.0f);
    const auto synced = key();
    EXPECT_NE (synced, reference);
    ProcessorTestAccess::setHostBpm (p, 140.001);
    EXPECT_NE (key(), synced);
    setParameter (p, "lfo2Sync", 0.0f);
    EXPECT_EQ (key(), reference);

    // A parameter, the rate the render runs at, the edition.
    const auto endPitch = d.f.value ("endPitch");
    setParameter (p, "endPitch", endPitch - 1.0f);
    EXPECT_NE (key(), reference);
    setParameter (p, "endPitch", endPitch);
    EXPECT_EQ (key(), reference) << "the same sound again";
    p.prepareToPlay (96000.0, 512);
    EXPECT_NE (key(), reference);
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (key(), reference);
    A::torvexActive (d.f.e()) = false;
    EXPECT_NE (key(), reference);
}

TEST (HostDrag, TwoHoversRenderOnceAndADeletedFileRendersAgain)
{
    DragFixture d;
    d.hover();
    EXPECT_TRUE (A::dragRenderInProgress (d.f.e()));
    ASSERT_TRUE (d.waitForTheRender());
    const auto first = A::cachedDragFile (d.f.e());
    ASSERT_TRUE (first.existsAsFile());
    EXPECT_EQ (A::cachedDragKey (d.f.e()), A::dragKey (d.f.e()));
    EXPECT_EQ (first.getParentDirectory(), exportsFolder());

    d.hover();
    EXPECT_FALSE (A::dragRenderInProgress (d.f.e())) << "the cached file is current";
    EXPECT_FALSE (d.f.processor->isExportBusy());
    EXPECT_EQ (d.filesWritten(), 1);

    // Gone from disk: rendered again, to a new name; a changed knob renders again too.
    ASSERT_TRUE (first.deleteFile());
    d.hover();
    ASSERT_TRUE (d.waitForTheRender());
    const auto second = A::cachedDragFile (d.f.e());
    EXPECT_TRUE (second.existsAsFile());
    EXPECT_NE (second, first);

    setParameter (*d.f.processor, "endPitch", -20.0f);
    d.hover();
    ASSERT_TRUE (d.waitForTheRender());
    EXPECT_NE (A::cachedDragFile (d.f.e()), second);
    EXPECT_TRUE (second.existsAsFile()) << "an older file stays";
    EXPECT_EQ (d.filesWritten(), 2);
    EXPECT_TRUE (MenuTest::alertWindows().empty());
}

TEST (HostDrag, AFailedRenderShowsOneBoxAndEmptiesTheCache)
{
    DragFixture d;
    d.hover();
    ASSERT_TRUE (d.waitForTheRender());
    ASSERT_NE (A::cachedDragKey (d.f.e()), 0u);

    // The export folder's place is taken by a file: no render can write there.
    exportsFolder().deleteRecursively();
    ASSERT_TRUE (exportsFolder().replaceWithText ("in the way"));
    setParameter (*d.f.processor, "endPitch", -20.0f);
    d.hover();
    ASSERT_TRUE (d.waitForTheRender());
    d.f.drain();

    const auto boxes = MenuTest::alertWindows();
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0]->getName(), juce::String ("Quibolt Drag Render"));
    EXPECT_EQ (MenuTest::messageOf (*boxes[0]), juce::String (RenderMessages::streamNotOpened)) << "the render's own words";
    EXPECT_EQ (A::cachedDragFile (d.f.e()), juce::File());
    EXPECT_EQ (A::cachedDragKey (d.f.e()), 0u);
    EXPECT_FALSE (A::dragPending (d.f.e()));
    MenuTest::closeAlertWindows ([&d] { d.f.drain (1); });
    exportsFolder().deleteFile();

    // The next hover tries again.
    d.hover();
    ASSERT_TRUE (d.waitForTheRender());
    EXPECT_TRUE (A::cachedDragFile (d.f.e()).existsAsFile());
    EXPECT_TRUE (MenuTest::alertWindows().empty());
}

TEST (HostDrag, ABusyProcessorIsLeftAlone)
{
    DragFixture d;
    const auto other = exportsFolder().getChildFile ("someone else's.wav");
    bool otherDone = false;
    ASSERT_TRUE (d.f.processor->exportCurrentDropToFileAsync (other, [&] (bool, const juce::String&) { otherDone = true; }));

    d.hover();
    EXPECT_FALSE (A::dragRenderInProgress (d.f.e()));
    EXPECT_FALSE (A::beginHostDrag (d.f.e()));
    EXPECT_TRUE (A::dragPending (d.f.e())) << "the drag waits for a file";
    ASSERT_TRUE (d.f.pumpUntil ([&] { return otherDone; }, 60000));
    EXPECT_EQ (A::cachedDragFile (d.f.e()), juce::File());

    d.hover();
    ASSERT_TRUE (d.waitForTheRender());
    EXPECT_TRUE (A::cachedDragFile (d.f.e()).existsAsFile());
}

TEST (HostDrag, AWaitingDragWithTheButtonUpOnlyCaches)
{
    DragFixture d;
    ASSERT_FALSE (juce::ComponentPeer::getCurrentModifiersRealtime().isLeftButtonDown());

    EXPECT_FALSE (A::beginHostDrag (d.f.e()));
    EXPECT_TRUE (A::dragPending (d.f.e()));
    EXPECT_TRUE (A::dragRenderInProgress (d.f.e()));
    ASSERT_TRUE (d.waitForTheRender());

    EXPECT_TRUE (A::cachedDragFile (d.f.e()).existsAsFile());
    EXPECT_FALSE (A::dragPending (d.f.e()));
    EXPECT_FALSE (A::hostDragInProgress (d.f.e()));
    EXPECT_TRUE (MenuTest::alertWindows().empty());
}

TEST (HostDrag, ARunningDragAnswersAtOnceAndANewPressClearsIt)
{
    DragFixture d;
    UiTest::ScopedDesktopWindow window (d.f.e());
    A::hostDragInProgress (d.f.e()) = true;
    EXPECT_TRUE (A::beginHostDrag (d.f.e()));
    EXPECT_FALSE (A::dragRenderInProgress (d.f.e())) << "no second drag, no render";

    // A left press on the button, as the window system delivers it.
    auto& button = A::dragButton (d.f.e());
    auto* peer = d.f.e().getPeer();
    ASSERT_NE (peer, nullptr);
    const auto at = d.f.e().getLocalPoint (&button, button.getLocalBounds().getCentre()).toFloat();
    const auto now = juce::Time::getMillisecondCounter();
    const auto send = [&] (juce::ModifierKeys buttons, juce::int64 time)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    };
    send (UiTest::rightButton, now);
    send ({}, now + 1);
    EXPECT_TRUE (A::hostDragInProgress (d.f.e())) << "a right press is no new drag";
    send (UiTest::leftButton, now + 400);
    send ({}, now + 401);
    EXPECT_FALSE (A::hostDragInProgress (d.f.e()));
    ASSERT_TRUE (d.waitForTheRender()) << "the press prepared a render";
}
