#include "RealtimePointer.h"

namespace
{
    RealtimePointer::State readWindowSystem (const juce::Component& component, int fields)
    {
        RealtimePointer::State state;
        if ((fields & RealtimePointer::buttons) != 0)
            state.anyButtonDown = juce::ComponentPeer::getCurrentModifiersRealtime().isAnyMouseButtonDown();
        // Already in logical coordinates: the framework divides by the global scale.
        if ((fields & RealtimePointer::position) != 0)
            state.screenPosition = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
        if ((fields & RealtimePointer::over) != 0)
            state.overComponent = component.isMouseOver (false);
        return state;
    }

    RealtimePointer::Reader& currentReader()
    {
        static RealtimePointer::Reader reader;
        return reader;
    }
}

RealtimePointer::State RealtimePointer::read (const juce::Component& component, int fields)
{
    const auto& reader = currentReader();
    return reader != nullptr ? reader (component, fields) : readWindowSystem (component, fields);
}

RealtimePointer::Reader RealtimePointer::setReader (Reader newReader)
{
    return std::exchange (currentReader(), std::move (newReader));
}
