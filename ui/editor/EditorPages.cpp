// Pages, layout and scale: which page shows, what it shows, and where everything sits.
#include "QuiboltAudioProcessorEditor.h"

#include "QuibPalette.h"
#include "StateKeys.h"

PageRules QuiboltAudioProcessorEditor::getPageRules() const noexcept
{
    // The game flag is passed on even in the base edition; gameOn() and the page functions combine
    // it with the edition.
    return { audioProcessor.isMewlarkModeEnabled(), torvexActive };
}

juce::String QuiboltAudioProcessorEditor::getPageName() const
{
    return getPageTitle (currentPage);
}

// Does not return early when the page stays the same, so calling it with the current page also
// refreshes everything after a change of edition, as the hover audition does after loading a
// preset.
void QuiboltAudioProcessorEditor::setPage (int page)
{
    currentPage = resolvePage (page, getPageRules());

    // A running flash or delay transition keeps its glow; otherwise the glow of the previous page
    // is cleared.
    if (! orbFlashActive && ! delayStereoTransitionActive)
        orb.setEyeGlow (juce::Colours::transparentBlack, false);

    updatePageLayout();
}

void QuiboltAudioProcessorEditor::stepPage (int direction)
{
    // Empty in the base edition, where the call then does nothing.
    if (const auto page = steppedPage (currentPage, direction, getPageRules()))
        setPage (*page);
}

void QuiboltAudioProcessorEditor::setUiScale (int percent)
{
    // Corrected before it is stored, so the saved state holds only 100, 150 or 200.
    uiScalePercent = validUiScale (percent);
    editorState().setProperty (StateKeys::uiScalePercent, uiScalePercent, nullptr);

    const auto size = getEditorSize (uiScalePercent);
    setSize (size.x, size.y);
    // Has to follow setSize(), because it measures the window at its new size.
    keepStandaloneWindowOnScreen();
}

void QuiboltAudioProcessorEditor::keepStandaloneWindowOnScreen()
{
    // A host owns the plug-in's window; the standalone program's window is ours, and grows
    // from its top-left corner with the editor.
    if (audioProcessor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    auto* window = getTopLevelComponent();
    // If the editor is its own top-level component, it has not been placed in a window yet and
    // there is nothing to move.
    auto* peer = window != nullptr && window != this ? window->getPeer() : nullptr;
    if (peer == nullptr)
        return;

    // The system's frame around the window, when it draws one, has to fit as well.
    const auto frameSize = peer->getFrameSizeIfPresent();
    // Without a known frame an empty border is used, and the window's own bounds are checked.
    const auto frame = frameSize ? *frameSize : juce::BorderSize<int>();
    const auto outer = frame.addedTo (window->getScreenBounds());
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (outer);
    if (display == nullptr)
        return;

    const auto moved = keepWindowInArea (outer, display->userArea);
    // The shift is worked out with the frame but applied to the window's own position. With a
    // 30-pixel title bar and the window at y = 10, the outer top is -20; moving that to 0 adds 20
    // and puts the window at 30.
    if (moved != outer)
        window->setTopLeftPosition (window->getPosition() + (moved.getPosition() - outer.getPosition()));
}

// Brings every control in line with the current page, edition and mixes. It reads that state and
// does not choose the page, so currentPage must already be resolved.
void QuiboltAudioProcessorEditor::updatePageLayout()
{
    const auto rules = getPageRules();
    const bool mewlark = rules.mewlark;

    // The page's knobs; every other knob hidden. Each refreshes its tooltip.
    const auto shown = getKnobsShown (currentPage, rules, delayStereoMix, micromodSource);
    for (size_t k = 0; k < knobs.size(); ++k)
    {
        knobs[k]->setVisible (shown.test (k));
        knobs[k]->updateTooltip();
    }

    const auto visible = getControlsShown (currentPage, rules, scoreboardEnabled);
    previousPageButton.setVisible (visible.pageButtons);
    nextPageButton.setVisible (visible.pageButtons);
    navLeftButton.setVisible (visible.navButtons);
    navRightButton.setVisible (visible.navButtons);
    pageLabel.setVisible (true);
    pageMenuButton.setVisible (true);

    pageLabel.setText (getPageName(), juce::dontSendNotification);
    pageLabel.setColour (juce::Label::textColourId, QuibPalette::accentColour.withAlpha (mewlark ? 0.92f : 0.97f));
    pageLabel.setFont (getPageTitleFont (mewlark));

    const auto iconColour = getPageIconColour (currentPage, rules);
    for (auto* button : { &previousPageButton, &nextPageButton, &panicButton })
        button->setIconColour (iconColour);
    dragButton.setIconColour (iconColour);

    miniDisplay.setTooltip (getMiniDisplayTooltip (rules));
    pageMenuButton.setTooltip ("Click for Navigation Menu.");

    // Called directly because a page change leaves the window's size alone, so JUCE would not call
    // it. It also measures the pill for the new title.
    resized();

    miniDisplay.setVisible (visible.miniDisplay);
    dualityButton.setVisible (visible.dualityButton);
    scoreButton.setVisible (visible.scoreButton);
    filterTypeBox.setVisible (visible.filterTypeBox);
    pingPongButton.setVisible (visible.delayButtons);
    delaySyncButton.setVisible (visible.delayButtons);
    micromodSourceBox.setVisible (visible.micromodSourceBox);

    if (currentPage == EditorPage::micromod)
        updateMicromodPage();

    updateDelayButtons();
    layoutDelayKnobs();

    // Each toFront() goes above the ones before it, so the order of these calls is the stacking
    // order: navigation, title, game overlays, score button, About. The false keeps them from
    // taking the keyboard focus.
    logo.toFront (false);
    if (mewlark)
    {
        previousPageButton.toFront (false);
        nextPageButton.toFront (false);
    }
    else
    {
        navLeftButton.toFront (false);
        navRightButton.toFront (false);
    }
    pageLabel.toFront (false);
    // Above the label, which covers the same place, so that the clicks reach the button.
    pageMenuButton.toFront (false);
    sparkOverlay.toFront (false);
    torvexOverlay.toFront (false);
    // Raised after the overlays that cover the whole window, so it stays on top of them.
    if (scoreButton.isVisible())
        scoreButton.toFront (false);
    if (aboutOverlay.isVisible())
        keepAboutOverlayInFront();
}

void QuiboltAudioProcessorEditor::keepAboutOverlayInFront()
{
    // In front with the keyboard focus. The focus is taken only when it is elsewhere: taking it
    // asks the window system, which the game frame must not do on every tick.
    aboutOverlay.toFront (false);
    // Passing true also counts focus held by a child of the overlay, which is then left alone.
    if (! aboutOverlay.hasKeyboardFocus (true))
        aboutOverlay.grabKeyboardFocus();
}

// Can be called on its own when the source changes. It hides all 24 knobs before showing four, so
// none of the previous source remain; source 2 leaves 44 to 47. On another page it only hides.
void QuiboltAudioProcessorEditor::updateMicromodPage()
{
    for (int k = EditorKnobs::firstMicromod; k <= EditorKnobs::lastMicromod; ++k)
        knobs[(size_t) k]->setVisible (false);

    if (currentPage != EditorPage::micromod)
        return;

    const int first = EditorKnobs::firstKnobOfMicromodSource (micromodSource);
    for (int k = first; k < first + 4; ++k)
        knobs[(size_t) k]->setVisible (true);
}

void QuiboltAudioProcessorEditor::resized()
{
    const bool mewlark = audioProcessor.isMewlarkModeEnabled();
    const auto layout = computeEditorLayout (getWidth(), getHeight(), mewlark, orbPositionMix);

    logo.setBounds (layout.logo);
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k]->setBounds (layout.knobs[k]);

    pageLabel.setBounds (layout.pageLabel);
    pageMenuButton.setBounds (layout.pageMenuButton);
    miniDisplay.setBounds (layout.miniDisplay);
    filterTypeBox.setBounds (layout.filterTypeBox);
    micromodSourceBox.setBounds (layout.micromodSourceBox);
    delaySyncButton.setBounds (layout.delaySyncButton);
    pingPongButton.setBounds (layout.pingPongButton);
    dualityButton.setBounds (layout.dualityButton);

    // The orb has its own method so that it can follow a changing orbPositionMix without a full
    // layout.
    layoutOrb();

    panicButton.setBounds (layout.panicButton);
    dragButton.setBounds (layout.dragButton);
    previousPageButton.setBounds (layout.previousPageButton);
    nextPageButton.setBounds (layout.nextPageButton);
    navLeftButton.setBounds (layout.navLeftButton);
    navRightButton.setBounds (layout.navRightButton);
    scoreButton.setBounds (layout.scoreButton);

    sparkOverlay.setBounds (layout.overlays);
    torvexOverlay.setBounds (layout.overlays);
    aboutOverlay.setBounds (layout.overlays);

    logo.toFront (false);
    for (auto* button : { &previousPageButton, &nextPageButton, &navLeftButton, &navRightButton })
        button->toFront (false);

    // Centred on the label, so it must come after the label's bounds are set.
    titlePill = getTitlePillBounds (getPageName(), mewlark, pageLabel.getBounds());
}

void QuiboltAudioProcessorEditor::layoutOrb()
{
    orb.setBounds (getOrbBounds (getWidth(), getHeight(), orbPositionMix));
}

void QuiboltAudioProcessorEditor::applyMewlarkVisuals (float mix)
{
    for (auto& knob : knobs)
        knob->setMewlarkMix (mix);

    // The MAIN and OUTPUT knobs rest at 77 % in the base edition and brighten under the mouse.
    const float c = juce::jlimit (0.0f, 1.0f, mix);
    // The two values are the opacity at rest and under the mouse. Both reach 1 in Mewlark, where
    // the hover effect disappears; halfway they are 0.885 and 0.985.
    for (int k : { 0, 1, 2, 3, 32, 33, 34, 35 })
        knobs[(size_t) k]->setHoverOpacity (0.77f + 0.23f * c, 0.97f + 0.03f * c);
}

void QuiboltAudioProcessorEditor::updateDelayButtons()
{
    const auto& raw = audioProcessor.getRawParameterValues();
    // The parameter is read as a float, so 0.5 and above counts as on.
    const bool pingPong = read (raw.delayPingPong) >= 0.5f;
    const bool synced = read (raw.delaySync) >= 0.5f;

    const auto show = [] (juce::TextButton& button, bool on, const char* onText, const char* offText)
    {
        // Sent without notification, since the button only mirrors the parameter here and must not
        // act as if it had been clicked.
        button.setToggleState (on, juce::dontSendNotification);
        const juce::String text (on ? onText : offText);
        if (button.getButtonText() != text)
            button.setButtonText (text);
    };
    show (pingPongButton, pingPong, "PING ON", "PING PONG");
    show (delaySyncButton, synced, "SYNC", "FREE");
}
