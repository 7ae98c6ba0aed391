/*
 * Draws the rows of popup menus: a separator becomes a thin line, while an ordinary row gets a
 * highlight wash if it applies, then its text and a sub-menu triangle if it has one. The row
 * drawing asks two helpers for colour and font. Both compare the stored font height with the same
 * limit, so the compact and the larger style change over together.
 */
#include "QuibPopupLookAndFeel.h"

#include "QuibPalette.h"

namespace
{
    // Heights up to this use the compact style (the menus of the small font).
    constexpr float compactFontLimit = 12.1f;
}

QuibPopupLookAndFeel::QuibPopupLookAndFeel (float height)
    : fontHeight (height)
{
}

juce::PopupMenu::Options QuibPopupLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The base options carry the label's height as the standard item height. Zero unsets it, so
    // the framework sizes the rows from its popup menu font.
    return LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label).withStandardItemHeight (0);
}

juce::Colour QuibPopupLookAndFeel::getItemTextColour (bool isActive, bool isHighlighted,
                                                      const juce::Colour* textColour) const
{
    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);

    // Tested before the highlight, so an inactive row stays dim under the mouse. The factor scales
    // the alpha the colour already has: 255 becomes 107, and 128 becomes 54.
    if (! isActive)
        return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) colour.getAlpha() * 0.42f)));

    if (isHighlighted)
        return fontHeight <= compactFontLimit ? findColour (juce::PopupMenu::highlightedTextColourId)
                                              : QuibPalette::accentColour.brighter (0.25f);

    return colour;
}

juce::Font QuibPopupLookAndFeel::getItemFont (bool isTicked) const
{
    if (fontHeight <= compactFontLimit)
        return juce::Font (juce::Font::getDefaultSansSerifFontName(), "Medium", fontHeight);

    return juce::Font (fontHeight, isTicked ? juce::Font::bold : juce::Font::plain);
}

void QuibPopupLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                              bool hasSubMenu, const juce::String& text,
                                              const juce::String& /*shortcutKeyText*/,
                                              const juce::Drawable* /*icon*/, const juce::Colour* textColour)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto accentWash = QuibPalette::accentColour.withAlpha ((juce::uint8) 46);

    if (isSeparator)
    {
        // The line keeps 10 pixels free on both sides, so a row 100 wide gets a line of 80. Rows
        // narrower than 20 get width 0 instead of a negative one.
        g.setColour (accentWash);
        g.fillRect (x + 10, y + h / 2, juce::jmax (0, w - 20), 1);
        return;
    }

    // Needs both flags, in step with getItemTextColour, which ignores the highlight on inactive
    // rows.
    if (isHighlighted && isActive)
    {
        g.setColour (accentWash);
        g.fillRoundedRectangle (juce::Rectangle<int> (x + 2, y + 1, juce::jmax (0, w - 4), juce::jmax (0, h - 2)).toFloat(),
                                4.0f);
    }

    const auto colour = getItemTextColour (isActive, isHighlighted, textColour);
    g.setColour (colour);
    g.setFont (getItemFont (isTicked));
    g.drawFittedText (text, juce::Rectangle<int> (x + 8, y + 1, juce::jmax (0, w - 16), juce::jmax (0, h - 2)),
                      juce::Justification::centred, 1);

    if (hasSubMenu)
    {
        const auto r = (float) (x + w - 10);
        const auto cy = (float) (y + h / 2);
        juce::Path arrow;
        arrow.addTriangle (r - 3.0f, cy - 4.0f, r + 2.0f, cy, r - 3.0f, cy + 4.0f);
        // Filled with the colour still set for the text, so the arrow dims and lights up with it.
        g.fillPath (arrow);
    }
}
