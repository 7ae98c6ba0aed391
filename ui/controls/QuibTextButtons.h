#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "KeptFills.h"

#include <map>

/** A text button that draws nothing at all: a click area over something its owner paints (the
    page title, whose pill the editor draws). The framework's own look would give it an outline
    and a hover and press tint even with all its colours transparent. */
class QuibInvisibleButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    void paintButton (juce::Graphics&, bool, bool) override {}
};

/** The look of the editor's text buttons: the framework's own, except that the text stays on
    one line, squeezed horizontally (down to 58 % of its width) before it is cut, where the
    framework would break it into two ("PING PONG" at 100 %). */
class QuibTextButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;
    /** The framework's own background, its shapes' edge tables kept for each button while only
        their colours change (the game's score button is drawn on every frame). */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;

    /** The button's text as drawButtonText lays it out, in the button's coordinates. */
    juce::GlyphArrangement getTextLayout (juce::TextButton&);

private:
    // By the button drawn; an entry left by a button that is gone only ever misses, since
    // what a kept fill is drawn from is compared whole.
    std::map<const juce::Button*, KeptFills> backgroundFills;
};
