// The MICROMOD indicators: every knob whose parameter the sources can aim at shows how
// strongly they do, pulsing with the timer.
#include "QuiboltAudioProcessorEditor.h"

void QuiboltAudioProcessorEditor::updateModulationIndicators (float pulse)
{
    // The twelve source parameters through the processor's atomics, bound once.
    const auto& raw = audioProcessor.getRawParameterValues();
    const ModulationSourceReadings sources { {
        { read (raw.lfo1Target), read (raw.lfo1Depth) },
        { read (raw.lfo2Target), read (raw.lfo2Depth) },
        { read (raw.lfo3Target), read (raw.lfo3Depth) },
        { read (raw.lfo4Target), read (raw.lfo4Depth) },
        { read (raw.modEnvTarget), read (raw.modEnvAmount) },
        { read (raw.stepTarget), read (raw.stepDepth) },
    } };
    const auto sums = computeModulationSums (sources);

    // Each knob decides whether the change is worth a repaint.
    for (size_t k = 0; k < knobs.size(); ++k)
    {
        auto& knob = *knobs[k];
        if (const auto amount = getModulationIndicatorAmount ((int) k, knob.altMode, sums))
            knob.setModulationDisplay (*amount, pulse);
        else
            knob.setModulationDisplay (0.0f, 0.0f);
    }
}
