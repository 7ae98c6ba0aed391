/*
 * Turns atomic parameter values into one plain struct that stays fixed while the engine uses it.
 * fillParameterSnapshot resets the struct, derives the smoothing step, then sends the bound values
 * through small readers that convert them to floats, integers, switches or target indexes. A
 * reader that meets a null pointer leaves its field alone, so the reset has to come first for the
 * defaults to hold. The division functions turn list indexes into beats and seconds, which the
 * fill needs for a synchronised drop time.
 */
#include "ParameterSnapshot.h"

#include "RawParameterValues.h"

#include <algorithm>
#include <cmath>

namespace
{
    using RawValue = std::atomic<float>*;

    // On a null pointer this returns false and leaves result untouched, which lets the readers
    // below skip their assignment. Relaxed order gives an untorn value but no ordering between
    // parameters, so a snapshot can combine values from just before and just after a change.
    bool load (RawValue value, float& result) noexcept
    {
        if (value == nullptr)
            return false;

        result = value->load (std::memory_order_relaxed);
        return true;
    }

    /** Rounds to the nearest integer, halves to even, and clamps to lo..hi. */
    int roundClamped (float value, int lo, int hi) noexcept
    {
        // The negated test also sends NaN to lo. Both range tests come before the cast because
        // converting NaN or a float too large for int is undefined.
        if (! (value >= (float) lo))
            return lo;
        if (value > (float) hi)
            return hi;
        return std::clamp ((int) std::nearbyint (value), lo, hi);
    }

    void readFloat (float& field, RawValue value, float lo, float hi) noexcept
    {
        float v = 0.0f;
        if (load (value, v))
            field = std::clamp (v, lo, hi);
    }

    // Takes the value exactly as stored, so the fields read this way carry no range guarantee from
    // the snapshot.
    void readUnclamped (float& field, RawValue value) noexcept
    {
        float v = 0.0f;
        if (load (value, v))
            field = v;
    }

    void readInt (int& field, RawValue value, int lo, int hi) noexcept
    {
        float v = 0.0f;
        if (load (value, v))
            field = roundClamped (v, lo, hi);
    }

    // Switches arrive as floats; 0.5 and above is on, and NaN compares false and reads as off.
    void readSwitch (bool& field, RawValue value) noexcept
    {
        float v = 0.0f;
        if (load (value, v))
            field = v >= 0.5f;
    }

    /** An LFO's polarity is a two-entry choice: only a value rounding to exactly 1 is unipolar. */
    void readPolarity (bool& field, RawValue value) noexcept
    {
        // For example, 1.4 rounds to 1 and is unipolar, while 1.6 rounds to 2 and is not.
        float v = 0.0f;
        if (load (value, v))
            field = std::nearbyint (v) == 1.0f;
    }

    /** An LFO may not modulate its own rate: that target reads as target 0. */
    void readLfoTarget (int& field, RawValue value, int ownRateTarget) noexcept
    {
        float v = 0.0f;
        if (load (value, v))
        {
            // The comparison has to follow the rounding: for an own-rate target of 12, a raw 12.3
            // becomes 12 and then 0. Testing the raw float would let it through.
            const auto target = roundClamped (v, 0, numModulationTargets - 1);
            field = target == ownRateTarget ? 0 : target;
        }
    }

    // Indexed by list position, not sorted by length: entry 12 is 64 beats, entry 13 drops back to
    // 4/3 and entry 19 is 1/16. Reordering it changes the meaning of the stored indexes, and
    // resizing it requires a new upper bound in divisionToBeats.
    constexpr double divisionBeats[20] = {
        0.125,        1.0 / 6.0,    0.25,        1.0 / 3.0,    0.5,         2.0 / 3.0,  1.0,
        2.0,          4.0,          8.0,         16.0,         32.0,        64.0,       4.0 / 3.0,
        8.0 / 3.0,    16.0 / 3.0,   32.0 / 3.0,  64.0 / 3.0,   128.0 / 3.0, 0.0625
    };
}

double divisionToBeats (int divisionIndex) noexcept
{
    return divisionBeats[std::clamp (divisionIndex, 0, 19)];
}

double divisionToSeconds (int divisionIndex, double bpm) noexcept
{
    // The finite test is needed because NaN would pass through std::clamp unchanged. Index 6 is
    // one beat: 0.5 s at 120 BPM, 3 s at 5 BPM (clamped to 20), and 0.5 s again at 0 BPM, which
    // falls back to 120.
    const auto tempo = (std::isfinite (bpm) && bpm > 0.0) ? std::clamp (bpm, 20.0, 400.0) : 120.0;
    return 60.0 / tempo * divisionToBeats (divisionIndex);
}

void fillParameterSnapshot (ParameterSnapshot& s, const RawParameterValues& raw,
                            bool mewlarkModeEnabled, double sampleRate, double hostBpm) noexcept
{
    // The caller may reuse one struct; without the reset, unbound fields and those skipped by the
    // early return below would keep values from the previous fill.
    s = ParameterSnapshot {};

    s.mewlarkModeEnabled = mewlarkModeEnabled;

    // The fallback keeps a zero or unset rate out of the division below.
    const auto smoothingRate = sampleRate > 1000.0 ? sampleRate : 44100.0;
    // Applied once per sample, this step closes about 63 % of a gap in 35 ms; at 44.1 kHz it is
    // about 0.00065.
    s.smoothingCoefficient = (float) (1.0 - std::exp (-1.0 / (smoothingRate * 0.035)));

    // Drop, envelope and output
    readInt (s.waveform, raw.waveform, 0, mewlarkModeEnabled ? 29 : 9);
    readUnclamped (s.startPitch, raw.startPitch);
    readUnclamped (s.endPitch, raw.endPitch);
    readInt (s.octave, raw.octave, -3, 3);

    // The switch stays local because only the resulting seconds go into the snapshot; later code
    // need not know whether the drop was synchronised.
    bool dropSync = false;
    readSwitch (dropSync, raw.dropSync);
    if (dropSync)
    {
        // With sync on but no division bound, index 0 applies: 0.125 beats, or 0.0625 s at 120
        // BPM, not the struct's default drop time.
        int division = 0;
        float v = 0.0f;
        if (load (raw.dropDivision, v))
            division = roundClamped (v, -1, 20); // divisionToSeconds clamps the index itself

        s.dropTimeSeconds = (float) divisionToSeconds (division, hostBpm);
    }
    else
    {
        readUnclamped (s.dropTimeSeconds, raw.dropTime);
    }

    readFloat (s.curve, raw.curve, -1.0f, 1.0f);
    // Maps -1..1 to exponents from about 0.177 to 5.66, with 0 giving 1. It is computed even when
    // the curve is unbound: the default -0.75 then gives about 0.273, replacing the field's own
    // default of 1.
    s.curveExponent = std::exp2 (2.5f * s.curve);
    readInt (s.dropShape, raw.dropShape, 0, 5);
    readFloat (s.attackTime, raw.attackTime, 0.0f, 2.0f);
    readFloat (s.attackCurve, raw.attackCurve, -1.0f, 1.0f);
    readFloat (s.releaseTime, raw.releaseTime, 0.01f, 5.0f);
    readFloat (s.releaseCurve, raw.releaseCurve, -1.0f, 1.0f);
    readFloat (s.outputGain, raw.outputGain, -24.0f, 6.0f);
    readFloat (s.limiterAmount, raw.limiterAmount, 0.0f, 1.0f);
    readInt (s.limiterMode, raw.limiterMode, 0, 2);

    // Whatever is read below stays at its default in the other edition, so a field that both
    // editions need must be read above this return.
    if (! mewlarkModeEnabled)
        return;

    // Grains
    readFloat (s.grainAttack, raw.grainAttack, 0.001f, 0.2f);
    readFloat (s.grainHold, raw.grainHold, 0.001f, 0.25f);
    readFloat (s.grainSpacing, raw.grainSpacing, 25.0f, 300.0f);
    readFloat (s.waveSpacing, raw.waveSpacing, -300.0f, 300.0f);
    readSwitch (s.grainAttackAlt, raw.grainAttackAlt);
    readSwitch (s.grainSpacingAlt, raw.grainSpacingAlt);
    readSwitch (s.grainHoldAlt, raw.grainHoldAlt);
    readSwitch (s.waveSpacingAlt, raw.waveSpacingAlt);
    readFloat (s.grainPitchJitter, raw.grainPitchJitter, 0.0f, 24.0f);
    readFloat (s.grainScan, raw.grainScan, -1.0f, 1.0f);
    readFloat (s.grainSpread, raw.grainSpread, 0.0f, 1.0f);
    readFloat (s.grainDensity, raw.grainDensity, 25.0f, 400.0f);

    // Filter
    readFloat (s.filterCutoff, raw.filterCutoff, 20.0f, 20000.0f);
    readFloat (s.filterResonance, raw.filterResonance, 0.0f, 1.0f);
    readFloat (s.filterDrive, raw.filterDrive, 0.0f, 1.0f);
    readFloat (s.filterMix, raw.filterMix, 0.0f, 1.0f);
    readInt (s.filterType, raw.filterType, 0, 7);
    readSwitch (s.filterCutoffAlt, raw.filterCutoffAlt);
    readSwitch (s.filterResonanceAlt, raw.filterResonanceAlt);
    readSwitch (s.filterDriveAlt, raw.filterDriveAlt);
    readSwitch (s.filterMixAlt, raw.filterMixAlt);
    readFloat (s.filterAutoModAmount, raw.filterAutoModAmount, 0.0f, 1.0f);
    readFloat (s.filterAutoModRate, raw.filterAutoModRate, -13.0f, 20.0f);
    readInt (s.filterAutoModShape, raw.filterAutoModShape, 0, 4);
    readFloat (s.filterContext, raw.filterContext, 0.0f, 1.0f);

    // Delay
    readFloat (s.delayTime, raw.delayTime, 0.005f, 2.0f);
    readSwitch (s.delaySync, raw.delaySync);
    // Stops at 18, as do the envelope and step divisions, so the 1/16-beat entry 19 is out of
    // reach here; the LFO divisions go up to 19.
    readInt (s.delayDivision, raw.delayDivision, 0, 18);
    // The limit below 1 makes repeats scaled by this factor die away.
    readFloat (s.delayFeedback, raw.delayFeedback, 0.0f, 0.95f);
    readFloat (s.delayMix, raw.delayMix, 0.0f, 1.0f);
    readFloat (s.delayDjFilter, raw.delayDjFilter, -1.0f, 1.0f);
    readSwitch (s.delayPingPong, raw.delayPingPong);
    // The compact and the left/right controls are both read whatever this switch says; choosing
    // between them is left to the code that uses the snapshot.
    readSwitch (s.delayStereoMode, raw.delayStereoMode);
    readSwitch (s.delayTimeStereoAlt, raw.delayTimeStereoAlt);
    readSwitch (s.delayFeedbackStereoAlt, raw.delayFeedbackStereoAlt);
    readSwitch (s.delayDjStereoAlt, raw.delayDjStereoAlt);
    readFloat (s.delayTimeL, raw.delayTimeL, 0.005f, 2.0f);
    readFloat (s.delayTimeR, raw.delayTimeR, 0.005f, 2.0f);
    readFloat (s.delayMixL, raw.delayMixL, 0.0f, 1.0f);
    readFloat (s.delayMixR, raw.delayMixR, 0.0f, 1.0f);
    readFloat (s.delayFeedbackL, raw.delayFeedbackL, 0.0f, 0.95f);
    readFloat (s.delayFeedbackR, raw.delayFeedbackR, 0.0f, 0.95f);
    readFloat (s.delayDjFilterL, raw.delayDjFilterL, -1.0f, 1.0f);
    readFloat (s.delayDjFilterR, raw.delayDjFilterR, -1.0f, 1.0f);
    readFloat (s.delayPanL, raw.delayPanL, -1.0f, 1.0f);
    readFloat (s.delayPanR, raw.delayPanR, -1.0f, 1.0f);
    readInt (s.delayDivisionL, raw.delayDivisionL, 0, 18);
    readInt (s.delayDivisionR, raw.delayDivisionR, 0, 18);
    readInt (s.delaySmoothingL, raw.delaySmoothingL, 0, 2);
    readInt (s.delaySmoothingR, raw.delaySmoothingR, 0, 2);
    readFloat (s.delayWarbleL, raw.delayWarbleL, 0.0f, 1.0f);
    readFloat (s.delayWarbleR, raw.delayWarbleR, 0.0f, 1.0f);

    // Reverb
    readFloat (s.reverbSize, raw.reverbSize, 0.0f, 1.0f);
    // The explicit null test keeps the decay and its normalised twin together: unbound, both stay
    // at their defaults, 1.8 s and 0.545, which match each other.
    if (raw.reverbDecay != nullptr)
    {
        readFloat (s.reverbDecay, raw.reverbDecay, 0.1f, 20.0f);
        // Position of the decay on a logarithmic scale from 0.1 s to 20 s, a ratio of 200: 0.1 s
        // gives 0, about 1.41 s gives 0.5 and 20 s gives 1. The decay is clamped first, so the
        // logarithm never sees zero or a negative value.
        s.reverbDecayNorm = std::clamp ((float) (std::log (s.reverbDecay / 0.1) / std::log (200.0)), 0.0f, 1.0f);
    }
    readInt (s.reverbRoom, raw.reverbRoom, 0, 11);
    readFloat (s.reverbMix, raw.reverbMix, 0.0f, 1.0f);
    readSwitch (s.reverbSizeAlt, raw.reverbSizeAlt);
    readSwitch (s.reverbRoomAlt, raw.reverbRoomAlt);
    readSwitch (s.reverbDecayAlt, raw.reverbDecayAlt);
    readSwitch (s.reverbMixAlt, raw.reverbMixAlt);
    readFloat (s.reverbBend, raw.reverbBend, -12.0f, 12.0f);
    readFloat (s.reverbPredelay, raw.reverbPredelay, 0.0f, 0.5f);
    readFloat (s.reverbDamp, raw.reverbDamp, 0.0f, 1.0f);
    readFloat (s.reverbWidth, raw.reverbWidth, 0.0f, 2.0f);

    // LFOs: the own-rate targets are 12, 13, 20 and 21
    readFloat (s.lfo1Rate, raw.lfo1Rate, 0.02f, 22000.0f);
    readSwitch (s.lfo1Sync, raw.lfo1Sync);
    readInt (s.lfo1Division, raw.lfo1Division, 0, 19);
    // The phase is clamped, not wrapped: 370 reads as 360, not as 10.
    readFloat (s.lfo1Phase, raw.lfo1Phase, 0.0f, 360.0f);
    readInt (s.lfo1Wave, raw.lfo1Wave, 0, 5);
    readFloat (s.lfo1Depth, raw.lfo1Depth, -1.0f, 1.0f);
    readPolarity (s.lfo1Polarity, raw.lfo1Polarity);
    readLfoTarget (s.lfo1Target, raw.lfo1Target, 12);

    readFloat (s.lfo2Rate, raw.lfo2Rate, 0.02f, 22000.0f);
    readSwitch (s.lfo2Sync, raw.lfo2Sync);
    readInt (s.lfo2Division, raw.lfo2Division, 0, 19);
    readFloat (s.lfo2Phase, raw.lfo2Phase, 0.0f, 360.0f);
    readInt (s.lfo2Wave, raw.lfo2Wave, 0, 5);
    readFloat (s.lfo2Depth, raw.lfo2Depth, -1.0f, 1.0f);
    readPolarity (s.lfo2Polarity, raw.lfo2Polarity);
    // Only an LFO's own rate is refused. LFO 2 may still target 12 while LFO 1 targets 13, so two
    // LFOs can modulate each other's rates.
    readLfoTarget (s.lfo2Target, raw.lfo2Target, 13);

    readFloat (s.lfo3Rate, raw.lfo3Rate, 0.02f, 22000.0f);
    readSwitch (s.lfo3Sync, raw.lfo3Sync);
    readInt (s.lfo3Division, raw.lfo3Division, 0, 19);
    readFloat (s.lfo3Phase, raw.lfo3Phase, 0.0f, 360.0f);
    readInt (s.lfo3Wave, raw.lfo3Wave, 0, 5);
    readFloat (s.lfo3Depth, raw.lfo3Depth, -1.0f, 1.0f);
    readPolarity (s.lfo3Polarity, raw.lfo3Polarity);
    readLfoTarget (s.lfo3Target, raw.lfo3Target, 20);

    readFloat (s.lfo4Rate, raw.lfo4Rate, 0.02f, 22000.0f);
    readSwitch (s.lfo4Sync, raw.lfo4Sync);
    readInt (s.lfo4Division, raw.lfo4Division, 0, 19);
    readFloat (s.lfo4Phase, raw.lfo4Phase, 0.0f, 360.0f);
    readInt (s.lfo4Wave, raw.lfo4Wave, 0, 5);
    readFloat (s.lfo4Depth, raw.lfo4Depth, -1.0f, 1.0f);
    readPolarity (s.lfo4Polarity, raw.lfo4Polarity);
    readLfoTarget (s.lfo4Target, raw.lfo4Target, 21);

    // Modulation envelope
    readFloat (s.modEnvAttack, raw.modEnvAttack, 0.001f, 5.0f);
    // Unlike the drop, the time and the division are both kept along with the switch, so no tempo
    // is applied here.
    readSwitch (s.modEnvAttackSync, raw.modEnvAttackSync);
    readInt (s.modEnvAttackDivision, raw.modEnvAttackDivision, 0, 18);
    readFloat (s.modEnvRelease, raw.modEnvRelease, 0.005f, 10.0f);
    readSwitch (s.modEnvReleaseSync, raw.modEnvReleaseSync);
    readInt (s.modEnvReleaseDivision, raw.modEnvReleaseDivision, 0, 18);
    readFloat (s.modEnvAmount, raw.modEnvAmount, -1.0f, 1.0f);
    readInt (s.modEnvMode, raw.modEnvMode, 0, 2);
    // The bound 26 is numModulationTargets - 1 written out; here and for the step target it must
    // follow that constant, or an index could run past the target arrays.
    readInt (s.modEnvTarget, raw.modEnvTarget, 0, 26);

    // Step pattern
    readFloat (s.stepRate, raw.stepRate, 0.1f, 30.0f);
    // Unbound, this stays on, unlike the other sync switches, which default to off.
    readSwitch (s.stepSync, raw.stepSync);
    readInt (s.stepDivision, raw.stepDivision, 0, 18);
    readFloat (s.stepDepth, raw.stepDepth, -1.0f, 1.0f);
    readInt (s.stepPattern, raw.stepPattern, 0, 5);
    readInt (s.stepTarget, raw.stepTarget, 0, 26);
}
