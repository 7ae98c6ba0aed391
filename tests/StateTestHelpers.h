#pragma once

#include <gtest/gtest.h>

#include "QuiboltAudioProcessor.h"

#include <limits>
#include <map>
#include <memory>
#include "UserFolders.h"

// Shared by the patch, edition and state tests.
namespace StateTest
{
    inline juce::File modeFile()
    {
        return getUserApplicationDataFolder()
                   .getChildFile ("Orrimund Audio/Quibolt/Mode.setting");
    }

    /** A processor that starts in the given edition (through the mode file). */
    inline std::unique_ptr<QuiboltAudioProcessor> makeProcessor (bool mewlark)
    {
        modeFile().deleteRecursively();
        modeFile().getParentDirectory().createDirectory();
        if (mewlark)
            modeFile().replaceWithText ("Mewlark");
        return std::make_unique<QuiboltAudioProcessor>();
    }

    inline float value (QuiboltAudioProcessor& p, const char* id)
    {
        auto* raw = p.getParameterState().getRawParameterValue (id);
        return raw != nullptr ? raw->load() : std::numeric_limits<float>::quiet_NaN();
    }

    inline float defaultValue (QuiboltAudioProcessor& p, const char* id)
    {
        auto* param = p.getParameterState().getParameter (id);
        return param->convertFrom0to1 (param->getDefaultValue());
    }

    /** Sets a parameter to a plain value the way a host would. */
    inline void set (QuiboltAudioProcessor& p, const char* id, float plain)
    {
        auto* param = p.getParameterState().getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (plain));
    }

    /** A patch tree naming the given parameters only. */
    inline juce::ValueTree patchWith (std::initializer_list<std::pair<const char*, juce::var>> values)
    {
        juce::ValueTree patch ("PARAMETERS");
        for (auto& [id, v] : values)
        {
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", id, nullptr);
            child.setProperty ("value", v, nullptr);
            patch.appendChild (child, nullptr);
        }
        return patch;
    }

    /** The value a patch gives a parameter, or NaN when it does not name it. */
    inline float patchValue (const juce::ValueTree& patch, const char* id)
    {
        auto child = patch.getChildWithProperty ("id", juce::String (id));
        return child.isValid() ? (float) child.getProperty ("value")
                               : std::numeric_limits<float>::quiet_NaN();
    }

    /** Values equal up to the rounding of the parameters' normalised ranges. */
    inline bool nearlyEqual (float a, float b)
    {
        return std::abs (a - b) <= 1.0e-5f * std::max (1.0f, std::abs (b));
    }

    /** Every parameter's current plain value, keyed by ID. */
    inline std::map<juce::String, float> snapshot (QuiboltAudioProcessor& p)
    {
        std::map<juce::String, float> values;
        for (auto* param : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
                values[ranged->paramID] = p.getParameterState().getRawParameterValue (ranged->paramID)->load();
        return values;
    }

    /** The parameters hold the values of the patch (every parameter it names). */
    inline ::testing::AssertionResult holdsSound (QuiboltAudioProcessor& p, const juce::ValueTree& patch)
    {
        for (auto& [id, v] : snapshot (p))
        {
            const auto expected = patchValue (patch, id.toRawUTF8());
            if (! nearlyEqual (v, expected))
                return ::testing::AssertionFailure() << id << " is " << v << ", the patch says " << expected;
        }
        return ::testing::AssertionSuccess();
    }
}
