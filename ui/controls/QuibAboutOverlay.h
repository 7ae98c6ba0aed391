#pragma once

#include "HighScores.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The About panel: covers the whole editor, dims it, and shows a rounded panel with a title,
    a CLOSE button and a scrollable, read-only text (build line, credits and the editions). In
    the game mode it also shows the game's picture, a paragraph about the game and the three
    best scores, which the editor hands it ready formatted.

    Hidden at construction; showOverlay brings it up in front with the keyboard focus, which it
    keeps within its window while it is up, and CLOSE or Escape hides it. The editor keeps it as a child covering its whole area. */
class QuibAboutOverlay : public juce::Component,
                         private juce::FocusChangeListener
{
public:
    QuibAboutOverlay();
    ~QuibAboutOverlay() override;

    /** Switches between the plain and the game-mode panel; rebuilds the text and the layout. */
    void setTorvexMode (bool shouldShowTorvex);

    /** The score lines of the game-mode block, shown as given; the first three are used and
        missing places show a placeholder. */
    void setHighScoreLines (juce::StringArray lines);
    void setHighScoreLines (const HighScores::DisplayLines& lines);

    /** Shows the panel in front of its siblings with the keyboard focus, the text scrolled to
        its first line. */
    void showOverlay();

    /** Rebuilds the score block, and the text view's text when it differs from the one shown
        (which then shows from its first line); the same text keeps its scroll position. */
    void refreshText();

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    //==============================================================================
    bool isTorvexMode() const noexcept { return torvexMode; }

    /** The title for the current mode. */
    juce::String getTitle() const;

private:
    /** While the panel is up, focus that lands elsewhere in its window comes back to it. */
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void scrollTextToTop();

    juce::TextButton closeButton { "CLOSE" };
    juce::Label scoresLabel { {}, {} };
    juce::TextEditor textView;
    juce::ImageComponent picture;
    juce::Image pictureImage;
    juce::StringArray highScoreLines;
    juce::String shownText; // what textView holds
    bool torvexMode = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibAboutOverlay)
};
