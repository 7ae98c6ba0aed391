/*
 * Lays out and paints the About panel over a dimmed editor and fills it with text. The mode flag
 * and the score lines are its state: their setters store them and call refreshText, which rebuilds
 * the score label and, only when the wording differs from shownText, the text view. From the flag
 * and the size resized() places the children, while paint() draws the backdrop, the frame and the
 * title beneath them. The panel comes up through showOverlay and goes away by setVisible (false),
 * from the button or from Escape. While it is up, a focus listener pulls the keyboard back to it.
 */
#include "QuibAboutOverlay.h"

#include "BinaryData.h"
#include "QuibPalette.h"

namespace
{
    // The size at which one design pixel is one real pixel; the 680 by 340 panel leaves 12.5
    // pixels at each side and 7 above and below.
    constexpr double designWidth = 705.0;
    constexpr double designHeight = 354.0;

    /** The editor's scale against its design width, never below 1. */
    double scaleFor (int width)
    {
        // A width of 1410 gives 2.0, while 600 still gives 1.0: a small window keeps full-size
        // text and buttons, and resized() limits the panel to the window instead.
        return juce::jmax (1.0, (double) width / designWidth);
    }

    int scaled (double designPixels, double s)
    {
        return juce::roundToInt (designPixels * s);
    }

    // Each array entry becomes a line of its own and an empty entry a blank one. Literals that
    // follow each other without a comma are one entry, so a lost comma would run two paragraphs
    // together.
    juce::String mainText()
    {
        return juce::StringArray {
            "Build 2026-10-09",
            "",
            "Orrimund Audio",
            "Concept and design: Orrimund Audio",
            "Framework: JUCE",
            "Quibolt logo sound (Hobnix): synthesised by the project's own media generator, GPLv3 or later",
            "Mewlark meow (MewlarkMeow): synthesised by the project's own cat voice generator, GPLv3 or later",
            "Mewlark purr (MewlarkPurr): synthesised by the project's own media generator, GPLv3 or later",
            "Cat sample library and all other media: origins and licences in resources/CREDITS.md",
            "",
            "Quibolt remains compact; Mewlark expands through MAIN, GRANULAR, FILTER, DELAY, REVERB, MICROMOD and "
            "OUTPUT pages; Torvex inserts SPARKS between MICROMOD and OUTPUT.",
            "",
            "Use the navigation controls to move between pages. Mewlark retains all 10 oscillators and appends the "
            "granular Cat sample library.",
            "",
            "Pictures drawn by code by the project's own media generator; cat-head icon (CatHead): our own drawing.",
        }.joinIntoString ("\n");
    }

    const char* const gameModeParagraph =
        "Torvex Mode is Level 3: sparks, score events, colour/glitch treatment and Torvex-only presets extend "
        "Mewlark while preserving the Level-2 return state.";

    juce::String scoreBlock (const juce::StringArray& lines)
    {
        juce::String block ("TORVEX HIGH SCORES\n");
        // The number of rows is fixed however many scores exist. With a single line given, the
        // second row reads "2. ---  00000000"; lines beyond the last place are ignored.
        for (int i = 0; i < HighScores::places; ++i)
            block << (i < lines.size() ? lines[i] : juce::String (i + 1) + ". ---  00000000") << "\n";
        return block.trimEnd();
    }
}

QuibAboutOverlay::QuibAboutOverlay()
{
    setVisible (false);
    // Clicks that miss the children land on the overlay itself, so the dimmed controls behind it
    // do not react.
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);

    addAndMakeVisible (closeButton);
    addAndMakeVisible (scoresLabel);
    addAndMakeVisible (textView);
    addAndMakeVisible (picture);

    closeButton.onClick = [this] { setVisible (false); };

    scoresLabel.setJustificationType (juce::Justification::topLeft);
    scoresLabel.setColour (juce::Label::textColourId, QuibPalette::textColour);
    scoresLabel.setFont (juce::Font (17.0f, juce::Font::bold));

    textView.setMultiLine (true, true);
    textView.setReadOnly (true);
    textView.setScrollbarsShown (true);
    textView.setCaretVisible (false);
    textView.setPopupMenuEnabled (false);
    textView.setColour (juce::TextEditor::backgroundColourId, QuibPalette::black.withAlpha (0.24f));
    textView.setColour (juce::TextEditor::textColourId, QuibPalette::textColour.withAlpha (0.96f));
    textView.setColour (juce::TextEditor::outlineColourId, QuibPalette::accentColour.withAlpha (0.28f));
    textView.setColour (juce::TextEditor::focusedOutlineColourId, QuibPalette::accentColour.withAlpha (0.28f));
    textView.setFont (juce::Font (13.2f));
    textView.applyFontToAllText (juce::Font (13.2f));

    // The text view takes Escape itself once it has the focus (a click into it gives it),
    // so its own Escape closes the panel too.
    textView.onEscapeKey = [this] { setVisible (false); };

    pictureImage = juce::ImageCache::getFromMemory (BinaryData::TorvexAbout_jpg, BinaryData::TorvexAbout_jpgSize);
    picture.setImage (pictureImage, juce::RectanglePlacement (juce::RectanglePlacement::centred
                                                              | juce::RectanglePlacement::onlyReduceInSize));

    refreshText();
    // The desktop keeps a plain pointer to its listeners, so the destructor has to take this one
    // off again.
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

QuibAboutOverlay::~QuibAboutOverlay()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

// Runs for focus changes anywhere in the application. Focus on the panel's own children is left
// alone, so the text view can keep it, and so is focus in another window. The grab itself reports
// this component as focused, which the test rejects, so it does not repeat.
void QuibAboutOverlay::globalFocusChanged (juce::Component* focusedComponent)
{
    // A window that gets the keyboard focus back from a menu or another application hands it
    // to the component that had it before, after the panel took it; Escape must still reach
    // the panel.
    if (isVisible() && getPeer() != nullptr && focusedComponent != nullptr && focusedComponent != this
        && ! isParentOf (focusedComponent) && focusedComponent->getTopLevelComponent() == getTopLevelComponent())
        grabKeyboardFocus();
}

void QuibAboutOverlay::setTorvexMode (bool shouldShowTorvex)
{
    // The flag comes first because refreshText, resized and getTitle all read it: the first picks
    // the text, the second places and shows the children, and the repaint brings the new title.
    torvexMode = shouldShowTorvex;
    refreshText();
    resized();
    repaint();
}

void QuibAboutOverlay::setHighScoreLines (juce::StringArray lines)
{
    // The lines are stored in the plain mode too, where the label stays empty; switching to the
    // game mode then shows the latest ones.
    highScoreLines = std::move (lines);
    refreshText();
}

void QuibAboutOverlay::setHighScoreLines (const HighScores::DisplayLines& lines)
{
    setHighScoreLines (juce::StringArray (lines.data(), (int) lines.size()));
}

void QuibAboutOverlay::showOverlay()
{
    // A component that is not showing cannot take the focus, so this precedes the grab. The
    // explicit scroll further down is needed because refreshText returns early, without scrolling,
    // when the text is unchanged.
    setVisible (true);
    toFront (false);
    grabKeyboardFocus();
    refreshText();
    scrollTextToTop();
    resized();
    repaint();
}

void QuibAboutOverlay::refreshText()
{
    auto text = mainText();

    if (torvexMode)
    {
        text << "\n\n" << gameModeParagraph;
        // The scores go into the label and not into the text, so a new score leaves the comparison
        // with shownText equal.
        scoresLabel.setText (scoreBlock (highScoreLines), juce::dontSendNotification);
    }
    else
    {
        scoresLabel.setText ({}, juce::dontSendNotification);
    }

    // The score lines change with every point in the game; a reader scrolled down the text
    // keeps their place until the text itself changes.
    if (text == shownText)
        return;

    shownText = text;
    textView.setText (text, false);
    scrollTextToTop();
}

void QuibAboutOverlay::scrollTextToTop()
{
    textView.setCaretPosition (0);

    // The text view scrolls only as far as the caret needs, which leaves its top indent (and
    // any scrolling by the wheel while the caret stayed at 0) out of view: show the very top.
    for (auto* child : textView.getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
            viewport->setViewPosition (0, 0);
}

juce::String QuibAboutOverlay::getTitle() const
{
    return torvexMode ? "About Torvex Mode" : "Quibolt v0.1 CPU Phase 1C.2";
}

bool QuibAboutOverlay::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        setVisible (false);
        return true;
    }
    // False passes other keys on to the parent component.
    return false;
}

void QuibAboutOverlay::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const auto s = scaleFor (w);

    // At 705 by 354 the scale is 1 and the panel is 680 by 340 at (12, 7); the content then starts
    // at (30, 55) and measures 644 by 244. A smaller window cuts the panel down to leave a margin
    // of 10 and 7 pixels on each side.
    const int pw = juce::jmin (scaled (680, s), w - scaled (20, s));
    const int ph = juce::jmin (scaled (340, s), h - scaled (14, s));
    const int px = (w - pw) / 2;
    const int py = (h - ph) / 2;

    closeButton.setBounds (px + pw - scaled (88, s), py + scaled (11, s), scaled (72, s), scaled (24, s));

    const int cx = px + scaled (18, s);
    const int cy = py + scaled (48, s);
    const int cw = juce::jmax (0, pw - 2 * scaled (18, s));
    // A window smaller than the margins would make this negative; zero gives the children empty
    // bounds instead.
    const int ch = juce::jmax (0, ph - 2 * scaled (48, s));

    if (torvexMode)
    {
        const int picW = juce::jmin (cw, juce::roundToInt (0.43 * cw));
        // The gap may take no more than the picture leaves, so the text width cannot go below
        // zero. With a content width of 644 the picture column gets 277, the gap 14 and the text
        // 353.
        const int gap = juce::jmin (juce::jmax (8, cw / 45), cw - picW);
        const int textW = cw - picW - gap;
        picture.setBounds (cx + cw - picW + 4, cy + 4, juce::jmax (0, picW - 8), juce::jmax (0, ch - 8));

        // Of a content height of 244 the label takes 76 and the text view 160. With the offsets of
        // 4 the text view and the picture both end 4 pixels above the content's bottom edge.
        const int labelH = juce::jmin (ch, juce::roundToInt (0.31 * ch));
        scoresLabel.setBounds (cx, cy, textW, labelH);
        textView.setBounds (cx, cy + labelH + 4, juce::jmax (0, textW), juce::jmax (0, ch - labelH - 8));
    }
    else
    {
        scoresLabel.setBounds ({});
        picture.setBounds ({});
        textView.setBounds (cx, cy, cw, ch);
    }

    scoresLabel.setFont (juce::Font ((float) (17.0 * s), juce::Font::bold));
    const juce::Font textFont ((float) (13.2 * s));
    // setFont alone affects only text inserted later; the text already in the view needs
    // applyFontToAllText to follow the new scale.
    textView.setFont (textFont);
    textView.applyFontToAllText (textFont);

    // The constructor made both visible, so it is this call that hides them in the plain mode.
    scoresLabel.setVisible (torvexMode);
    picture.setVisible (torvexMode);
}

void QuibAboutOverlay::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const auto s = scaleFor (w);

    g.fillAll (QuibPalette::black.withAlpha (0.58f));

    // Worked out apart from resized(), so it can sit a pixel off the children at large sizes.
    const int pw = juce::jmin (juce::roundToInt (w * 680.0 / designWidth), w - 20);
    const int ph = juce::jmin (juce::roundToInt (h * 340.0 / designHeight), h - 14);
    const int px = (w - pw) / 2;
    const int py = (h - ph) / 2;
    const auto panel = juce::Rectangle<int> (px, py, pw, ph).toFloat();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff102335u), panel.getCentreX(), panel.getY(),
                                             juce::Colour (0xff07111bu), panel.getCentreX(), panel.getBottom(),
                                             false));
    g.fillRoundedRectangle (panel, 10.0f);

    g.setColour (QuibPalette::accentColour.withAlpha (0.85f));
    g.drawRoundedRectangle (panel, 10.0f, 1.5f);

    const int titleWidth = juce::jmax (0, pw - 2 * scaled (18, s));
    // The title gives up 92 design pixels on the right for the CLOSE button: at scale 1 it spans x
    // 30 to 582, and the button starts at 604.
    const juce::Rectangle<int> titleArea (px + scaled (18, s), py + scaled (12, s),
                                          titleWidth - juce::jmin (titleWidth, scaled (92, s)),
                                          juce::jmin (juce::jmax (0, ph - 2 * scaled (12, s)), scaled (30, s)));

    g.setColour (QuibPalette::textColour);
    g.setFont (juce::Font ((float) (22.0 * s), juce::Font::bold));
    // A title too long for its single line is squeezed to no less than 78% of its width before it
    // is shortened with an ellipsis.
    g.drawFittedText (getTitle(), titleArea, juce::Justification::centredLeft, 1, 0.78f);
}
