#pragma once

// White-box access to the editor for its tests and benchmarks, and a processor/editor pair
// set up in one of the three editions.

#include "ModeSetting.h"
#include "QuiboltAudioProcessor.h"
#include "QuiboltAudioProcessorEditor.h"
#include "StateKeys.h"
#include "UiTestSupport.h"

#include <memory>

/** The backdrop's switch between its one-pass game frame and the layered drawing. */
struct EditorBackdropTestAccess
{
    static void composeInOnePass (EditorBackdrop& b, bool onePass)
    {
        b.composesGameFrameInOnePass = onePass;
        b.clearCache();
    }
};

struct EditorTestAccess
{
    using Editor = QuiboltAudioProcessorEditor;

    static DualModeKnob& knob (Editor& e, int k) { return *e.knobs[(size_t) k]; }
    static QuibLogo& logo (Editor& e) { return e.logo; }
    static EditorBackdrop& backdrop (Editor& e) { return e.backdrop; }
    static OrbAudition& orb (Editor& e) { return e.orb; }
    static QuibMiniDisplay& miniDisplay (Editor& e) { return e.miniDisplay; }
    static QuibIconButton& panicButton (Editor& e) { return e.panicButton; }
    static QuibDragButton& dragButton (Editor& e) { return e.dragButton; }
    static QuibIconButton& previousPageButton (Editor& e) { return e.previousPageButton; }
    static QuibIconButton& nextPageButton (Editor& e) { return e.nextPageButton; }
    static QuibIconButton& navLeftButton (Editor& e) { return e.navLeftButton; }
    static QuibIconButton& navRightButton (Editor& e) { return e.navRightButton; }
    static QuibAboutOverlay& aboutOverlay (Editor& e) { return e.aboutOverlay; }
    static QuibSparkOverlay& sparkOverlay (Editor& e) { return e.sparkOverlay; }
    static QuibTorvexOverlay& torvexOverlay (Editor& e) { return e.torvexOverlay; }
    static juce::TooltipWindow& tooltipWindow (Editor& e) { return e.tooltipWindow; }
    static int tooltipDelay (const Editor& e) { return e.tooltipDelayMs; }
    static QuibPopupLookAndFeel& menuLookAndFeel (Editor& e) { return e.menuLookAndFeel; }
    static QuibPopupLookAndFeel& compactMenuLookAndFeel (Editor& e) { return e.compactMenuLookAndFeel; }
    static juce::Label& pageLabel (Editor& e) { return e.pageLabel; }
    static juce::TextButton& pageMenuButton (Editor& e) { return e.pageMenuButton; }
    static juce::ComboBox& filterTypeBox (Editor& e) { return e.filterTypeBox; }
    static juce::ComboBox& micromodSourceBox (Editor& e) { return e.micromodSourceBox; }
    static juce::TextButton& pingPongButton (Editor& e) { return e.pingPongButton; }
    static juce::TextButton& delaySyncButton (Editor& e) { return e.delaySyncButton; }
    static juce::TextButton& dualityButton (Editor& e) { return e.dualityButton; }
    static juce::TextButton& scoreButton (Editor& e) { return e.scoreButton; }
    static bool hasFilterTypeAttachment (const Editor& e) { return e.filterTypeAttachment != nullptr; }

    /** One tick of the editor's timer, and its interval (0 while stopped). */
    static void tick (Editor& e) { e.timerCallback(); }
    static int timerInterval (const Editor& e) { return e.getTimerInterval(); }
    static void stopTimer (Editor& e) { e.stopTimer(); }
    static void startTimer (Editor& e, int intervalMs) { e.startTimer (intervalMs); }

    // Works on any knob without an editor, because the function it calls is static. The flag is
    // read through a const pointer and is not changed.
    static void syncKnobAltMode (DualModeKnob& knob, const std::atomic<float>* flag) { Editor::syncKnobAltMode (knob, flag); }
    // Feeds a result to the page menu's handler as if the menu had just closed, so no menu has to
    // be shown.
    static void pageMenuResult (Editor& e, const std::vector<int>& pages, int result)
    {
        Editor::handlePageMenuResult (&e, pages, result);
    }
    // The same handler with no editor, which is the case of a menu that reports its result after
    // the editor has been closed.
    static void pageMenuResultAfterClose (const std::vector<int>& pages, int result)
    {
        Editor::handlePageMenuResult (nullptr, pages, result);
    }

    // Makes both generators repeatable with different seeds: 7 gives 7 to the audition and 8 to
    // the editor, so the two do not run through the same sequence. Numbers drawn before this call
    // are not affected.
    static void seedRandoms (Editor& e, juce::int64 seed)
    {
        e.auditionRandom.setSeed (seed);
        e.editorRandom.setSeed (seed + 1);
    }

    // Editor state.
    static int& uiScalePercent (Editor& e) { return e.uiScalePercent; }
    static int& micromodSource (Editor& e) { return e.micromodSource; }
    static float& orbPositionMix (Editor& e) { return e.orbPositionMix; }
    static float& editionCrossfadeTarget (Editor& e) { return e.editionCrossfadeTarget; }
    static float& knobMewlarkMix (Editor& e) { return e.knobMewlarkMix; }
    static float& delayStereoMix (Editor& e) { return e.delayStereoMix; }
    static float& delayStereoState (Editor& e) { return e.delayStereoState; }
    static bool& delayStereoTransitionActive (Editor& e) { return e.delayStereoTransitionActive; }
    static bool& sparksEnabled (Editor& e) { return e.sparksEnabled; }
    static bool& voiceoversEnabled (Editor& e) { return e.voiceoversEnabled; }
    static bool& scoreboardEnabled (Editor& e) { return e.scoreboardEnabled; }
    static int& torvexScore (Editor& e) { return e.torvexScore; }
    static int& displayedScore (Editor& e) { return e.displayedScore; }
    static int& highScoreEventCount (Editor& e) { return e.highScoreEventCount; }
    static juce::String& playerName (Editor& e) { return e.playerName; }
    static bool& torvexActive (Editor& e) { return e.torvexActive; }
    static bool& altBackgroundLatched (Editor& e) { return e.altBackgroundLatched; }
    static float& altBackgroundMix (Editor& e) { return e.altBackgroundMix; }
    // A ValueTree is a handle to shared data. A copy of it still refers to the same tree, so a
    // test that wants a snapshot needs createCopy().
    static juce::ValueTree& torvexReturnPatch (Editor& e) { return e.torvexReturnPatch; }
    static int& torvexReturnPageValue (Editor& e) { return e.torvexReturnPageValue; }
    static bool& torvexReturnSparksValue (Editor& e) { return e.torvexReturnSparksValue; }
    static bool& dragPending (Editor& e) { return e.dragPending; }
    static juce::Rectangle<float> titlePill (const Editor& e) { return e.titlePill; }

    /** The glitch frame that paint draws in the game. */
    static void setGlitch (Editor& e, float hue, float phase, float intensity, int bursts, int flash, int hueJumps, bool fast)
    {
        // Sets the seven values together so that a frame can be drawn without playing up to it.
        // The target hue and the mode ticks keep their values.
        e.glitchHue = hue;
        e.glitchPhase = phase;
        e.glitchIntensity = intensity;
        e.glitchBurstTicks = bursts;
        e.glitchFlashTicks = flash;
        e.glitchHueJumps = hueJumps;
        e.glitchFastMode = fast;
    }
    static float glitchIntensity (const Editor& e) { return e.glitchIntensity; }
    static float glitchTargetHue (const Editor& e) { return e.glitchTargetHue; }

    // Edition switching and the game's entry and exit.
    static bool editionCrossfadeRunning (const Editor& e) { return e.editionCrossfadeRunning; }
    static int& mewlarkReturnPageValue (Editor& e) { return e.mewlarkReturnPageValue; }
    static bool torvexEntrySoundPending (const Editor& e) { return e.torvexEntrySoundPending; }
    static juce::int64 torvexEntrySoundSequence (const Editor& e) { return e.torvexEntrySoundSequence; }
    static int torvexEntryNumber (const Editor& e) { return e.torvexEntryNumber; }
    static bool torvexExitTransitionActive (const Editor& e) { return e.torvexExitTransitionActive; }
    // This is the editor's own generator, not a copy. A number drawn from it by a test moves the
    // editor's sequence on as well.
    static juce::Random& editorRandom (Editor& e) { return e.editorRandom; }
    static void randomiseKnobColours (Editor& e) { e.randomiseKnobColours(); }
    /** The game frame as entry leaves it. */
    struct GameStart
    {
        // The order of these members is fixed by gameStart(), which fills them by position. Two
        // floats or two ints in the wrong order would still compile and would swap their values
        // without notice.
        float glitchHue, glitchTargetHue, glitchPhase, glitchIntensity;
        int glitchModeTicks, glitchFlashTicks, glitchBurstTicks, glitchHueJumps;
        bool glitchFastMode;
        int frameTicks, damageGraceTicks;
        float altBackgroundMix, altBackgroundTarget, lastSparkAmount;
        bool altBackgroundLatched, reallyWinningArmed;
    };
    // Copies the values, so the result stays as it was while the editor goes on, and two moments
    // can be compared.
    static GameStart gameStart (const Editor& e)
    {
        return { e.glitchHue, e.glitchTargetHue, e.glitchPhase, e.glitchIntensity, e.glitchModeTicks, e.glitchFlashTicks,
                 e.glitchBurstTicks, e.glitchHueJumps, e.glitchFastMode, e.torvexFrameTicks, e.damageGraceTicks,
                 e.altBackgroundMix, e.altBackgroundTarget, e.lastSparkAmount, e.altBackgroundLatched, e.reallyWinningArmed };
    }

    // The DELAY page's transition and the MICROMOD indicators.
    static bool delayTransitionToStereo (const Editor& e) { return e.delayTransitionToStereo; }
    static int delayTransitionTicks (const Editor& e) { return e.delayTransitionTicks; }
    // The caller supplies the pulse, so one exact indicator state can be checked without running a
    // tick.
    static void updateModulationIndicators (Editor& e, float pulse) { e.updateModulationIndicators (pulse); }

    // The display menu, its hover audition, the save dialog and the drag to the host.
    static void showDisplayMenu (Editor& e) { e.showDisplayMenu(); }
    // Returns the menu built from the given plan without opening it, so its items can be examined
    // directly.
    static juce::PopupMenu buildDisplayMenu (Editor& e, const PresetMenuPlan& plan) { return e.buildDisplayMenu (plan); }
    /** The menu opening without the menu: the audition's backup taken. */
    static void beginAudition (Editor& e) { e.beginPresetAudition(); }
    // Passes a menu result straight to its handler. The files can be left out for results that do
    // not pick a preset.
    static void displayMenuResult (Editor& e, int result, const juce::Array<juce::File>& files = {})
    {
        e.handleDisplayMenuResult (result, files);
    }
    /** The last menu's hover items that still exist, in the order they were made. */
    static std::vector<QuibHoverMenuItem*> hoverItems (Editor& e)
    {
        std::vector<QuibHoverMenuItem*> items;
        // Entries turn null when their menu item is deleted, and those are skipped. The plain
        // pointers returned last only as long as the items do, so they should be fetched again
        // after a menu closes.
        for (auto& item : e.lastMenuHoverItems)
            if (item != nullptr)
                items.push_back (item.getComponent());
        return items;
    }
    static void auditionPresetFile (Editor& e, const juce::File& file) { e.auditionPresetFile (file); }
    static bool auditionActive (const Editor& e) { return e.auditionActive; }
    // A const reference to the editor's own backup, so it shows later changes too.
    static const juce::ValueTree& auditionBackupPatch (const Editor& e) { return e.auditionBackupPatch; }
    static const juce::String& auditionedFile (const Editor& e) { return e.auditionedFile; }
    static void showSavePresetDialog (Editor& e) { e.showSavePresetDialog(); }
    // Null once the dialog is gone, which is what tests wait for after ending it.
    static juce::AlertWindow* saveDialog (Editor& e) { return e.saveDialog.getComponent(); }
    // Works out the key anew on each call, while cachedDragKey() below gives the stored one.
    // Comparing the two shows whether the cached file still fits the current sound.
    static uint64_t dragKey (const Editor& e) { return e.computeDragCacheKey(); }
    static void prepareHostDrag (Editor& e) { e.prepareHostDrag(); }
    static bool beginHostDrag (Editor& e) { return e.beginHostDrag(); }
    // The cached file and key, and the two progress flags after them, can be written, so a test
    // can set up a stale cache or a drag already under way.
    static juce::File& cachedDragFile (Editor& e) { return e.cachedDragFile; }
    static uint64_t& cachedDragKey (Editor& e) { return e.cachedDragKey; }
    static bool& dragRenderInProgress (Editor& e) { return e.dragRenderInProgress; }
    static bool& hostDragInProgress (Editor& e) { return e.hostDragInProgress; }
};

enum class TestEdition
{
    quibolt,
    mewlark,
    torvex
};

/** Puts the processor into an edition: Mewlark through the processor's switch, the game mode
    through its entry (which also sets the state's torvexMode). */
inline void enterEdition (QuiboltAudioProcessor& processor, TestEdition edition)
{
    // The game is entered by way of Mewlark: torvex takes both steps in this order, mewlark the
    // first only. For quibolt nothing is called, so the processor must already be in the base
    // edition.
    if (edition != TestEdition::quibolt)
        processor.switchMewlarkMode (true);
    if (edition == TestEdition::torvex)
        processor.enterTorvexMode();
}

// The live state tree, not a copy, so a property set here is at once the processor's. The tests
// pass a null undo manager, which leaves such changes out of any undo history.
inline juce::ValueTree& stateOf (QuiboltAudioProcessor& processor)
{
    return processor.getParameterState().state;
}

namespace EditorTest
{
    /** While it lives, the editor's own timer runs no tick: it is stopped now and again on
        each hold() (the editor starts it again on an edition switch), and started at its last
        interval when this goes. A test that pumps the message loop with an editor open holds
        its timer so, and runs the ticks it means (EditorTestAccess::tick): how many real ticks
        a loaded machine fits into a pump must change nothing that a test checks. */
    class HeldTimer
    {
    public:
        explicit HeldTimer (QuiboltAudioProcessorEditor& e) : editor (e) { hold(); }
        ~HeldTimer()
        {
            hold();
            if (interval > 0)
                EditorTestAccess::startTimer (editor, interval);
        }

        void hold()
        {
            if (const auto running = EditorTestAccess::timerInterval (editor); running > 0)
            {
                interval = running;
                EditorTestAccess::stopTimer (editor);
            }
        }

        HeldTimer (const HeldTimer&) = delete;
        HeldTimer& operator= (const HeldTimer&) = delete;

    private:
        QuiboltAudioProcessorEditor& editor;
        int interval = 0;
    };

    /** UiTest::pumpUntil with the editor's timer held before every message. */
    template <typename Predicate>
    bool pumpUntil (QuiboltAudioProcessorEditor& e, Predicate done, int timeoutMs = 2000)
    {
        HeldTimer held (e);
        return UiTest::pumpUntil ([&]
        {
            held.hold();
            return done();
        }, timeoutMs);
    }

    /** Lets every message already posted be delivered, with the editor's timer held. */
    inline void drain (QuiboltAudioProcessorEditor& e, int rounds = 20)
    {
        HeldTimer held (e);
        for (int i = 0; i < rounds; ++i)
        {
            do
                held.hold();
            while (juce::dispatchNextMessageOnSystemQueue (true));
            juce::Thread::sleep (1);
        }
    }
}

/** A processor in one of the editions with its editor open at a UI scale (the scale is stored
    in the state first, as a project would hold it). Each starts in the base edition, whatever
    an earlier processor left in the mode file. */
struct EditorFixture
{
    explicit EditorFixture (TestEdition edition, int percent = 100)
    {
        // Must come before the processor is created, so that no stored mode is there for it to
        // find.
        getModeSettingFile().deleteFile();
        processor = std::make_unique<QuiboltAudioProcessor>();
        enterEdition (*processor, edition);
        stateOf (*processor).setProperty (StateKeys::uiScalePercent, percent, nullptr);
        // Created last, because the edition and the scale have to be in place when the editor is
        // built.
        editor = std::make_unique<QuiboltAudioProcessorEditor> (*processor);
    }

    QuiboltAudioProcessorEditor& e() { return *editor; }
    void tick() { EditorTestAccess::tick (*editor); }
    /** The message loop until `done` or the timeout, and every message posted delivered, each
        with the editor's timer held (EditorTest::HeldTimer): ticks only through tick(). */
    template <typename Predicate>
    bool pumpUntil (Predicate done, int timeoutMs = 2000)
    {
        return editor != nullptr ? EditorTest::pumpUntil (*editor, done, timeoutMs) : UiTest::pumpUntil (done, timeoutMs);
    }
    void drain (int rounds = 20)
    {
        if (editor != nullptr)
            EditorTest::drain (*editor, rounds);
        else
            UiTest::pumpUntil ([] { return false; }, rounds);
    }
    /** A parameter's plain value; -1 when there is no such parameter. */
    float value (const char* id) { return getParameterValueById (*processor, id, -1.0f); }

    // The order of these two members matters: the editor is declared second and so destroyed
    // first, while the processor it refers to is still alive.
    std::unique_ptr<QuiboltAudioProcessor> processor;
    std::unique_ptr<QuiboltAudioProcessorEditor> editor;
};
