#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The button the rendered drop is dragged from. Arriving over it or pressing it with the left
    button asks for the file to be prepared (onPrepareDrag); once the left button has carried
    the pointer 5 pixels from the press, onBeginDrag fires, once per press. Drawn like
    QuibIconButton, whose icon and colour rules it shares. */
class QuibDragButton : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    explicit QuibDragButton (std::unique_ptr<juce::Drawable> icon);
    ~QuibDragButton() override;

    std::function<void()> onPrepareDrag;
    std::function<void()> onBeginDrag;

    /** Recolours the icon from its current colour to this one and repaints; the current
        colour again does nothing. */
    void setIconColour (juce::Colour newColour);
    juce::Colour getIconColour() const noexcept { return iconColour; }
    bool isHovered() const noexcept { return hovered; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    std::unique_ptr<juce::Drawable> icon;
    juce::Colour iconColour;
    bool hovered = false;
    bool dragStarted = false;
    juce::Point<float> pressPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibDragButton)
};
