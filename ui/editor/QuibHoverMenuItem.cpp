#include "QuibHoverMenuItem.h"

#include "QuibPalette.h"

// Passing true lets the menu trigger the item on a click by itself, so no mouse-up handling is
// needed here.
QuibHoverMenuItem::QuibHoverMenuItem (juce::String itemText, std::function<void()> hover, bool isTicked,
                                      juce::String tooltip)
    : juce::PopupMenu::CustomComponent (true),
      text (std::move (itemText)),
      onHover (std::move (hover)),
      ticked (isTicked)
{
    setTooltip (tooltip);
}

QuibHoverMenuItem::~QuibHoverMenuItem() = default;

void QuibHoverMenuItem::mouseEnter (const juce::MouseEvent&)
{
    // Calling an empty std::function would throw, so an item may come without a callback.
    if (onHover)
        onHover();
    repaint();
}

void QuibHoverMenuItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    // 10 characters give 124, raised to 150; 20 give 204; 40 give 364, cut to 310.
    idealWidth = juce::jlimit (150, 310, 8 * text.length() + 44);
    idealHeight = 25;
}

void QuibHoverMenuItem::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const bool highlighted = isItemHighlighted();

    if (highlighted)
    {
        g.setColour (QuibPalette::accentColour.withAlpha ((juce::uint8) 46));
        g.fillRoundedRectangle (juce::Rectangle<int> (2, 1, juce::jmax (w - 4, 0), juce::jmax (h - 2, 0)).toFloat(), 4.0f);
    }

    g.setColour (highlighted ? QuibPalette::accentColour.brighter (0.25f) : QuibPalette::textColour);
    g.setFont (juce::Font (14.0f, ticked ? juce::Font::bold : juce::Font::plain));
    g.drawFittedText (text, juce::Rectangle<int> (8, 1, juce::jmax (w - 16, 0), juce::jmax (h - 2, 0)),
                      juce::Justification::centred, 1);

    if (ticked)
    {
        // The check mark is drawn as a path, not as the "\u2713" glyph: fonts without that
        // glyph (Windows' default GDI font among them) would draw nothing. Its size and place
        // are the glyph's at this text size, centred in (0, 0, 22, h).
        const auto cx = 11.0f, cy = (float) h * 0.5f;
        juce::Path mark;
        mark.startNewSubPath (cx - 4.5f, cy + 0.5f);
        mark.lineTo (cx - 1.5f, cy + 3.5f);
        mark.lineTo (cx + 4.5f, cy - 4.0f);
        g.setColour (QuibPalette::accentColour.withAlpha ((juce::uint8) 230));
        g.strokePath (mark, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
