/*
 * Runs a two-line delay with warble, an in-loop filter and optional ping-pong. Snapshot settings
 * are resolved once into a plan, including its exponentials, and each sample then adds the
 * modulation, turns times into target delays and glides the stored delays towards them. The stage
 * reads both lines, filters, writes input plus feedback, then mixes. EffectsState carries the
 * lines, write index, gliding delays, filter memories and warble phases from sample to sample, so
 * the stage has to run in sample order with a plan that matches the current snapshot, rate and
 * tempo.
 */
#include "Delay.h"

#include "EffectsState.h"
#include "ParameterSnapshot.h"
#include "PhaseWrap.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Cycles per second. The 0.12 difference makes the two sides drift apart and fall back into
    // step about every 8.3 seconds.
    constexpr double warbleRateL = 0.71;
    constexpr double warbleRateR = 0.83;
    constexpr double warbleDepthSeconds = 0.012;

    inline double wrapPhase (double phase) noexcept
    {
        return wrapPhaseToUnit (phase);
    }

    // The settings before the per-sample modulation: everything but the mono layout's mix
    // and feedback, the times' and warbles' offsets and the forced smoothing modes.
    DelaySettings baseDelaySettings (const ParameterSnapshot& s, double bpm) noexcept
    {
        DelaySettings d;
        const auto synced = s.delaySync ? (float) divisionToSeconds (s.delayDivision, bpm) : 0.0f;

        if (s.delayStereoMode)
        {
            // Separate divisions per side take effect here whether or not delaySync is on.
            if (s.delayTimeStereoAlt)
            {
                d.timeL = (float) divisionToSeconds (s.delayDivisionL, bpm);
                d.timeR = (float) divisionToSeconds (s.delayDivisionR, bpm);
            }
            else if (s.delaySync)
            {
                // The two knobs act as offsets around the synced time, centred on their defaults.
                d.timeL = juce::jlimit (0.005f, 2.0f, s.delayTimeL - 0.25f + synced);
                // With the right knob at 0.475 s and a synced time of 0.5 s, the result is 0.475 -
                // 0.375 + 0.5 = 0.6 s. A knob at its default gives exactly the synced time.
                d.timeR = juce::jlimit (0.005f, 2.0f, s.delayTimeR - 0.375f + synced);
            }
            else
            {
                d.timeL = s.delayTimeL;
                d.timeR = s.delayTimeR;
            }

            d.mixL = s.delayMixL;
            d.mixR = s.delayMixR;
            d.feedbackL = s.delayFeedbackL;
            d.feedbackR = s.delayFeedbackR;
            d.djL = s.delayDjFilterL;
            d.djR = s.delayDjFilterR;
            // Smoothing modes and warble apply only while their alternate switches are on;
            // otherwise the mode is 0 and the warble is off.
            d.modeL = s.delayFeedbackStereoAlt ? s.delaySmoothingL : 0;
            d.modeR = s.delayFeedbackStereoAlt ? s.delaySmoothingR : 0;
            d.warbleL = s.delayDjStereoAlt ? s.delayWarbleL : 0.0f;
            d.warbleR = s.delayDjStereoAlt ? s.delayWarbleR : 0.0f;
        }
        else
        {
            d.timeL = d.timeR = s.delaySync ? synced : s.delayTime;
            d.mixL = d.mixR = s.delayMix;
            d.feedbackL = d.feedbackR = s.delayFeedback;
            d.djL = d.djR = s.delayDjFilter;
            // The mono layout has no controls of its own for these two, so the left side's values
            // serve both sides.
            d.modeL = d.modeR = s.delayFeedbackStereoAlt ? s.delaySmoothingL : 0;
            d.warbleL = d.warbleR = s.delayDjStereoAlt ? s.delayWarbleL : 0.0f;
        }

        return d;
    }

    // Works on a copy, so modulation never accumulates in the plan. The targets array is indexed
    // up to 22 and must be at least that long.
    DelaySettings modulatedDelaySettings (const DelayPlan& plan, const float* targets) noexcept
    {
        DelaySettings d = plan.base;

        if (! plan.stereo)
        {
            // Only the mono layout modulates mix and feedback; the stereo knobs pass through
            // unchanged. The 0.95 limit keeps each mono repeat quieter than the last before
            // filtering.
            d.mixL = d.mixR = juce::jlimit (0.0f, 1.0f, 0.5f * targets[4] + plan.base.mixL);
            d.feedbackL = d.feedbackR = juce::jlimit (0.0f, 0.95f, 0.4f * targets[10] + plan.base.feedbackL);
        }

        // A full-scale target shifts both times by a quarter of a second, and the result is
        // limited again because the base may already sit near an end of the range.
        const float timeMod = 0.25f * targets[14];
        const float warbleMod = 0.5f * targets[22];
        d.timeL = juce::jlimit (0.005f, 2.0f, d.timeL + timeMod);
        d.timeR = juce::jlimit (0.005f, 2.0f, d.timeR + timeMod);
        d.warbleL = juce::jlimit (0.0f, 1.0f, d.warbleL + warbleMod);
        d.warbleR = juce::jlimit (0.0f, 1.0f, d.warbleR + warbleMod);

        if (plan.modesFromTarget)
        {
            d.modeL = smoothingModeFromTarget (targets[15], d.modeL);
            d.modeR = smoothingModeFromTarget (targets[15], d.modeR);
        }

        return d;
    }

    // Converts a time plus its warble swing into a delay in samples. At 44.1 kHz, 0.25 s is 11025
    // samples, and full warble at phase 0.25 adds 529.2 more.
    double targetSamples (double phase, float warble, float time, double sampleRate, size_t lineLength) noexcept
    {
        // The phase stays double; its sine in single precision is plenty for a 12 ms swing,
        // and without warble there is nothing to add.
        const double swing = warble == 0.0f ? 0.0
                                            : (double) std::sin (juce::MathConstants<float>::twoPi * (float) phase)
                                                  * (double) warble * warbleDepthSeconds;
        const double seconds = swing + (double) time;
        const double maxSamples = std::max (1.0, (double) lineLength - 2.0);
        // A short time with a negative swing can fall below zero, for example 5 ms - 12 ms. The
        // lower limit of one sample keeps the read off the slot about to be overwritten, which
        // still holds the oldest sample; the upper limit keeps it inside the line.
        return juce::jlimit (1.0, maxSamples, seconds * sampleRate);
    }
}

//==============================================================================
namespace
{
    // The part of the plan that the targets need (no coefficients).
    void prepareDelaySettings (DelayPlan& plan, const ParameterSnapshot& snapshot, double sampleRate, double bpm) noexcept
    {
        plan.base = baseDelaySettings (snapshot, bpm);
        plan.stereo = snapshot.delayStereoMode;
        plan.pingPong = snapshot.delayPingPong;
        plan.modesFromTarget = snapshot.delayFeedbackStereoAlt;
        plan.sampleRate = sampleRate;
    }
}

void prepareDelayPlan (DelayPlan& plan, const ParameterSnapshot& snapshot, double sampleRate, double bpm) noexcept
{
    prepareDelaySettings (plan, snapshot, sampleRate, bpm);

    // The negated comparison makes the same choice as the early return in djFilter, even for NaN,
    // so both paths bypass the same amounts.
    plan.djActiveL = ! (std::abs (plan.base.djL) <= 0.001f);
    plan.djActiveR = ! (std::abs (plan.base.djR) <= 0.001f);
    plan.djCoefficientL = plan.djActiveL ? djFilterCoefficient (sampleRate, plan.base.djL) : 0.0f;
    plan.djCoefficientR = plan.djActiveR ? djFilterCoefficient (sampleRate, plan.base.djR) : 0.0f;

    // All three are worked out in advance because modulation can switch the mode from one sample
    // to the next.
    for (int mode = 0; mode < 3; ++mode)
        plan.glideCoefficients[mode] = delaySmoothingCoefficient (sampleRate, mode);

    plan.warbleStepL = warbleRateL / sampleRate;
    plan.warbleStepR = warbleRateR / sampleRate;
}

// Leaves the state untouched: the caller advances the warble phases first, and the gliding delays
// are the caller's to move.
DelayTargets computeDelayTargets (const DelayPlan& plan, const float* targets, const EffectsState& state) noexcept
{
    DelayTargets t;
    t.settings = modulatedDelaySettings (plan, targets);
    t.samplesL = targetSamples (state.warblePhaseL, t.settings.warbleL, t.settings.timeL, plan.sampleRate, state.delayLineL.size());

    // The mono layout gives both sides the same time and warble, and the lines are always
    // sized together: without warble the phase plays no part and the targets are the same.
    const auto& d = t.settings;
    if (! plan.stereo && d.warbleL == 0.0f)
        t.samplesR = t.samplesL;
    else
        t.samplesR = targetSamples (state.warblePhaseR, d.warbleR, d.timeR, plan.sampleRate, state.delayLineR.size());

    return t;
}

DelayTargets computeDelayTargets (const ParameterSnapshot& snapshot, const float* targets,
                                  const EffectsState& state, double sampleRate, double bpm) noexcept
{
    DelayPlan plan;
    // Fills only the settings part of the plan. The coefficients keep their defaults, which is
    // harmless here because the targets never read them.
    prepareDelaySettings (plan, snapshot, sampleRate, bpm);
    return computeDelayTargets (plan, targets, state);
}

// The line must not be empty, since wrapping steps by its length. With 1000 frames, write index 10
// and a delay of 20.25, p is -10.25 and wraps to 989.75, giving a quarter of frame 989 and three
// quarters of frame 990.
float readDelayLine (const std::vector<float>& line, int writeIndex, double delaySamples) noexcept
{
    // Signed conversions throughout: the lines are far shorter than 2^52 frames, and for the
    // wrapped position (0 <= p < length) its whole part is its floor.
    const auto size = (int64_t) line.size();
    const auto length = (double) size;
    double p = (double) writeIndex - delaySamples;

    while (p < 0.0)
        p += length;
    while (p >= length)
        p -= length;

    const auto i = (int64_t) p;
    // The frame after the last one is frame 0, so interpolation carries on across the seam.
    const auto next = i + 1 < size ? i + 1 : 0;
    const auto* data = line.data();
    return data[i] + (data[next] - data[i]) * (float) (p - (double) i);
}

float djFilterCoefficient (double sampleRate, float amount) noexcept
{
    // An amount of -0.5 puts the corner at 9125 Hz and 0.5 puts it at 2515 Hz.
    const double corner = amount < 0.0f ? 18000.0 - 17750.0 * (double) std::abs (amount)
                                        : 30.0 + 4970.0 * (double) amount;
    return (float) std::exp (-juce::MathConstants<double>::twoPi * corner / sampleRate);
}

namespace
{
    // Both directions share one low-pass memory: the high-pass is the input minus the low-passed
    // signal. The caller supplies the coefficient, which avoids an exponential per sample.
    inline float applyDjFilter (float x, float amount, float c, float& memory) noexcept
    {
        memory += (1.0f - c) * (x - memory);
        return amount < 0.0f ? memory : x - memory;
    }
}

float djFilter (double sampleRate, float x, float amount, float& memory) noexcept
{
    if (std::abs (amount) <= 0.001f)
        return x;

    return applyDjFilter (x, amount, djFilterCoefficient (sampleRate, amount), memory);
}

// After one time constant the glide has covered about 63 percent of the distance. At 44.1 kHz the
// 20 ms constant spans 882 samples, so each sample closes about 0.11 percent of the gap.
float delaySmoothingCoefficient (double sampleRate, int mode) noexcept
{
    const double tau = mode == 1 ? 0.004 : (mode == 2 ? 0.08 : 0.02);
    return (float) (1.0 - std::exp (-1.0 / (sampleRate * tau)));
}

int smoothingModeFromTarget (float value, int mode) noexcept
{
    // Values from -0.55 to 0.55, both ends included, leave the chosen mode in place.
    if (value > 0.55f)
        return 1;
    if (value < -0.55f)
        return 2;
    return mode;
}

// Moves the phases over a whole stretch in one step, at the same rates as the per-sample stage.
// That stage advances them itself, so the same samples must not be counted by both.
void advanceWarblePhases (EffectsState& state, double numSamples, double sampleRate) noexcept
{
    state.warblePhaseL = wrapPhase (state.warblePhaseL + numSamples * warbleRateL / sampleRate);
    state.warblePhaseR = wrapPhase (state.warblePhaseR + numSamples * warbleRateR / sampleRate);
}

//==============================================================================
void processDelayStage (float& left, float& right, const DelayPlan& plan, const float* targets,
                        EffectsState& state) noexcept
{
    const float inL = left;
    const float inR = right;

    state.warblePhaseL = wrapPhase (state.warblePhaseL + plan.warbleStepL);
    state.warblePhaseR = wrapPhase (state.warblePhaseR + plan.warbleStepR);
    const auto t = computeDelayTargets (plan, targets, state);
    const auto& d = t.settings;

    // The delay covers a fraction of the remaining distance each sample instead of jumping. The
    // read point therefore slides along the line, which bends the pitch while a time changes. The
    // mode is limited to 0..2 because it indexes the table.
    state.delaySamplesL += (t.samplesL - state.delaySamplesL) * (double) plan.glideCoefficients[juce::jlimit (0, 2, d.modeL)];
    state.delaySamplesR += (t.samplesR - state.delaySamplesR) * (double) plan.glideCoefficients[juce::jlimit (0, 2, d.modeR)];

    // Both reads come before the writes below, so crossed feedback uses the outputs of the same
    // moment on both sides.
    float yL = readDelayLine (state.delayLineL, state.delayWriteIndex, state.delaySamplesL);
    float yR = readDelayLine (state.delayLineR, state.delayWriteIndex, state.delaySamplesR);

    // Filtering before the feedback tap means that every repeat passes through the filter again.
    if (plan.djActiveL)
        yL = applyDjFilter (yL, d.djL, plan.djCoefficientL, state.djStateL);
    if (plan.djActiveR)
        yR = applyDjFilter (yR, d.djR, plan.djCoefficientR, state.djStateR);

    float writeL, writeR;

    if (! plan.pingPong)
    {
        writeL = inL + yL * d.feedbackL;
        writeR = inR + yR * d.feedbackR;
    }
    else if (plan.stereo)
    {
        // Feedback crosses over and keeps the amount of the side it came from.
        writeL = inL + yR * d.feedbackR;
        writeR = inR + yL * d.feedbackL;
    }
    else
    {
        // The input enters the left line only and the right line is fed from the left, so echoes
        // alternate. With input 1 on both sides, feedback 0.5 and no filter, they are left 1,
        // right 0.5, left 0.25.
        writeL = (inL + inR) * 0.5f + yR * d.feedbackL;
        writeR = yL * d.feedbackL;
    }

    const auto w = (size_t) state.delayWriteIndex;
    // The limit bounds what can circulate in the loop, whatever the input and feedback add up to.
    state.delayLineL[w] = juce::jlimit (-2.5f, 2.5f, writeL);
    state.delayLineR[w] = juce::jlimit (-2.5f, 2.5f, writeR);

    // One write index serves both lines and wraps at the left line's length, so the right line
    // must have the same length.
    if (++state.delayWriteIndex >= (int) state.delayLineL.size())
        state.delayWriteIndex = 0;

    if (plan.stereo)
    {
        // Left line hard left, right line hard right.
        const float dry = 1.0f - juce::jlimit (0.0f, 1.0f, std::max (d.mixL, d.mixR));
        // The larger mix sets the dry level for both sides, which keeps the dry signal balanced:
        // mixes of 0.3 and 0.6 leave 0.4 of the dry signal left and right.
        left = yL * d.mixL + dry * inL;
        right = yR * d.mixR + dry * inR;
    }
    else
    {
        left = inL + (yL - inL) * d.mixL;
        right = inR + (yR - inR) * d.mixR;
    }
}
