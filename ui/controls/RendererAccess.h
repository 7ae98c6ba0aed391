#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The framework's software renderer keeps its current state (the image it draws into, its
    transform, clip and fill) in a protected member; a pointer to that member named through a
    derived class reaches it on any renderer. For the paints that keep what the renderer made
    and give it back to it unchanged. */
namespace RendererAccess
{
    using State = juce::RenderingHelpers::SoftwareRendererSavedState;

    /** The renderer's current state, or null when `context` is not a software renderer. Ask
        again after anything that may save the graphics' state (a colour, an origin). */
    inline State* stateOf (juce::LowLevelGraphicsContext& context)
    {
        struct Renderer : juce::LowLevelGraphicsSoftwareRenderer
        {
            static State* of (juce::LowLevelGraphicsContext& c)
            {
                auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&c);
                if (renderer == nullptr)
                    return nullptr;
                auto& stack = renderer->*(&Renderer::stack);
                return stack.operator->();
            }
        };
        return Renderer::of (context);
    }

    /** The state's clip as its list of rectangles, or null when it is empty or another kind
        of region (an edge table). */
    inline const juce::RectangleList<int>* clipRectanglesOf (const State& state)
    {
        using Rectangles = juce::RenderingHelpers::ClipRegions<State>::RectangleListRegion;
        const auto* region = dynamic_cast<const Rectangles*> (state.clip.get());
        return region != nullptr ? &region->clip : nullptr;
    }
}
