/*
 * Draws the edition name as stacked outline strokes under a gradient fill, and turns presses into
 * a callback or a sound request. The name is read from the processor on each paint and not cached,
 * so a repaint is enough to show a new one.
 */
#include "QuibLogo.h"

#include "QuibPalette.h"
#include "QuiboltAudioProcessor.h"

QuibLogo::QuibLogo (QuiboltAudioProcessor* processorToUse)
    : processor (processorToUse)
{
}

QuibLogo::~QuibLogo() = default;

juce::String QuibLogo::getEditionText() const
{
    // Tested first, so an active Torvex mode counts only while Mewlark mode is enabled.
    if (processor == nullptr || ! processor->isMewlarkModeEnabled())
        return "Quibolt";

    return processor->isTorvexModeActive() ? "Torvex" : "Mewlark";
}

void QuibLogo::mouseDown (const juce::MouseEvent& e)
{
    // The right button is tested first, so a press with both buttons held does not call onClick.
    if (e.mods.isRightButtonDown())
    {
        // The game mode plays the Mewlark purr too: it lives inside that edition.
        if (processor != nullptr)
        {
            if (processor->isMewlarkModeEnabled())
                processor->requestMewlarkLogoSound();
            else
                processor->requestBaseLogoSound();
        }
    }
    else if (e.mods.isLeftButtonDown())
    {
        if (onClick)
            onClick();
    }
}

void QuibLogo::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (juce::Font (juce::Font::getDefaultSansSerifFontName(), 43.5f, juce::Font::bold),
                          getEditionText(), 1.0f, 0.0f, w - 2.0f, h, juce::Justification::centred, 1, 0.72f);
    juce::Path text;
    glyphs.createPath (text);

    // Strokes are centred on the outline, so the 8 px one reaches 4 px beyond the letters. They
    // run from wide to narrow, and the fill comes last to cover their inner halves.
    g.setColour (QuibPalette::secondaryAccentColour.withAlpha (0.15f));
    g.strokePath (text, juce::PathStrokeType (8.0f));
    g.setColour (QuibPalette::accentColour.withAlpha (0.3f));
    g.strokePath (text, juce::PathStrokeType (4.0f));
    g.setColour (QuibPalette::textColour.withAlpha (0.92f));
    g.strokePath (text, juce::PathStrokeType (1.4f));

    g.setGradientFill (juce::ColourGradient (QuibPalette::accentColour.brighter (0.35f), 0.0f, 0.0f,
                                             QuibPalette::secondaryAccentColour.brighter (0.15f), w, h, false));
    g.fillPath (text);
}
