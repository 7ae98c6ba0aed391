#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FramePixels.h"

#include <functional>
#include <memory>

/** What the icon button and the drag button share: an owned SVG icon over a round hover
    highlight, its colour and the hover state. Not a juce::Button: a plain component that
    handles the mouse itself.

    The icon must arrive drawn in the accent colour (the initial icon colour), since
    setIconColour recolours it from the colour it is drawn in now. */
class QuibIconButtonBase : public juce::Component,
                           public juce::SettableTooltipClient
{
public:
    ~QuibIconButtonBase() override;

    /** Recolours the icon from its current colour to this one and repaints; the current
        colour again does nothing. */
    void setIconColour (juce::Colour newColour);
    juce::Colour getIconColour() const noexcept { return iconColour; }
    bool isHovered() const noexcept { return hovered; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

protected:
    /** The icon is drawn inset by iconInset pixels on every side, at full opacity while
        hovered and idleOpacity otherwise. */
    QuibIconButtonBase (std::unique_ptr<juce::Drawable> icon, int iconInset, float idleOpacity);

private:
    bool paintKeptLayer (juce::Graphics&, const FramePixels::Target*, juce::Rectangle<float> area, float opacity);

    std::unique_ptr<juce::Drawable> icon;
    juce::Colour iconColour;
    bool hovered = false;
    const int iconInset;
    const float idleOpacity;

    // The icon's transparency layer as the renderer last drew it, and what it was drawn for.
    struct LayerKey
    {
        juce::AffineTransform transform;
        bool onlyTranslated = true;
        juce::Rectangle<int> bounds;
        int iconVersion = 0;
        bool operator== (const LayerKey& o) const noexcept
        {
            return transform == o.transform && onlyTranslated == o.onlyTranslated && bounds == o.bounds && iconVersion == o.iconVersion;
        }
    };
    juce::Image keptLayer;
    LayerKey keptKey;
    FramePixels::Sprite keptSprite;   // the layer at its opacity, for a frame's rows
    int iconVersion = 0;
    bool keepsLayer = true;

    friend struct IconButtonTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibIconButtonBase)
};

/** A small round-highlight button that acts on the press: a left press calls onClick, a right
    press onRightClick (a right press with the left button held counts as right); release,
    drag and double-click do nothing. */
class QuibIconButton : public QuibIconButtonBase
{
public:
    explicit QuibIconButton (std::unique_ptr<juce::Drawable> icon);
    ~QuibIconButton() override;

    std::function<void()> onClick;
    std::function<void()> onRightClick;

    void mouseDown (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibIconButton)
};
