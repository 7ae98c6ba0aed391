/*
 * Paints the edition's word as three translucent strokes under a gradient fill, and answers mouse
 * presses by asking the processor for a logo sound or calling onClick. A paint fetches the word,
 * tries the kept picture, and falls back to drawing straight into the context it was given. Both
 * routes draw through drawWord, which shares one set of outlines between them and rebuilds it when
 * the size, word or scale no longer match.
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
    // Mewlark mode is the gate: with it off the word stays "Quibolt", whatever isTorvexModeActive
    // would return.
    if (processor == nullptr || ! processor->isMewlarkModeEnabled())
        return "Quibolt";

    return processor->isTorvexModeActive() ? "Torvex" : "Mewlark";
}

void QuibLogo::mouseDown (const juce::MouseEvent& e)
{
    // Right is tested first, so a press with both buttons down asks for the sound and skips
    // onClick.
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
    const auto text = getEditionText();

    // At a whole-number scale the logo is a kept picture, drawn again while the word, the
    // size and the scale stay (its colours never change); at any other scale it is drawn
    // directly.
    if (keepsPicture
        && picture.paint (g, *this, getLocalBounds(), pictureText == text,
                          [&] (juce::Graphics& pg, int scale) { drawWord (pg, text, (float) scale); }))
    {
        // Stored only after the picture was painted, so the next paint compares its word with the
        // one the picture really shows.
        pictureText = text;
        return;
    }

    drawWord (g, text, g.getInternalContext().getPhysicalPixelScaleFactor());
}

void QuibLogo::drawWord (juce::Graphics& g, const juce::String& text, float scale)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    constexpr float strokeWidths[] { 8.0f, 4.0f, 1.4f };

    // What Graphics::strokePath would make on each paint, kept.
    if (outlines.width != getWidth() || outlines.height != getHeight() || outlines.text != text
        || ! juce::approximatelyEqual (outlines.physicalScale, scale))
    {
        juce::GlyphArrangement glyphs;
        // One line within a 1 px margin at the left and right; a word too wide is squeezed to no
        // less than 72% of its width.
        glyphs.addFittedText (juce::Font (juce::Font::getDefaultSansSerifFontName(), 43.5f, juce::Font::bold),
                              text, 1.0f, 0.0f, w - 2.0f, h, juce::Justification::centred, 1, 0.72f);
        // createPath appends to the path, so without this the previous word would stay underneath.
        outlines.fill.clear();
        glyphs.createPath (outlines.fill);
        for (int i = 0; i < 3; ++i)
        {
            outlines.strokes[i].clear();
            juce::PathStrokeType (strokeWidths[i]).createStrokedPath (outlines.strokes[i], outlines.fill, {}, scale);
        }
        outlines.width = getWidth();
        outlines.height = getHeight();
        outlines.text = text;
        outlines.physicalScale = scale;
    }

    // Widest and faintest first: the strokes reach 4, 2 and 0.7 px beyond the letters' edge, so
    // the glow thickens towards it. The fill comes last and covers their inner halves.
    const juce::Colour strokeColours[] { QuibPalette::secondaryAccentColour.withAlpha (0.15f),
                                         QuibPalette::accentColour.withAlpha (0.3f),
                                         QuibPalette::textColour.withAlpha (0.92f) };
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (strokeColours[i]);
        g.fillPath (outlines.strokes[i]);
    }

    g.setGradientFill (juce::ColourGradient (QuibPalette::accentColour.brighter (0.35f), 0.0f, 0.0f,
                                             QuibPalette::secondaryAccentColour.brighter (0.15f), w, h, false));
    g.fillPath (outlines.fill);
}
