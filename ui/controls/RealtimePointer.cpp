#include "RealtimePointer.h"

namespace
{
    /** A reading of the window system, reused for a millisecond: one editor tick runs the
        update of every showing knob, and each reading is a round trip to the window system. */
    template <typename Value>
    struct RecentReading
    {
        template <typename ReadFunction>
        Value get (ReadFunction&& readNow)
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();
            if (! valid || now - readAt >= 1.0 || now < readAt)
            {
                value = readNow();
                readAt = now;
                valid = true;
            }
            return value;
        }

        Value value {};
        double readAt = 0.0;
        bool valid = false;
    };

    RealtimePointer::State readWindowSystem (const juce::Component& component, int fields)
    {
        static RecentReading<bool> buttons;
        static RecentReading<juce::Point<float>> position;

        RealtimePointer::State state;
        if ((fields & RealtimePointer::buttons) != 0)
            state.anyButtonDown = buttons.get ([] { return juce::ComponentPeer::getCurrentModifiersRealtime().isAnyMouseButtonDown(); });
        // Already in logical coordinates: the framework divides by the global scale.
        if ((fields & RealtimePointer::position) != 0)
            state.screenPosition = position.get ([] { return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition(); });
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
