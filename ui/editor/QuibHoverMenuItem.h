#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A display-menu item that reports the pointer arriving on it: a preset item auditions its
    preset there, the "Sparks On" item does nothing. A click selects its id and closes the menu
    like an ordinary item. Drawn in the popup look: the accent wash when highlighted, centred
    text in the default typeface at 14 px (bold and with a check mark when ticked). */
class QuibHoverMenuItem : public juce::PopupMenu::CustomComponent,
                          public juce::SettableTooltipClient
{
public:
    QuibHoverMenuItem (juce::String text, std::function<void()> onHover, bool ticked, juce::String tooltip);
    ~QuibHoverMenuItem() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    /** 8 px per character plus 44, within 150..310; 25 px high. */
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    const juce::String& getText() const noexcept { return text; }
    bool isTicked() const noexcept { return ticked; }

private:
    juce::String text;
    std::function<void()> onHover;
    bool ticked;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibHoverMenuItem)
};
