#pragma once

#include <array>

/** The game mode's patch randomiser (QuiboltAudioProcessor::randomiseTorvexPatch).

    The uniform pass skips these parameters; the first three are never changed, the others get
    values from shaped ranges. */
namespace TorvexRandomiser
{
    inline constexpr std::array<const char*, 40> excludedFromUniformPass {
        "outputGain", "limiterAmount", "limiterMode", "startPitch", "endPitch", "octave", "dropTime",
        "dropSync", "dropDivision", "curve", "dropShape", "attackTime", "releaseTime", "filterType",
        "filterCutoff", "filterResonance", "filterDrive", "filterMix", "filterAutoModAmount",
        "filterContext", "delayFeedback", "delayFeedbackL", "delayFeedbackR", "delayMix", "delayMixL",
        "delayMixR", "reverbMix", "grainDensity", "lfo1Depth", "lfo2Depth", "lfo3Depth", "lfo4Depth",
        "lfo1Target", "lfo2Target", "lfo3Target", "lfo4Target", "modEnvAmount", "modEnvTarget",
        "stepDepth", "stepTarget"
    };

    /** Modulation targets a roll may aim at: every target but 6 ("Output"), in ascending order. */
    inline constexpr std::array<int, 26> targetPool {
        0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26
    };

    inline constexpr int filterTarget = 1;
    inline constexpr int delayFeedbackTarget = 10;
    inline constexpr std::array<int, 4> lfoOwnRateTargets { 12, 13, 20, 21 };
}
