#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "QuiboltAudioProcessor.h"

#include "DualModeKnob.h"
#include "KeptFills.h"
#include "OrbAudition.h"
#include "QuibAboutOverlay.h"
#include "QuibDragButton.h"
#include "QuibIconButton.h"
#include "QuibLogo.h"
#include "QuibMiniDisplay.h"
#include "QuibPopupLookAndFeel.h"
#include "QuibSparkOverlay.h"
#include "QuibTextButtons.h"
#include "QuibTorvexOverlay.h"

#include "DelayStereoLayout.h"
#include "EditionTransition.h"
#include "EditorBackdrop.h"
#include "EditorLayout.h"
#include "HostDrag.h"
#include "ModulationIndicators.h"
#include "PresetMenuModel.h"
#include "QuibHoverMenuItem.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

/** An icon from embedded SVG text, its black and 0xff292d32 recoloured to the accent colour;
    null when the data does not parse. */
std::unique_ptr<juce::Drawable> createIconDrawable (const void* data, size_t numBytes);

/** The instrument's window: 60 knobs on the pages of the edition, the logo, the orb, the mini
    display, the icon buttons and the overlays, over the edition's backgrounds. It holds the
    processor by reference; the host destroys it first.

    Its sources are split by concern: construction and callbacks (EditorConstruction.cpp),
    pages and layout (EditorPages.cpp), paint (EditorPaint.cpp), the timer (EditorTimer.cpp),
    the page menu (EditorPageMenu.cpp), the display menu (EditorDisplayMenu.cpp) with its hover
    audition (EditorHoverAudition.cpp), the save dialog (EditorSavePreset.cpp), the drag of the
    rendered drop (EditorHostDrag.cpp), the high scores (EditorHighScores.cpp), edition and
    game-mode switching (EditorEditions.cpp), the DELAY page's two layouts
    (EditorDelayStereo.cpp), the MICROMOD indicators (EditorModulationIndicators.cpp), the game
    (EditorGame.cpp, EditorGameFrame.cpp, EditorAuditionEffects.cpp) and the player-name
    dialog (EditorPlayerName.cpp). The rules and rectangles it applies are free functions in
    EditorLayout.h, EditionTransition.h, DelayStereoLayout.h, ModulationIndicators.h and
    GameRules.h, the presets of its menu in PresetMenuModel.h, the drag's key and names in
    HostDrag.h; its backdrop is EditorBackdrop.h. */
class QuiboltAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::Timer
{
public:
    explicit QuiboltAudioProcessorEditor (QuiboltAudioProcessor&);
    ~QuiboltAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Shows a page the edition allows, then lays it out. */
    void setPage (int page);
    /** Previous (-1) or next (+1) page in Mewlark; nothing in the base edition. */
    void stepPage (int direction);
    /** Visibility, texts, colours and bounds for the current page. */
    void updatePageLayout();
    /** 100, 150 or 200 (anything else is 100): stored in the state, and the window resized. */
    void setUiScale (int percent);
    juce::String getPageName() const;
    int getCurrentPage() const noexcept { return currentPage; }

    /** Switches the Mewlark edition on or off (the output knob's alternate toggle): the
        processor swaps the sounds, the editor crossfades and plays the switch sound at the
        end. Switching off inside the game leaves the game first, silently. */
    void setMewlarkMode (bool on);
    /** Enters (`on`) or leaves the game mode. `withSound` plays the entering or exiting clip
        and, when leaving, runs the exit transition. `page` is the page after leaving, 8 for
        the one saved at entry. Entering does nothing outside Mewlark. */
    void setTorvexMode (bool on, bool withSound, int page);

    /** The About panel over everything, with the current high scores. */
    void showAboutOverlay();
    /** The pages of the edition as a menu under the page title. */
    void showPageNavigationMenu();

private:
    friend struct EditorTestAccess;
    friend struct EditorGameTestAccess;

    //==============================================================================
    // 1. The processor, 2. the backgrounds
    QuiboltAudioProcessor& audioProcessor;
    juce::Image baseBackground, mewlarkBackground, torvexBackground;

    // 3. The knobs, in the order of the knob table
    std::array<std::unique_ptr<DualModeKnob>, EditorKnobs::count> knobs;

    // 4..15. The other controls and the overlays
    QuibLogo logo;
    OrbAudition orb;
    QuibMiniDisplay miniDisplay;
    QuibIconButton panicButton;
    QuibDragButton dragButton;
    QuibIconButton previousPageButton, nextPageButton, navLeftButton, navRightButton;
    QuibAboutOverlay aboutOverlay;
    QuibSparkOverlay sparkOverlay;
    QuibTorvexOverlay torvexOverlay;

    // 16..19. Tooltips, menu looks and the audition visuals' random source
    juce::TooltipWindow tooltipWindow { this, 1000 };
    int tooltipDelayMs = 1000; // what tooltipWindow was last given (it does not say)
    QuibPopupLookAndFeel menuLookAndFeel { 14.0f };
    QuibPopupLookAndFeel compactMenuLookAndFeel { 12.0f };
    QuibTextButtonLookAndFeel textButtonLookAndFeel;
    juce::Random auditionRandom;

    // 20..28. Framework widgets
    juce::Label pageLabel;
    QuibInvisibleButton pageMenuButton;
    juce::ComboBox filterTypeBox, micromodSourceBox;
    juce::TextButton pingPongButton { "PING PONG" }, delaySyncButton { "FREE" }, dualityButton { "DUALITY" },
                     scoreButton { "00000000" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> filterTypeAttachment;

    //==============================================================================
    // 29. Editor state
    int currentPage = EditorPage::main;
    int uiScalePercent = 100;
    int micromodSource = 0;
    float orbPositionMix = 0.0f;
    float editionCrossfadeTarget = 0.0f;
    bool editionCrossfadeRunning = false;
    bool crossfadeToMewlark = false;
    float knobMewlarkMix = 0.0f;
    bool orbFlashActive = false;
    float delayStereoMix = 0.0f;
    float delayStereoState = 0.0f; // the stereo state the last delay transition was started for (0 or 1)
    bool delayStereoTransitionActive = false;
    bool delayTransitionToStereo = false;
    int delayTransitionTicks = 0;
    int modulationPulseTicks = 0;
    bool sparksEnabled = true;
    bool voiceoversEnabled = true;
    bool scoreboardEnabled = true;
    int torvexScore = 0;
    int displayedScore = 0;
    int scoreFlashTicks = 0;
    int highScoreEventCount = 0;
    juce::String playerName;
    bool torvexActive = false;
    bool altBackgroundLatched = false;
    float altBackgroundMix = 0.0f;
    juce::ValueTree torvexReturnPatch;
    int torvexReturnPageValue = 0;
    bool torvexReturnSparksValue = true;
    bool torvexExitTransitionActive = false;
    int torvexExitTransitionTicks = 0;
    juce::Random editorRandom;

    // Edition switching: the Quibolt page to return to while Mewlark is on, and the game's
    // entry handshake (the orb flashes once the entering clip has finished).
    int mewlarkReturnPageValue = 0;
    bool torvexEntrySoundPending = false;
    juce::int64 torvexEntrySoundSequence = 0;
    int torvexEntryNumber = 0;

    // The game frame's counters and levels that entering and leaving set.
    int torvexFrameTicks = 0;
    int damageGraceTicks = 0;
    float altBackgroundTarget = 0.0f;
    float lastSparkAmount = 1.0f;
    bool reallyWinningArmed = true;
    // The game overlay's pointer and menu-card hints: only ever switched off.
    bool pointerHintVisible = false;
    int pointerHintFrame = 0;
    bool menuHintVisible = false;
    int menuHintFrame = 0;
    bool menuHintOption = false;

    // The game's glitch frame, which paint draws; the game frame writes it.
    float glitchHue = 0.0f;
    float glitchTargetHue = 0.45f;
    int glitchModeTicks = 0;
    bool glitchFastMode = false;
    int glitchFlashTicks = 0;
    int glitchBurstTicks = 0;
    int glitchHueJumps = 0;
    float glitchPhase = 0.0f;
    float glitchIntensity = 0.0f;

    // The game's score, its button and the knobs' hits, colours and flashes.
    /** The hits of one spark group: the distinct knobs struck on each page (in hit order), and
        those a hit pushed to an end of their range or knocked to zero. */
    struct SparkGroupRecord
    {
        std::array<std::vector<DualModeKnob*>, EditorPage::count> pageHits;
        std::vector<DualModeKnob*> extremeKnobs;
        std::vector<DualModeKnob*> zeroedKnobs;
    };
    /** A blink (1 red, 2 green) or rainbow (3) on some knobs' outlines, with its ticks so far. */
    struct KnobFlash
    {
        std::vector<DualModeKnob*> knobs;
        int kind = 1;
        int ticks = 0;
    };
    std::map<int, SparkGroupRecord> sparkGroups;
    std::map<DualModeKnob*, juce::Colour> knobColours;
    std::vector<KnobFlash> knobFlashes;
    int scoreFlashKind = 0;
    int incorrectFlashTicks = 0;
    juce::String bannerText;
    int bannerTick = 0;
    int bannerTicksLeft = 0;
    int award4000Cooldown = 0;
    int award10000Cooldown = 0;
    int gameOverCooldown = 0;

    // The orb's audition flash.
    int orbFlashTicks = 0;
    bool orbFlashHueCycle = false;
    juce::Colour orbFlashColour { 0x00000000 };

    // The loaded score waiting for its player's name. Patch applies drop these keys from the
    // state; the editor keeps them and writes them back after each apply it causes.
    bool pendingUnlockPresent = false;
    juce::String pendingNameToken;
    int pendingScore = 0;

    // The player-name dialog while it is open; its completion deletes it.
    std::unique_ptr<juce::AlertWindow> nameDialog;

    // Inside a spark tick the high-score file waits for the tick's end.
    bool highScoreWritesDeferred = false;
    bool highScoreWritePending = false;

    // The processor's count of host state restores the editor has caught up with.
    juce::uint32 seenStateRestores = 0;


    // The display menu's hover audition: what the menu opened on, so that every result (and
    // an editor closed with the menu open) puts it back.
    juce::ValueTree auditionBackupPatch;
    int auditionReturnPage = EditorPage::main;
    bool auditionActive = false;
    juce::String auditionedFile;
    // Counts the menu's openings: a result or hover of an earlier opening does nothing.
    int displayMenuOpening = 0;
    // The preset and "Sparks On" items of the last display menu (the menu owns them).
    std::vector<juce::Component::SafePointer<QuibHoverMenuItem>> lastMenuHoverItems;

    // The save dialog while it is up (it is closed as Cancel with the editor).
    juce::Component::SafePointer<juce::AlertWindow> saveDialog;

    // The drag to the host: the last rendered file and its key, a render outstanding, a drag
    // gesture that waits for its file, and a file drag the window system runs.
    juce::File cachedDragFile;
    uint64_t cachedDragKey = 0;
    bool dragRenderInProgress = false;
    bool dragPending = false;
    bool hostDragInProgress = false;
    std::array<std::atomic<float>*, numParameters> dragKeyValues {};
    struct LeftPressWatcher : juce::MouseListener
    {
        std::function<void()> onLeftPress;
        void mouseDown (const juce::MouseEvent& e) override
        {
            if (e.mods.isLeftButtonDown() && onLeftPress)
                onLeftPress();
        }
    } dragButtonPresses;

    // The page menu is on screen (it is closed with the editor).
    bool pageMenuOpen = false;

    // Parameter values read on every tick and paint, bound once.
    struct SparkValues
    {
        std::atomic<float>* speed = nullptr;
        std::atomic<float>* lifetime = nullptr;
        std::atomic<float>* damage = nullptr;
        std::atomic<float>* amount = nullptr;
        std::atomic<float>* duality = nullptr;
    } sparkValues;
    std::array<std::atomic<float>*, EditorKnobs::count> knobFlagValues {};

    EditorBackdrop backdrop;
    KeptFills titlePillFill;   // the page title's pill, drawn over the backdrop on every frame
    juce::Rectangle<float> titlePill;

    //==============================================================================
    // Construction
    void buildKnobs();
    void addControls();
    void styleControls();
    void setUpBoxesAndButtons();
    void readEditorSettings();
    /** The copies of the game's and the editor's keys read from the state (defaults where a
        key is missing, the score clamped) and written back. */
    void readEditorCopies();
    /** The score (clamped), its shown value, the event count, the player name and the pending
        unlock keys read from the state. */
    void readScoreCopies();
    void connectCallbacks();

    // Callbacks
    void toggleDuality();
    void togglePingPong();
    void toggleDelaySync();
    void handleOrbRightClick();
    /** Every stop-all the editor posts. A stopped entering clip never reports its end, so the
        entry flash waiting for it is dropped too. */
    void requestStopAll();

    // Edition switching
    /** The output knob's alternate toggle: inside the game, off leaves only the game. */
    void handleOutputKnobToggle (bool altOn);
    /** One crossfade tick of the timer. */
    void stepEditionTransition();
    /** The timer at 16 ms in Mewlark and while a crossfade runs or settles, else 100 ms;
        restarted only when that changes its interval. */
    void followEditionInterval();
    void enterTorvexMode (bool withSound);
    void leaveTorvexMode (bool withSound, int page);
    /** Writes the editor's own keys (UI scale, voice-overs, the background latch, in Mewlark
        the Quibolt return page, and a loaded score's pending unlock keys) back to the state
        from their copies. A patch apply drops them: call it right after every apply the
        editor causes. */
    void writeEditorKeysBack();
    void setOutputKnobAltMode (bool on);
    /** The game overlay's pointer and menu-card hints off, with their state. */
    void switchOffOverlayHints();

    // The DELAY page's compact and left/right layouts
    void handleDelayStereoToggle (bool toStereo);
    /** Knobs 16/17, 20/21 and 22/23 show the same parameter: the partner follows a toggle. */
    void followDelayPairToggle (int knob, bool altOn);
    void stepDelayStereoTransition();
    void layoutDelayKnobs();
    /** The eye colour of knobs 12..23 set (on) or cleared. */
    void updateEyeColours (juce::Colour colour, bool on);

    // The MICROMOD indicators
    void updateModulationIndicators (float pulse);

    // Pages and layout
    PageRules getPageRules() const noexcept;
    /** In the standalone program, its window moved into the screen's work area. */
    void keepStandaloneWindowOnScreen();
    void updateMicromodPage();
    /** The game overlay above every control, below the About panel when that is up. */
    void keepGameOverlayInFront();
    /** The About panel above the other overlays, with the keyboard focus. */
    void keepAboutOverlayInFront();
    void layoutOrb();
    void applyMewlarkVisuals (float mix);
    void updateDelayButtons();

    // Timer
    void timerCallback() override;
    /** The knob's mode in line with its flag parameter (0 when missing); writes no parameter. */
    static void syncKnobAltMode (DualModeKnob& knob, const std::atomic<float>* flag);
    void syncKnobAltMode (int knob);
    void followEditionFromOutside (bool mewlark);
    void followGameModeFromOutside (bool gameOn);
    /** Zeroes the game's glitch frame when the game ends from outside. */
    void resetGameFrame();

    // Page menu
    static void handlePageMenuResult (juce::Component::SafePointer<QuiboltAudioProcessorEditor> editor,
                                      const std::vector<int>& pages, int result);

    // High scores (the list, its file and the About panel's lines)
    void loadHighScoresFile();
    /** Merges the player's score into the list, refreshes the About lines and writes the
        file, or, inside a spark tick, leaves the file for the tick's end. */
    void updateHighScores();
    /** The end of a spark tick: the file written once if the tick changed the list. */
    void writeDeferredHighScores();

    // The game: hits, groups, score, knob colours and flashes, the game frame.
    bool handleSparkHit (juce::Point<float> position, juce::Point<float>& velocity, int groupId);
    void handleSparkGroupFinished (int groupId);
    void addScoreEvent (int points, int kind);
    void updateScoreDisplay();
    void addKnobFlash (std::vector<DualModeKnob*> flashKnobs, int kind);
    void updateKnobHitFlashes();
    void resetKnobColours();
    void randomiseKnobColours();
    /** One game tick: the entry flash, the exit transition or the glitch frame. */
    void updateTorvexFrame();
    /** The end of the exit transition: overlays and knob colours back to rest. */
    void finishTorvexTransition();
    /** Clears the spark overlay and forgets its groups' hits. */
    void clearSparks();
    /** Forgets the hits of every spark group. */
    void clearSparkGroups();
    /** The knob's outline colour: its game colour in the game mode, else the accent. */
    juce::Colour getKnobOutlineColour (int knob) const;
    /** True when a control other than the knob itself holds this parameter's change gesture. */
    bool isGestureOpenElsewhere (const DualModeKnob& knob, const juce::String& parameterId) const;

    // Audition visuals.
    void showAuditionEffects();
    void updateOrbFlash();

    // The player name and the score unlock.
    void promptForTorvexPlayerName();
    /** The dialog's end (result 1 confirms): names the player or claims the loaded score, then
        deletes the window. pendingToken and unlock are as the dialog opened. */
    void completePlayerNamePrompt (const juce::String& pendingToken, bool unlock, int result);
    /** After a chosen Torvex preset load: the state's pending keys become the editor's. */
    void takePendingUnlockKeys();
    /** The pending keys gone from the editor and the state (a successful unlock, Init). */
    void removePendingUnlockKeys();
    /** The editor's pending keys back into the state after a patch apply dropped them. */
    void writePendingUnlockKeys();

    /** After a host state restore: the copies of the score, name, count, pending keys and
        editor keys read again from the restored state, as at construction. */
    void rereadRestoredState();

    // Paint
    BackdropState getBackdropState() const;

    // Parameter reads: the atomic value, or `fallback` when the parameter is missing.
    static float read (const std::atomic<float>* value, float fallback = 0.0f) noexcept
    {
        return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
    }
    juce::ValueTree& editorState() noexcept { return audioProcessor.getParameterState().state; }

    //==============================================================================
    // The display menu (EditorDisplayMenu.cpp)

    /** The edition of a preset command (PresetEdition). */
    int getPresetEdition() const noexcept;
    /** Installs the edition's factory presets, starts the hover audition and shows the menu. */
    void showDisplayMenu();
    /** The menu for the plan's presets in the current edition and editor settings. */
    juce::PopupMenu buildDisplayMenu (const PresetMenuPlan& plan);
    void addPresetFolder (juce::PopupMenu& parent, const PresetMenuFolder& folder, const juce::Array<juce::File>& files);
    void addHoverPresetItem (juce::PopupMenu& menu, const PresetMenuItem& item, const juce::File& file);
    void handleDisplayMenuResult (int result, const juce::Array<juce::File>& files);
    void refreshAfterPatchChange();

    // The hover audition (EditorHoverAudition.cpp)
    void beginPresetAudition();
    void auditionPresetFile (const juce::File& file);
    void restoreAuditionedPatch();
    /** The opening patch back in the processor, with the unlock keys of the opening, the
        editor's score, name and event count, and the editor's keys. Touches no component. */
    void applyAuditionBackup();

    // The save dialog (EditorSavePreset.cpp)
    struct SaveDialogCompletion;
    void showSavePresetDialog();
    void completeSavePreset (int result, const juce::String& typedName, int edition, const juce::File& presetsFolder);
    void showPresetWarning (const juce::String& title, const juce::String& text);

    // The drag of the rendered drop to the host (EditorHostDrag.cpp)
    uint64_t computeDragCacheKey() const;
    void prepareHostDrag();
    bool beginHostDrag();
    /** Hands the file to the window system's file drag. */
    bool startHostDrag (const juce::File& file);
    void handleDragRenderFinished (bool ok, const juce::String& pathOrMessage, const juce::File& file, uint64_t key);
    void handleHostDragEnded();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuiboltAudioProcessorEditor)
};
