#include "KeptFills.h"

KeptFills::Slot& KeptFills::slotAt (size_t slot)
{
    if (slots.size() <= slot)
        slots.resize (slot + 1);
    return slots[slot];
}

void KeptFills::fill (juce::Graphics& g, size_t index, const juce::Path& path)
{
    auto* state = RendererAccess::stateOf (g.getInternalContext());
    if (state == nullptr)
    {
        g.fillPath (path);
        return;
    }
    if (state->clip == nullptr || path.isEmpty())
        return;

    // What the renderer's fillPath works from: the whole transform and the clip's bounds.
    const auto transform = state->transform.getTransformWith ({});
    const auto clipBounds = state->clip->getClipBounds();
    auto& slot = slotAt (index);
    if (! slot.valid || slot.transform != transform || slot.clipBounds != clipBounds || ! (slot.path == path))
    {
        slot.path = path;
        slot.transform = transform;
        slot.clipBounds = clipBounds;
        slot.table = nullptr;
        if (path.getBoundsTransformed (transform).getSmallestIntegerContainer().intersects (clipBounds))
            slot.table = new Slot::Region (clipBounds, path, transform);
        slot.valid = true;
    }

    if (slot.table == nullptr)
        return;

    // The table spans the clip's bounds: a clip of one rectangle leaves it as it is, so the
    // kept one is filled itself; any other clip cuts the shape, so a copy of it is.
    const auto* rectangles = RendererAccess::clipRectanglesOf (*state);
    if (rectangles != nullptr && rectangles->getNumRectangles() == 1)
        state->fillShape (*slot.table, false);
    else
        state->fillShape (*new Slot::Region (*slot.table), false);
}

void KeptFills::stroke (juce::Graphics& g, size_t index, const juce::Path& path, const juce::PathStrokeType& type)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    auto& slot = slotAt (index);
    if (! slot.strokeType || ! (*slot.strokeType == type) || slot.strokeScale != scale || ! (slot.strokeSource == path))
    {
        slot.strokeSource = path;
        slot.strokeType = type;
        slot.strokeScale = scale;
        slot.strokeOutline.clear();
        type.createStrokedPath (slot.strokeOutline, path, {}, scale);
    }
    fill (g, index, slot.strokeOutline);
}

void KeptFills::drawLine (juce::Graphics& g, size_t index, juce::Line<float> line, float thickness)
{
    juce::Path p;
    p.addLineSegment (line, thickness);
    fill (g, index, p);
}

void KeptFills::fillEllipse (juce::Graphics& g, size_t index, juce::Rectangle<float> area)
{
    juce::Path p;
    p.addEllipse (area);
    fill (g, index, p);
}
