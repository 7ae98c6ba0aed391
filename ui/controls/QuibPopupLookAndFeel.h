#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The item style of the program's popup menus: accent separators and highlight, centred
    text in a chosen font height (bold for ticked items in the larger size, no tick mark) and a
    small filled triangle for sub-menus. Everything else about the menus (background, item
    sizes, scrolling) is LookAndFeel_V4's. The editor keeps two: font heights 14 and 12; the
    larger one also draws its combo boxes' lists. */
class QuibPopupLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit QuibPopupLookAndFeel (float fontHeight);

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    /** The colour of an item's text and sub-menu arrow: the given colour (else the menu's
        text colour), dimmed to 42 % alpha when inactive, the highlight text colour when
        active and highlighted. */
    juce::Colour getItemTextColour (bool isActive, bool isHighlighted, const juce::Colour* textColour) const;

    /** The font of an item's text: the default sans-serif "Medium" at heights up to 12.1,
        ticked or not; above that the default typeface, bold only when ticked. */
    juce::Font getItemFont (bool isTicked) const;

    float getFontHeight() const noexcept { return fontHeight; }

    /** A combo box's list in this look: the framework's options, but the rows take the menu's
        own item height rather than the box's (61 pixels at 150 %). */
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

private:
    float fontHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibPopupLookAndFeel)
};
