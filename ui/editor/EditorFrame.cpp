#include "EditorFrame.h"

#include "FramePixels.h"

EditorFrame::EditorFrame (juce::Component& c) : owner (c)
{
}

EditorFrame::~EditorFrame() = default;

void EditorFrame::paint (juce::Graphics& g)
{
    const auto physical = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int s = juce::roundToInt (physical);
    const auto bounds = owner.getLocalBounds();
    if (s < 1 || ! juce::approximatelyEqual (physical, (float) s) || bounds.isEmpty())
    {
        owner.paintEntireComponent (g, false);
        return;
    }

    if (! image.isValid() || imageScale != s || image.getBounds() != bounds * s)
    {
        image = juce::Image (juce::Image::RGB, bounds.getWidth() * s, bounds.getHeight() * s, false, juce::SoftwareImageType());
        imageScale = s;
        invalid = bounds;
    }

    // What a paint invalidates while this one draws waits for the next. Each rectangle is
    // drawn on its own, so that every clip inside is one rectangle, which is what a paint
    // that writes the frame's rows itself may cover.
    auto region = invalid;
    invalid.clear();
    region.clipTo (bounds);
    region.consolidate();
    for (const auto& area : region)
    {
        juce::Graphics frame (image);
        frame.addTransform (juce::AffineTransform::scale ((float) s));
        if (frame.reduceClipRegion (area))
        {
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
            const FramePixels::Session session (frame, pixels, s, owner);
            owner.paintEntireComponent (frame, true);
        }
    }

    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    if (s == 1)
        g.drawImageAt (image, 0, 0);
    else
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / (float) s));
}

bool EditorFrame::invalidateAll()
{
    invalid = owner.getLocalBounds();
    return true;
}

bool EditorFrame::invalidate (const juce::Rectangle<int>& area)
{
    invalid.add (area.getIntersection (owner.getLocalBounds()));
    return true;
}

void EditorFrame::releaseResources()
{
    image = juce::Image();
    invalid.clear();
}
