#include "QuibIconButton.h"

#include "QuibPalette.h"

juce::Colour QuibIconButtonLook::initialIconColour()
{
    return QuibPalette::accentColour;
}

void QuibIconButtonLook::paint (juce::Graphics& g, juce::Component& button, const juce::Drawable* icon,
                                juce::Colour iconColour, bool hovered, int iconInset, float idleOpacity)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();

    if (hovered)
    {
        g.setColour (iconColour.withAlpha (0.12f));
        g.fillEllipse (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f));
    }

    if (icon != nullptr)
    {
        const auto inset = (float) iconInset;
        const juce::Rectangle<float> area (inset, inset, juce::jmax (0.0f, w - 2.0f * inset),
                                           juce::jmax (0.0f, h - 2.0f * inset));
        icon->drawWithin (g, area, juce::RectanglePlacement::centred, hovered ? 1.0f : idleOpacity);
    }
}

bool QuibIconButtonLook::recolour (juce::Drawable* icon, juce::Colour& iconColour, juce::Colour newColour)
{
    if (newColour == iconColour)
        return false;

    if (icon != nullptr)
        icon->replaceColour (iconColour, newColour);

    iconColour = newColour;
    return true;
}

//==============================================================================
QuibIconButton::QuibIconButton (std::unique_ptr<juce::Drawable> iconToUse)
    : icon (std::move (iconToUse)),
      iconColour (QuibIconButtonLook::initialIconColour())
{
}

QuibIconButton::~QuibIconButton() = default;

void QuibIconButton::setIconColour (juce::Colour newColour)
{
    if (QuibIconButtonLook::recolour (icon.get(), iconColour, newColour))
        repaint();
}

void QuibIconButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void QuibIconButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void QuibIconButton::mouseDown (const juce::MouseEvent& e)
{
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

void QuibIconButton::paint (juce::Graphics& g)
{
    QuibIconButtonLook::paint (g, *this, icon.get(), iconColour, hovered, 2, 0.92f);
}
