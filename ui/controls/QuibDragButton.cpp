#include "QuibDragButton.h"

#include "QuibIconButton.h"

#include <cmath>

namespace
{
    constexpr float dragThreshold = 5.0f;
}

QuibDragButton::QuibDragButton (std::unique_ptr<juce::Drawable> iconToUse)
    : icon (std::move (iconToUse)),
      iconColour (QuibIconButtonLook::initialIconColour())
{
}

QuibDragButton::~QuibDragButton() = default;

void QuibDragButton::setIconColour (juce::Colour newColour)
{
    if (QuibIconButtonLook::recolour (icon.get(), iconColour, newColour))
        repaint();
}

void QuibDragButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();

    if (onPrepareDrag)
        onPrepareDrag();
}

void QuibDragButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void QuibDragButton::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown())
        return;

    pressPosition = e.position;
    dragStarted = false;

    if (onPrepareDrag)
        onPrepareDrag();
}

void QuibDragButton::mouseDrag (const juce::MouseEvent& e)
{
    // JUCE reports drags for any held button; only the left one carries the file out.
    if (dragStarted || ! e.mods.isLeftButtonDown())
        return;

    if (std::hypot (e.position.x - pressPosition.x, e.position.y - pressPosition.y) >= dragThreshold)
    {
        dragStarted = true;

        if (onBeginDrag)
            onBeginDrag();
    }
}

void QuibDragButton::mouseUp (const juce::MouseEvent&)
{
    dragStarted = false;
}

void QuibDragButton::paint (juce::Graphics& g)
{
    QuibIconButtonLook::paint (g, *this, icon.get(), iconColour, hovered, 1, 0.94f);
}
