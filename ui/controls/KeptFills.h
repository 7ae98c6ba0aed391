#pragma once

#include "RendererAccess.h"

#include <optional>
#include <vector>

/** Path fills that keep what the software renderer builds for them. A fill of the same path
    through the same transform into the same clip bounds as the last time in its slot reuses
    the edge table the renderer made then, and the renderer fills it with the current fill as
    its own fillPath does (the same pixels, to the byte); only the colours may change between
    paints. With any other kind of context the path goes to the graphics as usual.

    For shapes painted on every frame whose geometry stays while their colours move. */
class KeptFills
{
public:
    /** As Graphics::fillPath (path) with g's current fill; `slot` names the shape among the
        owner's (one slot for each shape drawn in a paint). */
    void fill (juce::Graphics& g, size_t slot, const juce::Path& path);

    /** As Graphics::strokePath (path, type): the stroke's outline is kept with the fill. */
    void stroke (juce::Graphics& g, size_t slot, const juce::Path& path, const juce::PathStrokeType& type);

    /** As Graphics::drawLine (line, thickness). */
    void drawLine (juce::Graphics& g, size_t slot, juce::Line<float> line, float thickness);

    /** As Graphics::fillEllipse (area). */
    void fillEllipse (juce::Graphics& g, size_t slot, juce::Rectangle<float> area);

    void clear() { slots.clear(); }

private:
    struct Slot
    {
        juce::Path path;
        juce::AffineTransform transform;
        juce::Rectangle<int> clipBounds;
        using Region = juce::RenderingHelpers::ClipRegions<RendererAccess::State>::EdgeTableRegion;
        juce::ReferenceCountedObjectPtr<Region> table;   // none when the path misses the clip
        bool valid = false;

        // A stroke's source and its outline.
        juce::Path strokeSource, strokeOutline;
        std::optional<juce::PathStrokeType> strokeType;
        float strokeScale = 0.0f;
    };

    Slot& slotAt (size_t slot);
    std::vector<Slot> slots;
};
