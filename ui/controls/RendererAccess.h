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
}
