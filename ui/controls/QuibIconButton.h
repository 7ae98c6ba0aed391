#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** A small round-highlight button that draws an SVG icon and acts on the press: a left press
    calls onClick, a right press onRightClick (a right press with the left button held counts
    as right). Not a juce::Button: a plain component that handles the mouse itself.

    The icon must arrive drawn in the accent colour (the initial icon colour), since
    setIconColour recolours it from the colour it is drawn in now. */
class QuibIconButton : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    explicit QuibIconButton (std::unique_ptr<juce::Drawable> icon);
    ~QuibIconButton() override;

    std::function<void()> onClick;
    std::function<void()> onRightClick;

    /** Recolours the icon from its current colour to this one and repaints; the current
        colour again does nothing. */
    void setIconColour (juce::Colour newColour);
    juce::Colour getIconColour() const noexcept { return iconColour; }
    bool isHovered() const noexcept { return hovered; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    std::unique_ptr<juce::Drawable> icon;
    juce::Colour iconColour;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibIconButton)
};

/** What the icon button and the drag button share: their look and their recolouring. */
namespace QuibIconButtonLook
{
    /** The icon colour both buttons start with (the accent colour). */
    juce::Colour initialIconColour();

    /** The hover highlight, then the icon drawn centred into iconArea (sizes floored at 0) at
        full opacity while hovered, idleOpacity otherwise. */
    void paint (juce::Graphics&, juce::Component& button, const juce::Drawable* icon, juce::Colour iconColour,
                bool hovered, int iconInset, float idleOpacity);

    /** Changes the icon from iconColour to newColour; false (nothing done) when they match. */
    bool recolour (juce::Drawable* icon, juce::Colour& iconColour, juce::Colour newColour);
}
