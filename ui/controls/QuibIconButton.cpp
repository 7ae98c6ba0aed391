/*
 * Draws an icon over a round hover highlight and, in the derived button, calls its callbacks on
 * the press. The hover state set by enter and exit selects both the highlight and the icon's
 * opacity.
 */
#include "QuibIconButton.h"

#include "QuibPalette.h"

QuibIconButtonBase::QuibIconButtonBase (std::unique_ptr<juce::Drawable> iconToUse, int inset, float opacity)
    : icon (std::move (iconToUse)),
      iconColour (QuibPalette::accentColour),
      iconInset (inset),
      idleOpacity (opacity)
{
}

QuibIconButtonBase::~QuibIconButtonBase() = default;

void QuibIconButtonBase::setIconColour (juce::Colour newColour)
{
    if (newColour == iconColour)
        return;

    // replaceColour finds the parts to change by their present colour, so iconColour must always
    // match what the icon is drawn in. If the two drifted apart, later calls would find nothing to
    // recolour.
    if (icon != nullptr)
        icon->replaceColour (iconColour, newColour);

    iconColour = newColour;
    repaint();
}

void QuibIconButtonBase::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void QuibIconButtonBase::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void QuibIconButtonBase::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    if (hovered)
    {
        g.setColour (iconColour.withAlpha (0.12f));
        g.fillEllipse (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f));
    }

    if (icon != nullptr)
    {
        const auto inset = (float) iconInset;
        // The size is held at zero or more, for a button smaller than its two insets.
        const juce::Rectangle<float> area (inset, inset, juce::jmax (0.0f, w - 2.0f * inset),
                                           juce::jmax (0.0f, h - 2.0f * inset));
        icon->drawWithin (g, area, juce::RectanglePlacement::centred, hovered ? 1.0f : idleOpacity);
    }
}

//==============================================================================
QuibIconButton::QuibIconButton (std::unique_ptr<juce::Drawable> iconToUse)
    : QuibIconButtonBase (std::move (iconToUse), 2, 0.92f)
{
}

QuibIconButton::~QuibIconButton() = default;

void QuibIconButton::mouseDown (const juce::MouseEvent& e)
{
    // The right button is tested first, so it wins when both are held.
    if (e.mods.isRightButtonDown())
    {
        if (onRightClick)
            onRightClick();
    }
    else if (e.mods.isLeftButtonDown())
    {
        if (onClick)
            onClick();
    }
}
