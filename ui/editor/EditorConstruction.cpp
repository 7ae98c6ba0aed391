// The editor's construction: its members, the knob table, the saved editor settings, the
// styling and tooltips, and the callbacks of its controls.
#include "QuiboltAudioProcessorEditor.h"

#include "BinaryData.h"
#include "ChoiceLists.h"
#include "EditorFrame.h"
#include "HighScores.h"
#include "ParameterLayoutTable.h"
#include "Patches.h"
#include "QuibPalette.h"
#include "StateKeys.h"

namespace
{
    // BinaryData declares its sizes as int; this casts them to size_t so that the constructor's
    // initialiser list can build each button's icon in one expression.
    std::unique_ptr<juce::Drawable> icon (const char* data, int size)
    {
        return createIconDrawable (data, (size_t) size);
    }

    // Runs in the constructor's initialiser list, so the knobs exist before the constructor's body
    // uses them. Slot k of the array is row k of the table, and the bare knob numbers elsewhere in
    // the editor (12, 14, 16 to 23 and so on) are those row numbers: moving a row in the table
    // means changing them too.
    std::array<std::unique_ptr<DualModeKnob>, EditorKnobs::count> makeKnobs (QuiboltAudioProcessor& processor)
    {
        std::array<std::unique_ptr<DualModeKnob>, EditorKnobs::count> made;
        for (size_t k = 0; k < made.size(); ++k)
        {
            const auto& row = EditorKnobs::table()[k];
            made[k] = std::make_unique<DualModeKnob> (processor, row.mainId, row.mainLabel, row.altId, row.altLabel, row.flagId);
        }
        return made;
    }

    void styleTextButton (juce::TextButton& button)
    {
        button.setColour (juce::TextButton::buttonColourId, QuibPalette::panelColour.withAlpha (0.92f));
        button.setColour (juce::TextButton::buttonOnColourId, QuibPalette::accentColour.withAlpha (0.35f));
        button.setColour (juce::TextButton::textColourOffId, QuibPalette::textColour);
        button.setColour (juce::TextButton::textColourOnId, QuibPalette::accentColour);
    }

    void styleComboBox (juce::ComboBox& box)
    {
        box.setColour (juce::ComboBox::backgroundColourId, QuibPalette::panelColour.withAlpha (0.92f));
        box.setColour (juce::ComboBox::textColourId, QuibPalette::textColour);
        box.setColour (juce::ComboBox::outlineColourId, QuibPalette::accentColour.withAlpha (0.7f));
        box.setColour (juce::ComboBox::arrowColourId, QuibPalette::accentColour);
    }

    // A popup menu takes its colours from a look-and-feel, so they are set there and not on the
    // menus. Calling this on two look-and-feel objects gives two menu styles that share one
    // background.
    void styleMenu (juce::LookAndFeel& lnf, juce::Colour text, juce::Colour highlightBackground, juce::Colour highlightText)
    {
        lnf.setColour (juce::PopupMenu::backgroundColourId, QuibPalette::black.withAlpha (0.78f));
        lnf.setColour (juce::PopupMenu::textColourId, text);
        lnf.setColour (juce::PopupMenu::highlightedBackgroundColourId, highlightBackground);
        lnf.setColour (juce::PopupMenu::highlightedTextColourId, highlightText);
    }
}

// Recolours an icon to the accent colour by exact match: parts filled or stroked in one of the two
// dark colours below change, and parts in another colour keep it. An icon drawn in a new shade
// needs its own replaceColour line.
std::unique_ptr<juce::Drawable> createIconDrawable (const void* data, size_t numBytes)
{
    auto drawable = juce::Drawable::createFromImageData (data, numBytes);
    // Data that cannot be read as an image gives a null drawable, which is returned as it is, so a
    // caller must be ready for null.
    if (drawable != nullptr)
    {
        drawable->replaceColour (juce::Colour (0xff000000), QuibPalette::accentColour);
        drawable->replaceColour (juce::Colour (0xff292d32), QuibPalette::accentColour);
    }
    return drawable;
}

//==============================================================================
QuiboltAudioProcessorEditor::QuiboltAudioProcessorEditor (QuiboltAudioProcessor& p)
    : AudioProcessorEditor (p),
      audioProcessor (p),
      knobs (makeKnobs (p)),
      logo (&p),
      orb (p),
      miniDisplay (p),
      panicButton (icon (BinaryData::NoDrop_svg, BinaryData::NoDrop_svgSize)),
      dragButton (icon (BinaryData::ExportDrag_svg, BinaryData::ExportDrag_svgSize)),
      previousPageButton (icon (BinaryData::Paw_svg, BinaryData::Paw_svgSize)),
      nextPageButton (icon (BinaryData::Paw_svg, BinaryData::Paw_svgSize)),
      navLeftButton (icon (BinaryData::NavLeft_svg, BinaryData::NavLeft_svgSize)),
      navRightButton (icon (BinaryData::NavRight_svg, BinaryData::NavRight_svgSize))
{
    auto& parameters = audioProcessor.getParameterState();
    // These are pointers to the live parameter values, looked up once so that later reads need no
    // search by ID. The list fills sparkValues by position, so its order must match the order of
    // the fields.
    sparkValues = { parameters.getRawParameterValue (ParamIDs::torvexSparkSpeed),
                    parameters.getRawParameterValue (ParamIDs::torvexSparkLifetime),
                    parameters.getRawParameterValue (ParamIDs::torvexSparkDamage),
                    parameters.getRawParameterValue (ParamIDs::torvexSparkAmount),
                    parameters.getRawParameterValue (ParamIDs::torvexSparkDuality) };
    // Copies a value pointer for each knob that has a flag parameter. The test reads the first
    // character of flagId, so a row without a flag must hold an empty string, not a null pointer;
    // its slot in knobFlagValues is left untouched.
    for (size_t k = 0; k < knobs.size(); ++k)
        if (const auto* flag = EditorKnobs::table()[k].flagId; *flag != 0)
            knobFlagValues[k] = parameters.getRawParameterValue (flag);
    // Slot i belongs to parameterDefinitions[i], so the table must be at least as long as
    // dragKeyValues, and whatever reads these values must use the same order.
    for (size_t i = 0; i < dragKeyValues.size(); ++i)
        dragKeyValues[i] = parameters.getRawParameterValue (parameterDefinitions[i].id);

    tooltipWindow.setOpaque (false);

    baseBackground = juce::ImageCache::getFromMemory (BinaryData::QuibBackground_png, BinaryData::QuibBackground_pngSize);
    mewlarkBackground = juce::ImageCache::getFromMemory (BinaryData::MewlarkBackground_png, BinaryData::MewlarkBackground_pngSize);
    torvexBackground = juce::ImageCache::getFromMemory (BinaryData::TorvexMaxBackground_png, BinaryData::TorvexMaxBackground_pngSize);
    backdrop.setImages (baseBackground, mewlarkBackground, torvexBackground);

    const bool mewlark = audioProcessor.isMewlarkModeEnabled();
    // The mix starts at its own target, 1 for Mewlark and 0 otherwise, so an editor opened in
    // Mewlark begins at the end of the crossfade and does not play it.
    orbPositionMix = editionCrossfadeTarget = mewlark ? 1.0f : 0.0f;

    // Must come before the steps below: it sets torvexActive, which the orb and the knob colours
    // depend on, and uiScalePercent, which setUiScale takes near the end.
    readEditorSettings();
    orb.setTorvexMode (torvexActive);

    // The order matters for the score button: styleControls gives it the common button colours,
    // and setUpBoxesAndButtons then replaces three of them.
    addControls();
    styleControls();
    setUpBoxesAndButtons();

    loadHighScoresFile();
    updateHighScores();
    updateScoreDisplay();

    connectCallbacks();

    currentPage = EditorPage::main;

    const auto* stereoMode = parameters.getRawParameterValue (ParamIDs::delayStereoMode);
    // Mix and state start equal, so no stereo transition is pending on opening. A stored 1.0 gives
    // 1 for both; a missing parameter counts as off and gives 0.
    delayStereoMix = delayStereoState = stereoMode != nullptr && stereoMode->load() >= 0.5f ? 1.0f : 0.0f;
    knobs[14]->setAltMode (stereoMode != nullptr && stereoMode->load() > 0.5f, false);

    knobMewlarkMix = mewlark ? 1.0f : 0.0f;
    applyMewlarkVisuals (knobMewlarkMix);

    if (torvexActive)
        randomiseKnobColours();

    updateDelayButtons();
    updatePageLayout();
    layoutDelayKnobs();
    logo.toFront (false);

    setOpaque (true);
    // The component takes ownership of the EditorFrame and deletes it, so nothing else may keep or
    // delete this pointer.
    setCachedComponentImage (new EditorFrame (*this));
    setUiScale (uiScalePercent);
    setResizable (false, false);

    // Restores counted up to this point are taken as seen, so a count that has moved on from this
    // value means the state was restored while the editor was open.
    seenStateRestores = audioProcessor.getStateRestoreCount();
    // Started last, when everything a tick could touch has been built. The rate follows the
    // edition the editor opens in.
    startTimer (mewlark ? EditorTimerInterval::fast : EditorTimerInterval::slow);
}

QuiboltAudioProcessorEditor::~QuiboltAudioProcessorEditor()
{
    // The name dialog closes with the editor, as Cancel; its completion, which runs later
    // from the message loop, then finds no editor and does nothing.
    if (nameDialog != nullptr)
    {
        nameDialog->exitModalState (0);
        nameDialog.reset();
    }

    // The button holds a plain pointer to this listener, so it is taken off while both still
    // exist; the order in which the members are destroyed then does not matter.
    dragButton.removeMouseListener (&dragButtonPresses);

    // Nothing the game scored stays unwritten.
    writeDeferredHighScores();

    // Closed with the display menu open: the hovered preset gives way to the sound the menu
    // opened on. The components are going, so nothing here touches one.
    const bool displayMenuOpen = auditionActive;
    if (auditionActive)
    {
        // The stop comes before the patch is put back, so the auditioned sound is told to end
        // before its settings change under it. With no file auditioned, no stop is requested here.
        if (auditionedFile.isNotEmpty())
            requestStopAll();
        // An invalid tree means that no backup was taken, and the current patch then stays.
        if (auditionBackupPatch.isValid())
            applyAuditionBackup();
        // displayMenuOpen took its copy before this reset, so the check at the end of the
        // destructor still knows that the menu was open.
        auditionActive = false;
    }

    // An open save dialog ends as Cancel and goes with the editor.
    if (auto* dialog = saveDialog.getComponent())
    {
        dialog->exitModalState (0);
        delete dialog;
    }

    // A menu of this editor's would stay on screen after it, pointing at nothing.
    if (pageMenuOpen || displayMenuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}

//==============================================================================
void QuiboltAudioProcessorEditor::readEditorSettings()
{
    // Each setting is read with a fallback and the resolved value is written back at the end, so
    // after this call the state holds what the editor uses, even where a key was missing or no
    // longer fits the edition.
    auto& state = editorState();
    const auto readBool = [&state] (const char* key, bool fallback) { return (bool) state.getProperty (key, fallback); };
    const auto readInt = [&state] (const char* key, int fallback) { return (int) state.getProperty (key, fallback); };

    sparksEnabled = readBool (StateKeys::sparksOn, true);
    readEditorCopies();

    // Torvex Mode exists only inside Mewlark. A saved true with Mewlark off becomes false here,
    // and the write below stores that false.
    torvexActive = audioProcessor.isMewlarkModeEnabled() && readBool (StateKeys::torvexMode, false);

    if (torvexActive)
    {
        // Outside text: parsePatchXml refuses anything that is not a plain patch.
        const auto returnXml = state.getProperty (StateKeys::torvexReturnPatchXml, juce::String()).toString();
        // With no saved XML, torvexReturnPatch keeps the value it had.
        if (returnXml.isNotEmpty())
            torvexReturnPatch = parsePatchXml (returnXml);
        // The saved number may be anything, so it is held to a valid page index: -3 becomes 0, and
        // a number past the end becomes EditorPage::count - 1.
        torvexReturnPageValue = juce::jlimit (0, EditorPage::count - 1, readInt (StateKeys::torvexReturnPage, 0));
        torvexReturnSparksValue = readBool (StateKeys::torvexReturnSparksOn, true);
    }

    // The null undo manager keeps these writes out of the undo history, so Undo steps through
    // patch edits and not through editor settings.
    state.setProperty (StateKeys::sparksOn, sparksEnabled, nullptr);
    state.setProperty (StateKeys::torvexMode, torvexActive, nullptr);
}

// The part of the settings that can be read again while the editor is open: readEditorSettings
// calls it on construction and rereadRestoredState after a restore. sparksEnabled and torvexActive
// are left to readEditorSettings, so a reread does not change them.
void QuiboltAudioProcessorEditor::readEditorCopies()
{
    auto& state = editorState();
    const auto readBool = [&state] (const char* key, bool fallback) { return (bool) state.getProperty (key, fallback); };
    const auto readInt = [&state] (const char* key, int fallback) { return (int) state.getProperty (key, fallback); };

    voiceoversEnabled = readBool (StateKeys::torvexVoiceoversOn, true);
    scoreboardEnabled = readBool (StateKeys::torvexScoreboardOn, true);
    readScoreCopies();
    altBackgroundLatched = readBool (StateKeys::torvexAltBackgroundLatched, false);

    // The copy of the Quibolt return page, which the editor writes back after its patch applies.
    if (audioProcessor.isMewlarkModeEnabled())
        mewlarkReturnPageValue = juce::jlimit (0, EditorPage::count - 1, readInt (StateKeys::mewlarkReturnPage, 0));

    // A missing key reads as 100, and the result goes through validUiScale before it is kept, so
    // the value written back below has been checked.
    uiScalePercent = validUiScale (readInt (StateKeys::uiScalePercent, 100));

    state.setProperty (StateKeys::uiScalePercent, uiScalePercent, nullptr);
    state.setProperty (StateKeys::torvexVoiceoversOn, voiceoversEnabled, nullptr);
    state.setProperty (StateKeys::torvexScoreboardOn, scoreboardEnabled, nullptr);
    // The score, the event count and the player name were filled by readScoreCopies above. Writing
    // them before that call would replace the saved values with the old members.
    state.setProperty (StateKeys::torvexCurrentScore, torvexScore, nullptr);
    state.setProperty (StateKeys::torvexHighScoreEventCount, highScoreEventCount, nullptr);
    state.setProperty (StateKeys::torvexPlayerName, playerName, nullptr);
    state.setProperty (StateKeys::torvexAltBackgroundLatched, altBackgroundLatched, nullptr);
}

// Copies the score data from the state into the members and does not write the members back. It
// also runs after a preset loads in Torvex Mode, to take over that preset's score.
void QuiboltAudioProcessorEditor::readScoreCopies()
{
    const auto& state = editorState();
    // Held to 0 up to HighScores::maxScore, as the state may carry any number: -50 becomes 0.
    torvexScore = juce::jlimit (0, HighScores::maxScore, (int) state.getProperty (StateKeys::torvexCurrentScore, 0));
    // The shown figure is set along with the real one, so a score that was just read appears at
    // once with no difference left to catch up.
    displayedScore = torvexScore;
    highScoreEventCount = juce::jmax (0, (int) state.getProperty (StateKeys::torvexHighScoreEventCount, 0));
    playerName = state.getProperty (StateKeys::torvexPlayerName, juce::String()).toString();
    takePendingUnlockKeys();
}

void QuiboltAudioProcessorEditor::rereadRestoredState()
{
    // Kept before the reread, which overwrites uiScalePercent. With 100 on screen and 150
    // restored, setUiScale (150) runs; with the same scale the window is left alone.
    const int shownScale = uiScalePercent;
    readEditorCopies();

    if (uiScalePercent != shownScale)
        setUiScale (uiScalePercent);

    // The list is loaded again before the two updates, so that they work from the file's current
    // content and from the score just read.
    loadHighScoresFile();
    updateHighScores();
    updateScoreDisplay();
}

// Later children lie in front of earlier ones, so the order here is the stacking order: knobs at
// the back, then the other controls, the two overlays, and the about overlay on top. The
// constructor later lifts the logo above them.
void QuiboltAudioProcessorEditor::addControls()
{
    for (auto& knob : knobs)
        addAndMakeVisible (*knob);

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &logo, &orb, &miniDisplay, &panicButton, &dragButton, &previousPageButton, &nextPageButton,
             &navLeftButton, &navRightButton, &pageLabel, &pageMenuButton, &filterTypeBox, &micromodSourceBox,
             &pingPongButton, &delaySyncButton, &dualityButton, &scoreButton, &sparkOverlay, &torvexOverlay })
        addAndMakeVisible (c);

    // The loop above made it visible with the rest, so it is hidden again here. The about overlay
    // needs no such line, as addChildComponent leaves it hidden.
    torvexOverlay.setVisible (false);
    addChildComponent (aboutOverlay);
}

void QuiboltAudioProcessorEditor::styleControls()
{
    pageLabel.setColour (juce::Label::textColourId, QuibPalette::accentColour.withAlpha (0.97f));
    pageLabel.setJustificationType (juce::Justification::centred);
    pageLabel.setFont (getPageTitleFont (false));
    // The title takes no mouse clicks, so they reach the component that shares its place.
    pageLabel.setInterceptsMouseClicks (false, false);

    // The menu button is a see-through click area: with clear colours and no text it draws no
    // label or fill of its own, yet still takes clicks and shows its tooltip.
    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId, juce::TextButton::textColourOffId })
        pageMenuButton.setColour (id, juce::Colour (0x00000000));
    pageMenuButton.setButtonText ({});
    pageMenuButton.setTooltip ("Click for Navigation Menu.");

    const auto accent = QuibPalette::accentColour;
    styleMenu (menuLookAndFeel, QuibPalette::textColour.withAlpha (0.96f), accent.withAlpha (0.22f), accent.brighter (0.35f));
    styleMenu (compactMenuLookAndFeel, accent.withAlpha (0.97f), accent.withAlpha (0.16f), accent.withAlpha (0.97f));

    // The two lists show only in Mewlark, whose menus take the larger look.
    for (auto* box : { &filterTypeBox, &micromodSourceBox })
    {
        styleComboBox (*box);
        // setLookAndFeel does not take ownership, so the look-and-feel must stay alive for as long
        // as a control uses it. The same holds for the buttons below.
        box->setLookAndFeel (&menuLookAndFeel);
    }

    for (auto* button : { &pingPongButton, &delaySyncButton, &dualityButton, &scoreButton })
    {
        styleTextButton (*button);
        button->setLookAndFeel (&textButtonLookAndFeel);
    }
}

void QuiboltAudioProcessorEditor::setUpBoxesAndButtons()
{
    // The filter type: its names as items 1..8, bound to the parameter.
    filterTypeBox.addItemList (getFilterTypeChoices(), 1);
    // The attachment selects the item for the current value as soon as it is made, so the list has
    // to be filled first. Without the parameter the box stays unbound.
    if (audioProcessor.getParameterState().getParameter (ParamIDs::filterType) != nullptr)
        filterTypeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
            audioProcessor.getParameterState(), ParamIDs::filterType, filterTypeBox);
    filterTypeBox.setTooltip ("Filter type: LP12, BP12, HP12, LP24, BP24, HP24, Comb or Vowel.");

    micromodSourceBox.addItemList ({ "LFO 1", "LFO 2", "LFO 3", "LFO 4", "ENV", "STEP" }, 1);
    // Selected before onChange is set and without a notification, so updateMicromodPage does not
    // run in the middle of construction.
    micromodSourceBox.setSelectedId (1, juce::dontSendNotification);
    micromodSourceBox.setTooltip ("MICROMOD source editor: LFO 1-4, ENV or STEP.");
    micromodSourceBox.onChange = [this]
    {
        // Item IDs start at 1 and sources at 0, so LFO 3 with ID 3 gives source 2. If nothing is
        // selected the ID is 0, and the resulting -1 is raised to 0.
        micromodSource = juce::jlimit (0, EditorKnobs::micromodSources - 1, micromodSourceBox.getSelectedId() - 1);
        updateMicromodPage();
    };

    pingPongButton.setTooltip ("Ping Pong: alternates delay repeats between left and right channels.");
    delaySyncButton.setTooltip ("SYNC/FREE: choose host-tempo note divisions or free delay time.");
    dualityButton.setTooltip ("Duality Mode: biases Torvex spark emission toward the eye on the same side as the mouse cursor.");
    scoreButton.setTooltip ("Torvex score. Click to attach a player name to the current score.");
    // These colours replace the ones styleControls gave this button, so this has to run after it.
    scoreButton.setColour (juce::TextButton::buttonColourId, QuibPalette::black.withAlpha (0.72f));
    scoreButton.setColour (juce::TextButton::buttonOnColourId, QuibPalette::black.withAlpha (0.82f));
    scoreButton.setColour (juce::TextButton::textColourOffId, QuibPalette::textColour);
    scoreButton.onClick = [this] { promptForTorvexPlayerName(); };
}

void QuiboltAudioProcessorEditor::connectCallbacks()
{
    dualityButton.onClick = [this] { toggleDuality(); };
    pingPongButton.onClick = [this] { togglePingPong(); };
    delaySyncButton.onClick = [this] { toggleDelaySync(); };

    logo.setTooltip ("Click for navigation.");
    panicButton.setTooltip ("Panic / No Drop: smoothly stops the current drop and clears Delay/Reverb tails.");
    dragButton.setTooltip ("Drag the current drop directly to the DAW as a rendered 24-bit WAV.");
    previousPageButton.setTooltip ("Previous Mewlark page. Right-click: Undo.");
    nextPageButton.setTooltip ("Next Mewlark page. Right-click: Redo.");
    navLeftButton.setTooltip ("Quibolt page navigation. Left-click cycles MAIN/OUTPUT; right-click: Undo.");
    navRightButton.setTooltip ("Quibolt page navigation. Left-click cycles MAIN/OUTPUT; right-click: Redo.");

    pageMenuButton.onClick = [this] { showPageNavigationMenu(); };

    // A page other than MAIN leads back to MAIN, and MAIN leads to OUTPUT. The logo and both
    // navigation arrows share this action, so left and right do the same on a left click.
    const auto mainOrOutput = [this] { setPage (currentPage == EditorPage::main ? EditorPage::output : EditorPage::main); };
    const auto undo = [this] { audioProcessor.undoPatchEdit(); };
    const auto redo = [this] { audioProcessor.redoPatchEdit(); };

    logo.onClick = mainOrOutput;
    previousPageButton.onClick = [this] { stepPage (-1); };
    nextPageButton.onClick = [this] { stepPage (1); };
    previousPageButton.onRightClick = undo;
    nextPageButton.onRightClick = redo;
    navLeftButton.onClick = mainOrOutput;
    navRightButton.onClick = mainOrOutput;
    navLeftButton.onRightClick = undo;
    navRightButton.onRightClick = redo;

    auto& outputKnob = *knobs[EditorKnobs::output];
    outputKnob.setOnAltModeChanged ([this] (bool altOn) { handleOutputKnobToggle (altOn); });
    outputKnob.setAltMode (audioProcessor.isMewlarkModeEnabled(), false);

    knobs[14]->setOnAltModeChanged ([this] (bool altOn) { handleDelayStereoToggle (altOn); });
    // Switching either knob to its alt side turns the delay's stereo mode off, with the same
    // handler that knob 14 uses. Switching it back does nothing here.
    for (int k : { 18, 19 })
        knobs[(size_t) k]->setOnAltModeChanged ([this] (bool altOn)
        {
            if (altOn)
                handleDelayStereoToggle (false);
        });
    // k is captured by value because the loop variable is gone when the callback runs, and
    // followDelayPairToggle needs to know which knob was switched.
    for (int k : { 16, 17, 20, 21, 22, 23 })
        knobs[(size_t) k]->setOnAltModeChanged ([this, k] (bool altOn) { followDelayPairToggle (k, altOn); });

    panicButton.onClick = [this] { requestStopAll(); };

    orb.onHoverChanged = [this] (bool over)
    {
        // A tip already on screen is taken away at once. The next one waits 2 seconds over the orb
        // and 1 second elsewhere, so tips interrupt play on the orb less.
        tooltipWindow.hideTip();
        tooltipDelayMs = over ? 2000 : 1000;
        tooltipWindow.setMillisecondsBeforeTipAppears (tooltipDelayMs);
    };
    orb.onClick = [this] { showAuditionEffects(); };
    orb.onRightClick = [this] { handleOrbRightClick(); };

    // A tick in which many sparks strike scores every hit, but writes the high-score file
    // once, at its end, with the list as the last hit left it.
    sparkOverlay.onSparkHit = [this] (juce::Point<float> position, juce::Point<float>& velocity, int groupId)
    {
        highScoreWritesDeferred = true;
        return handleSparkHit (position, velocity, groupId);
    };
    sparkOverlay.onGroupFinished = [this] (int groupId)
    {
        // Set here as well as on a hit, so a tick in which a group finishes without a hit also
        // leaves its file write to onTickFinished.
        highScoreWritesDeferred = true;
        handleSparkGroupFinished (groupId);
    };
    sparkOverlay.onTickFinished = [this] { writeDeferredHighScores(); };

    miniDisplay.onRightClick = [this] { showDisplayMenu(); };

    dragButton.onPrepareDrag = [this] { prepareHostDrag(); };
    // The end of a file drag can fail to arrive (on Linux it waits for the target's answer):
    // a new press on the button starts afresh.
    dragButtonPresses.onLeftPress = [this] { hostDragInProgress = false; };
    // The listener sees the presses in addition to the button's own handling, so the drag
    // callbacks still work. The destructor removes it.
    dragButton.addMouseListener (&dragButtonPresses, false);
    dragButton.onBeginDrag = [this]
    {
        dragPending = true;
        beginHostDrag();
    };
}

//==============================================================================
void QuiboltAudioProcessorEditor::requestStopAll()
{
    audioProcessor.requestStopAll();
    // A stop also cancels a Torvex entry sound that is still waiting, which could otherwise start
    // after the sound was stopped.
    torvexEntrySoundPending = false;
    torvexEntrySoundSequence = 0;
}

void QuiboltAudioProcessorEditor::toggleDuality()
{
    // This is the state before the click, so everything below uses its opposite: a value of 1.0
    // writes 0.0 and switches the button off.
    const bool on = read (sparkValues.duality) >= 0.5f;
    setParameterById (audioProcessor, ParamIDs::torvexSparkDuality, on ? 0.0f : 1.0f);
    dualityButton.setToggleState (! on, juce::dontSendNotification);

    // Switching the duality on always turns the sparks on; switching it off leaves them.
    if (! on && ! sparksEnabled)
    {
        // The member and its saved key change together, so a reopened editor finds the sparks on
        // as well.
        sparksEnabled = true;
        editorState().setProperty (StateKeys::sparksOn, true, nullptr);
    }
}

void QuiboltAudioProcessorEditor::togglePingPong()
{
    const bool on = read (audioProcessor.getRawParameterValues().delayPingPong) >= 0.5f;
    setParameterById (audioProcessor, ParamIDs::delayPingPong, on ? 0.0f : 1.0f);
    updateDelayButtons();
}

void QuiboltAudioProcessorEditor::toggleDelaySync()
{
    // One number drives both parameters and the three knobs, which keeps them in step. From free
    // running, 0 gives 1: both parameters become 1 and knobs 12, 16 and 17 turn to their alt side.
    // The next click sets them all back.
    const float synced = read (audioProcessor.getRawParameterValues().delaySync) < 0.5f ? 1.0f : 0.0f;
    setParameterById (audioProcessor, ParamIDs::delaySync, synced);
    setParameterById (audioProcessor, ParamIDs::delayTimeStereoAlt, synced);

    for (int k : { 12, 16, 17 })
        knobs[(size_t) k]->setAltMode (synced > 0.5f, false);

    updateDelayButtons();
}

// Outside Torvex Mode a right click just stops the sound. Inside it, the patch is randomised first
// and the controls follow, so the preview note requested near the end plays the new patch.
void QuiboltAudioProcessorEditor::handleOrbRightClick()
{
    if (! torvexActive)
    {
        requestStopAll();
        return;
    }

    orb.stopFlash();
    audioProcessor.randomiseTorvexPatch();
    randomiseKnobColours();
    updateDelayButtons();
    setPage (EditorPage::main);
    audioProcessor.requestPreviewNote();
    showAuditionEffects();
}

void QuiboltAudioProcessorEditor::showAboutOverlay()
{
    // The list and the mode are brought up to date before the overlay appears, so it opens with
    // current content.
    updateHighScores();
    aboutOverlay.setTorvexMode (torvexActive);
    aboutOverlay.showOverlay();
}
