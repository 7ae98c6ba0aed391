/*
 * Turns the compile-time rows into JUCE parameter objects. createParameterLayout walks the table
 * once from front to back, and for each row createParameter picks the JUCE class by kind, taking a
 * range from makeParameterRange for a float or the texts from getChoicesFor for a choice.
 * Ownership of each object passes straight into the layout, and the order of adding becomes the
 * host's numbering. The functions keep no state, so each call builds a fresh layout.
 */
#include "ParameterLayout.h"

#include "ChoiceLists.h"

#include <cmath>

namespace
{
    // Every ID shares this hint; JUCE asserts on a hint of 0 in Audio Unit builds.
    constexpr int parameterVersionHint = 1;

    juce::StringArray getChoicesFor (ChoiceList list)
    {
        switch (list)
        {
            case ChoiceList::waveform:           return getWaveformChoices();
            case ChoiceList::noteDivision:       return getNoteDivisionChoices();
            case ChoiceList::lfoDivision:        return getLfoDivisionChoices();
            case ChoiceList::curve:              return getCurveChoices();
            case ChoiceList::modTarget:          return getModTargetChoices();
            case ChoiceList::reverbRoom:         return getReverbRoomChoices();
            case ChoiceList::filterType:         return getFilterTypeChoices();
            case ChoiceList::limiterMode:        return getLimiterModeChoices();
            case ChoiceList::lfoWave:            return getLfoWaveChoices();
            case ChoiceList::stepPattern:        return getStepPatternChoices();
            case ChoiceList::filterAutoModShape: return { "Sine", "Triangle", "Saw", "Square", "Sample & Hold" };
            case ChoiceList::delaySmoothing:     return { "Repitch", "Jump", "Fade" };
            case ChoiceList::lfoPolarity:        return { "Bipolar", "Unipolar" };
            case ChoiceList::modEnvMode:         return { "1 Shot", "Bounce", "Cycling" };
            case ChoiceList::none:               break;
        }

        jassertfalse;
        return {};
    }

    juce::NormalisableRange<float> makeParameterRange (const ParameterDefinition& row)
    {
        if (row.centred)
            return makeCentredRange (row.minValue, row.maxValue, row.centre);

        return { row.minValue, row.maxValue, row.interval, 1.0f, false };
    }

    std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterDefinition& row)
    {
        const juce::ParameterID parameterId { row.id, parameterVersionHint };

        switch (row.kind)
        {
            case ParameterKind::floating:
                return std::make_unique<juce::AudioParameterFloat> (parameterId, row.name, makeParameterRange (row),
                                                                    row.defaultValue);

            case ParameterKind::choice:
            {
                auto choices = getChoicesFor (row.choices);
                // The table only counts the choices, while JUCE takes the parameter's range from
                // the list itself, so the two must agree. The size is read before std::move gives
                // the array away.
                jassert (choices.size() == row.getNumChoices());
                return std::make_unique<juce::AudioParameterChoice> (parameterId, row.name, std::move (choices),
                                                                     juce::roundToInt (row.defaultValue));
            }

            case ParameterKind::boolean:
                return std::make_unique<juce::AudioParameterBool> (parameterId, row.name, row.defaultValue >= 0.5f);
        }

        jassertfalse;
        return {};
    }
} // namespace

juce::NormalisableRange<float> makeCentredRange (float minValue, float maxValue, float centre)
{
    // Solves p^skew = 0.5, where p is the centre's linear proportion. For 20 to 20000 with centre
    // 1000, p is 980 / 19980 = 0.049 and skew about 0.23. A centre at either end would give log
    // (0) or a division by log (1) = 0.
    const float skew = std::log (0.5f) / std::log ((centre - minValue) / (maxValue - minValue));
    return { minValue, maxValue, 0.0f, skew, false };
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& row : parameterDefinitions)
        layout.add (createParameter (row));

    return layout;
}
