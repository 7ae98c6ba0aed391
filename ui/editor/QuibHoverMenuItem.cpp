/*
 * Turns a menu row into a hover trigger: the pointer's arrival runs the callback, while the popup
 * menu asks for the size, tracks the highlight and calls paint.
 */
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
        // The cast selects the 0..255 overload; the float one takes 0..1.
        g.setColour (QuibPalette::accentColour.withAlpha ((juce::uint8) 46));
        g.fillRoundedRectangle (juce::Rectangle<int> (2, 1, juce::jmax (w - 4, 0), juce::jmax (h - 2, 0)).toFloat(), 4.0f);
    }

    g.setColour (highlighted ? QuibPalette::accentColour.brighter (0.25f) : QuibPalette::textColour);
    g.setFont (juce::Font (14.0f, ticked ? juce::Font::bold : juce::Font::plain));
    g.drawFittedText (text, juce::Rectangle<int> (8, 1, juce::jmax (w - 16, 0), juce::jmax (h - 2, 0)),
                      juce::Justification::centred, 1);

    if (ticked)
    {
        g.setColour (QuibPalette::accentColour.withAlpha ((juce::uint8) 230));
        g.drawText (juce::String::fromUTF8 ("\xe2\x9c\x93"), juce::Rectangle<int> (0, 0, 22, h),
                    juce::Justification::centred, false);
    }
}
