#pragma once

// Support for the knob's tests: white-box access to the knob, a pointer state the tests set in
// place of the window system's, and a log of one parameter's gestures and value changes.

#include "DualModeKnob.h"
#include "QuiboltAudioProcessor.h"
#include "RealtimePointer.h"
#include "UiTestSupport.h"

#include <string>
#include <vector>

struct DualModeKnobTestAccess
{
    static juce::TextEditor& valueEditor (DualModeKnob& k) { return k.valueEditor; }
    static QuibKnobLookAndFeel& look (DualModeKnob& k) { return k.knobLookAndFeel; }
    static bool usesDivisionIndexMapping (const DualModeKnob& k) { return k.usesDivisionIndexMapping; }
    static bool isBound (const DualModeKnob& k) { return k.parameterAttachment != nullptr; }
    static juce::PopupMenu targetMenu (const DualModeKnob& k) { return k.createGroupedTargetMenu(); }
    static std::function<void (int)> targetMenuCallback (DualModeKnob& k) { return k.makeTargetMenuCallback(); }
};

/** The knob look's switch between its cached head picture and drawing it directly. */
struct KnobLookTestAccess
{
    static void cacheHead (DualModeKnob& knob, bool on)
    {
        auto& look = DualModeKnobTestAccess::look (knob);
        look.cachesHead = on;
        look.headPicture.clear();
    }

    /** The knob's value band and label drawn from a kept picture (on) or directly (off). */
    static void keepTextPicture (DualModeKnob& knob, bool on)
    {
        knob.keepsTextPicture = on;
        knob.textPicture.clear();
    }
};

namespace KnobTest
{
    /** While it lives, the knobs and sliders read this pointer state instead of the window
        system's. */
    struct ScopedPointer
    {
        ScopedPointer()
            : previous (RealtimePointer::setReader ([this] (const juce::Component& c, int)
              {
                  auto s = state;
                  s.overComponent = over != nullptr && over == &c;
                  return s;
              }))
        {
        }

        ~ScopedPointer() { RealtimePointer::setReader (previous); }

        RealtimePointer::State state;
        const juce::Component* over = nullptr;   // the component the pointer is over
        RealtimePointer::Reader previous;
    };

    /** One parameter's listener calls in order: "(" gesture start, ")" gesture end, "v" a value
        change (the values are kept as plain values). */
    struct ParameterLog : juce::AudioProcessorParameter::Listener
    {
        ParameterLog (QuiboltAudioProcessor& p, const juce::String& id)
            : parameter (p.getParameterState().getParameter (id))
        {
            if (parameter != nullptr)
                parameter->addListener (this);
        }

        ~ParameterLog() override
        {
            if (parameter != nullptr)
                parameter->removeListener (this);
        }

        void parameterValueChanged (int, float normalised) override
        {
            events += 'v';
            values.push_back (parameter->convertFrom0to1 (normalised));
        }

        void parameterGestureChanged (int, bool starting) override { events += starting ? '(' : ')'; }

        void clear()
        {
            events.clear();
            values.clear();
        }

        juce::RangedAudioParameter* parameter;
        std::string events;
        std::vector<float> values;
    };

    /** Sets a plain value with host notification and no gesture, as host automation does. */
    inline void setFromHost (QuiboltAudioProcessor& p, const juce::String& id, float plain)
    {
        auto* parameter = p.getParameterState().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    inline float plain (QuiboltAudioProcessor& p, const juce::String& id)
    {
        return getParameterValueById (p, id, -12345.0f);
    }

    /** The knob sized and laid out as the editor would. */
    inline void layOut (DualModeKnob& knob, int width = 72, int height = 88)
    {
        knob.setBounds (0, 0, width, height);
    }
}
