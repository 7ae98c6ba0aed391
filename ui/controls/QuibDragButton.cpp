/*
 * Adds press-and-drag detection to the shared icon button: a left press stores its position, drag
 * events measure the distance from it, and release re-arms the button.
 */
#include "QuibDragButton.h"

#include <cmath>

namespace
{
    constexpr float dragThreshold = 5.0f;
}

QuibDragButton::QuibDragButton (std::unique_ptr<juce::Drawable> iconToUse)
    : QuibIconButtonBase (std::move (iconToUse), 1, 0.94f)
{
}

QuibDragButton::~QuibDragButton() = default;

void QuibDragButton::mouseEnter (const juce::MouseEvent& e)
{
    QuibIconButtonBase::mouseEnter (e);

    if (onPrepareDrag)
        onPrepareDrag();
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

    // Straight-line distance, so moving 3 pixels across and 4 down is exactly 5 and fires. The
    // flag is set before the callback, so drag events that arrive during it can't fire it again.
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
