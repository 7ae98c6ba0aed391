// The audio side of the processor: preparation, the per-block driver, the voices' hand-over,
// the requests from the message thread and the one-shot clips.
#include "QuiboltAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr float baseLogoGain = 0.20597f;
    constexpr float transitionSoundGain = 0.7079458f;  // -3 dB
    constexpr float idlePeakThreshold = 1.5848933e-5f; // -96 dBFS
    constexpr double tempoReadInterval = 0.02;

    // -100 dB and below is exact silence, where the formula alone would leave 0.00001. For example
    // -6 dB gives about 0.501.
    float decibelsToGainOrZero (float decibels) noexcept
    {
        return decibels <= -100.0f ? 0.0f : std::pow (10.0f, decibels * 0.05f);
    }

    // A parameter pointer that was never bound reads as the fallback, so callers need no null
    // check.
    float loadOr (const std::atomic<float>* value, float fallback) noexcept
    {
        return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
    }

    /** Equality within the tolerance JUCE uses for smoother targets: the smallest normal
        float absolutely, one epsilon relatively. */
    bool sameTarget (float a, float b) noexcept
    {
        // The difference of two equal infinities is NaN, so non-finite values are compared
        // directly. A NaN never counts as the same.
        if (! (std::isfinite (a) && std::isfinite (b)))
            return a == b;

        const auto difference = std::abs (a - b);
        return difference <= std::numeric_limits<float>::min()
            || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
    }

    // Called once per block for each smoother. Skipping a target that has not really moved keeps
    // rounding noise from restarting the ramp.
    template <typename Smoother>
    void setSmootherTarget (Smoother& smoother, float target) noexcept
    {
        if (! sameTarget (target, smoother.getTargetValue()))
            smoother.setTargetValue (target);
    }

    // Never returns 0, so a fade length made here can be divided by and lasts at least one sample.
    // 0.01 s at 48000 Hz gives 480.
    int samplesForSeconds (double seconds, double rate) noexcept
    {
        return std::max (1, (int) std::lround (seconds * rate));
    }
}

//==============================================================================
void QuiboltAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // A rate below 8 kHz, or one that is not a finite number, runs at 8 kHz.
    const auto rate = sampleRate >= 8000.0 && std::isfinite (sampleRate) ? sampleRate : 8000.0;
    currentSampleRate.store (rate, std::memory_order_relaxed);

    // Voices, clips, smoothers, modulation and effects all start afresh, because their lengths and
    // positions were worked out for the previous rate.
    resetVoices();

    for (auto& slot : oneShotSamples)
    {
        slot.playing = false;
        slot.position = 0.0;
    }

    // The request flags stay posted; only the bookkeeping starts over.
    requestSequence.store (0);
    // All the sequence numbers go back to 0 together with requestSequence. If
    // lastHandledTransitionSequence kept an old high value, new requests would count up from 1 and
    // be ignored until they passed it.
    stopSequence.store (0);
    transitionSoundSequence.store (0);
    transitionSoundKind.store (0);
    lastHandledTransitionSequence = 0;
    transitionSoundPlaying.store (false);
    finishedEnteringSoundSequence.store (0);
    voiceOverRequest.store (0);
    transitionSoundState = 0;
    enteringSequencePlaying = 0;

    tempoCountdown = 0;
    // The seed series restarts too, so the same run of notes after each prepare gets the same
    // seeds.
    voiceSeedSource = 0x6d2b79f5u;

    outputGainSmoother.reset (rate, 0.03);
    // Current and target are set together, so playback begins at the stored level and does not
    // ramp up to it.
    outputGainSmoother.setCurrentAndTargetValue (decibelsToGainOrZero (loadOr (raw.outputGain, -7.5f)));
    limiterAmountSmoother.reset (rate, 0.03);
    limiterAmountSmoother.setCurrentAndTargetValue (loadOr (raw.limiterAmount, 0.5f));

    const auto mode = raw.limiterMode != nullptr
                          ? std::clamp ((int) std::lround (raw.limiterMode->load (std::memory_order_relaxed)), 0, 2)
                          : (int) limiterSoftClip;
    // Equal modes and a zero fade length mean that no limiter crossfade is running.
    activeLimiterMode = previousLimiterMode = mode;
    limiterGains = { 1.0f, 1.0f };
    limiterFadeLength = limiterFadePosition = 0;

    resetModulationSources();
    prepareEffects (effects, rate);

    effectsIdle = false;
    idleSampleCount = 0;
    stopMuteActive = false;
    stopFadeRemaining = stopFadeLength = 0;
    stopFadeHeld[0] = stopFadeHeld[1] = 0.0f;
    lastOutput[0] = lastOutput[1] = 0.0f;
}

void QuiboltAudioProcessor::releaseResources() {}

void QuiboltAudioProcessor::captureParameterSnapshot (ParameterSnapshot& snapshot) const noexcept
{
    fillParameterSnapshot (snapshot, raw,
                           mewlarkModeEnabled.load (std::memory_order_relaxed),
                           currentSampleRate.load (std::memory_order_relaxed),
                           hostBpm.load (std::memory_order_relaxed));
}

//==============================================================================
// Modulation and effects, driven from the audio thread.

void QuiboltAudioProcessor::resetModulationSources() noexcept
{
    resetModulationState (modulation);
}

void QuiboltAudioProcessor::resetEffectChain() noexcept
{
    resetEffects (effects);
}

void QuiboltAudioProcessor::clearEffectChainTails() noexcept
{
    clearEffectTails (effects);
}

// Stands in for rendering while the effects are idle. No audio is made, yet LFO-like motion keeps
// its place in time, so sound after the pause does not depend on how long blocks were skipped.
void QuiboltAudioProcessor::advanceIdleBlock (const ParameterSnapshot& snapshot, int numSamples, double bpm) noexcept
{
    // The plan is built once, since snapshot, rate and tempo hold for the block. The targets start
    // at 0 and keep the values of the last tick.
    const auto rate = currentSampleRate.load (std::memory_order_relaxed);
    float targets[numModTargets] {};
    ModulationPlan plan;
    prepareModulationPlan (plan, snapshot, rate, bpm);
    for (int i = 0; i < numSamples; ++i)
        tickModulation (plan, modulation, targets);

    // A skipped block of numSamples moves the free-running parts on as if it had been rendered:
    // the modulation ticks numSamples times, then the filter auto-mod, the delay warble and
    // glides and the reverb bend advance from the last targets.
    advanceEffectsIdle (snapshot, targets, effects, numSamples, rate, bpm);
}

//==============================================================================
// Requests (message thread)

void QuiboltAudioProcessor::requestPreviewNote() noexcept
{
    previewRequested.store (true, std::memory_order_release);
}

int64_t QuiboltAudioProcessor::requestStopAll() noexcept
{
    // Stops and transition sounds draw from one counter, which lets the audio thread tell which
    // was asked for last. The number is published before the flag, so a block that sees the flag
    // also sees the number.
    const auto sequence = requestSequence.fetch_add (1) + 1;
    stopSequence.store (sequence, std::memory_order_release);
    stopRequested.store (true, std::memory_order_release);
    return sequence;
}

void QuiboltAudioProcessor::requestVoiceOver (int index) noexcept
{
    // 0 stands for no request, so an index of 0 or less withdraws one that is still waiting, and 9
    // becomes 4. A second request before the next block replaces the first.
    voiceOverRequest.store (std::clamp (index, 0, 4), std::memory_order_release);
}

// The returned number can be compared with finishedEnteringSoundSequence, which receives it once
// the entering clip has ended or could not start.
int64_t QuiboltAudioProcessor::requestTorvexTransitionSound (bool entering) noexcept
{
    // The kind is published before the sequence, so a new sequence never pairs with an old kind.
    transitionSoundKind.store (entering ? 1 : 2, std::memory_order_release);
    const auto sequence = requestSequence.fetch_add (1) + 1;
    transitionSoundSequence.store (sequence, std::memory_order_release);
    return sequence;
}

void QuiboltAudioProcessor::requestMewlarkSwitchSound (bool switchedOn) noexcept
{
    (switchedOn ? mewlarkOnSoundRequested : mewlarkOffSoundRequested).store (true, std::memory_order_release);
}

void QuiboltAudioProcessor::requestMewlarkLogoSound() noexcept
{
    mewlarkLogoSoundRequested.store (true, std::memory_order_release);
}

void QuiboltAudioProcessor::requestBaseLogoSound() noexcept
{
    baseLogoSoundRequested.store (true, std::memory_order_release);
}

//==============================================================================
// Requests (audio thread)

void QuiboltAudioProcessor::wakeFromIdle() noexcept
{
    effectsIdle = false;
    idleSampleCount = 0;
}

// The fade starts from the last sample sent out and not from the live signal, because the caller
// cuts clips and effects at once. Holding that level and easing it to zero avoids a click.
void QuiboltAudioProcessor::beginStopFade() noexcept
{
    stopMuteActive = true;
    stopFadeLength = stopFadeRemaining = samplesForSeconds (0.01, currentSampleRate.load (std::memory_order_relaxed));
    stopFadeHeld[0] = lastOutput[0];
    stopFadeHeld[1] = lastOutput[1];
}

// Both ends are included, so the slots from first to last must be neighbours.
void QuiboltAudioProcessor::stopOneShotSlots (int first, int last) noexcept
{
    for (int slot = first; slot <= last; ++slot)
        oneShotSamples[(size_t) slot].playing = false;
}

// Rewinds a clip that is already playing. A clip without frames stays stopped and gives false,
// which callers use to report the sound as finished.
bool QuiboltAudioProcessor::startOneShotSlot (int slot) noexcept
{
    auto& clip = oneShotSamples[(size_t) slot];
    clip.position = 0.0;
    clip.playing = clip.hasFrames();
    return clip.playing;
}

bool QuiboltAudioProcessor::anyOneShotPlaying() const noexcept
{
    return std::any_of (oneShotSamples.begin(), oneShotSamples.end(), [] (const auto& s) { return s.playing; });
}

// Runs at the start of a block, before the snapshot and any rendering. The order matters: stop
// comes first, so a preview waiting in the same block still sounds, and the clip requests that
// stop clears are not seen further down.
void QuiboltAudioProcessor::consumeRequests() noexcept
{
    if (stopRequested.exchange (false))
    {
        wakeFromIdle();
        releaseAllVoices();
        beginStopFade();
        // Clips asked for but not yet started are dropped along with those playing; otherwise they
        // would start further down in this same call.
        baseLogoSoundRequested.store (false);
        mewlarkLogoSoundRequested.store (false);
        mewlarkOnSoundRequested.store (false);
        mewlarkOffSoundRequested.store (false);
        stopOneShotSlots (0, numOneShotSlots - 1);
        voiceOverRequest.store (0);
        transitionSoundState = 0;
        transitionSoundPlaying.store (false, std::memory_order_relaxed);
        enteringSequencePlaying = 0;
    }

    // State is thrown away at once here, so the stop fade covers the jump from the last output
    // level.
    if (engineResetRequested.exchange (false))
    {
        resetVoices();
        resetEffectChain();
        resetModulationSources();
        wakeFromIdle();
        beginStopFade();
    }

    if (previewRequested.exchange (false))
    {
        wakeFromIdle();
        // A note must not wait behind the stop mute. The effects were bypassed while muted and
        // still hold their old tails, so they are emptied before the mute is lifted.
        if (stopMuteActive)
        {
            resetEffectChain();
            stopMuteActive = false;
            stopFadeRemaining = 0;
        }
        releaseAllVoices();
        noteOn (60, 1.0f);
    }

    const auto transitionSequence = transitionSoundSequence.load (std::memory_order_acquire);
    if (transitionSequence > lastHandledTransitionSequence)
    {
        // Marked as handled even when a stop cancels it, so the request is not looked at again in
        // the next block.
        lastHandledTransitionSequence = transitionSequence;

        // A stop-all posted after the request cancels it.
        if (transitionSequence > stopSequence.load (std::memory_order_acquire))
        {
            const auto kind = transitionSoundKind.load (std::memory_order_acquire);

            if (stopMuteActive || stopFadeRemaining > 0)
            {
                resetEffectChain();
                stopMuteActive = false;
                stopFadeRemaining = stopFadeLength = 0;
                lastOutput[0] = lastOutput[1] = 0.0f;
            }

            wakeFromIdle();
            // The game clips exclude one another, so a new transition silences the other
            // transition sound and the voice-overs.
            stopOneShotSlots (torvexEnteringSound, voiceReallyWinning);

            if (kind == 1)
            {
                enteringSequencePlaying = transitionSequence;
                const auto playing = startOneShotSlot (torvexEnteringSound);
                transitionSoundState = playing ? 1 : 0;
                transitionSoundPlaying.store (playing, std::memory_order_relaxed);
                // With no frames there is no end to wait for, so the entering sound is reported as
                // finished at once. Otherwise whoever waits for this number would wait on.
                if (! playing)
                    finishedEnteringSoundSequence.store (transitionSequence, std::memory_order_relaxed);
            }
            else if (kind == 2)
            {
                const auto playing = startOneShotSlot (torvexExitingSound);
                transitionSoundState = playing ? 2 : 0;
                transitionSoundPlaying.store (playing, std::memory_order_relaxed);
                enteringSequencePlaying = 0;
            }
        }
    }

    const auto voiceOver = voiceOverRequest.exchange (0);
    if (voiceOver >= 1 && voiceOver <= 4)
    {
        wakeFromIdle();
        stopOneShotSlots (voiceWinning, voiceReallyWinning);
        // Request 1 is the slot right after torvexExitingSound and request 4 is the fourth one
        // after it, so the slot order is part of this contract.
        startOneShotSlot (torvexExitingSound + voiceOver);
    }

    // The position in this table is the slot number, so the order must match slots 0 to 3.
    std::atomic<bool>* clipFlags[] = { &baseLogoSoundRequested, &mewlarkLogoSoundRequested,
                                       &mewlarkOnSoundRequested, &mewlarkOffSoundRequested };

    for (int slot = 0; slot < 4; ++slot)
    {
        // The flag is taken even when the clip has no frames, so the request does not linger.
        if (clipFlags[slot]->exchange (false) && oneShotSamples[(size_t) slot].hasFrames())
        {
            wakeFromIdle();
            startOneShotSlot (slot);

            // The switched-on and switched-off sounds never overlap.
            if (slot == mewlarkOnSound)
                oneShotSamples[mewlarkOffSound].playing = false;
            else if (slot == mewlarkOffSound)
                oneShotSamples[mewlarkOnSound].playing = false;
        }
    }
}

//==============================================================================
// Voices

void QuiboltAudioProcessor::noteOn (int note, float velocity) noexcept
{
    const auto rate = currentSampleRate.load (std::memory_order_relaxed);
    const auto mewlark = mewlarkModeEnabled.load (std::memory_order_relaxed);

    wakeFromIdle();
    if (stopMuteActive)
    {
        resetEffectChain();
        stopMuteActive = false;
        stopFadeRemaining = 0; // a note inside the stop fade ends the fade too
    }

    // The waveform is latched here, for the whole drop.
    const auto waveformValue = loadOr (raw.waveform, 0.0f);
    const auto maxWaveform = mewlark ? 29 : 9;
    // The negated test also sends NaN to 0. Rounding goes to the nearest whole number, with halves
    // to the even one by default: 2.5 gives 2 and 3.5 gives 4. The result stays within 0..29, or
    // 0..9 outside Mewlark.
    const auto waveform = ! (waveformValue >= 0.0f) ? 0
                        : waveformValue > (float) maxWaveform ? maxWaveform
                                                              : (int) std::nearbyint (waveformValue);

    // A voice with no elapsed samples has made no sound, so a second note at the same position
    // simply replaces it.
    if (currentVoice.active && currentVoice.elapsedSamples > 0)
    {
        // Must come before the copy, because it reads the old tail's last level and then clears
        // tailVoice.
        startTailFade();
        tailVoice = currentVoice;
        releaseDropVoice (tailVoice, samplesForSeconds (0.012, rate));
    }

    // One step of a linear congruential generator, so successive drops get different seeds.
    voiceSeedSource = voiceSeedSource * 1664525u + 1013904223u;
    modulation.envelopeSamples = 0;
    startDropVoice (currentVoice, note, velocity, waveform, mewlark, voiceSeedSource);
}

void QuiboltAudioProcessor::releaseAllVoices() noexcept
{
    const auto length = samplesForSeconds (0.012, currentSampleRate.load (std::memory_order_relaxed));
    releaseDropVoice (currentVoice, length);
    releaseDropVoice (tailVoice, length);
}

void QuiboltAudioProcessor::resetVoices() noexcept
{
    currentVoice = DropVoice {};
    tailVoice = DropVoice {};
    tailFadeActive = false;
    tailFadeStart = tailLastSample = tailFadeValue = 0.0f;
    tailFadeLength = tailFadePosition = 0;
}

// Replaces the outgoing tail with a short fade from the level it last had. A fade still under way
// is added in, so interrupting it leaves no step. Returns false when that level is too small to
// matter.
bool QuiboltAudioProcessor::startTailFade() noexcept
{
    // With the tail last at 0.2 and a running fade at 0.05, the new fade starts at 0.25.
    const auto held = (tailVoice.active ? tailLastSample : 0.0f) + (tailFadeActive ? tailFadeValue : 0.0f);
    tailVoice = DropVoice {};
    tailLastSample = 0.0f;
    tailFadePosition = 0;

    if (std::abs (held) < 1.0e-7f)
    {
        tailFadeActive = false;
        tailFadeStart = tailFadeValue = 0.0f;
        tailFadeLength = 0;
        return false;
    }

    tailFadeActive = true;
    tailFadeStart = held;
    tailFadeLength = samplesForSeconds (0.006, currentSampleRate.load (std::memory_order_relaxed));
    tailFadeValue = held;
    return true;
}

float QuiboltAudioProcessor::nextTailFadeSample() noexcept
{
    if (! tailFadeActive || tailFadeLength < 1)
    {
        tailFadeValue = 0.0f;
        return 0.0f;
    }

    // Dividing by length - 1 makes the last sample land on exactly 1. For 288 samples the position
    // runs from 0/287 to 287/287, and the cosine curve falls from the full start level to 0.
    const auto q = tailFadeLength == 1
                       ? 1.0f
                       : std::clamp ((float) tailFadePosition / (float) (tailFadeLength - 1), 0.0f, 1.0f);
    const auto value = (0.5f * std::cos (juce::MathConstants<float>::pi * q) + 0.5f) * tailFadeStart;

    // On the last sample the state is cleared but value is still returned, so the caller gets the
    // end point of the curve.
    if (++tailFadePosition >= tailFadeLength)
    {
        tailFadeActive = false;
        tailFadeStart = tailFadeValue = 0.0f;
        tailFadePosition = tailFadeLength = 0;
    }
    else
    {
        tailFadeValue = value;
    }

    return value;
}

//==============================================================================
// Block driver

void QuiboltAudioProcessor::snapEngineSmoothers (const ParameterSnapshot& snapshot) noexcept
{
    outputGainSmoother.setCurrentAndTargetValue (decibelsToGainOrZero (snapshot.outputGain));
    limiterAmountSmoother.setCurrentAndTargetValue (snapshot.limiterAmount);
    activeLimiterMode = previousLimiterMode = snapshot.limiterMode;
    limiterFadePosition = limiterFadeLength;
    lastOutput[0] = lastOutput[1] = 0.0f;
}

// True when nothing can make sound except effect tails, which are tracked separately through
// effectsIdle.
bool QuiboltAudioProcessor::isQuiet (bool hasMidi) const noexcept
{
    return ! hasMidi && ! currentVoice.active && ! tailVoice.active && ! tailFadeActive
        && ! anyOneShotPlaying() && ! stopMuteActive && stopFadeRemaining <= 0;
}

void QuiboltAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    buffer.clear();

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    const auto rate = currentSampleRate.load (std::memory_order_relaxed);

    // Tempo, read at most once per 20 ms of audio
    auto blockTempo = hostBpm.load (std::memory_order_relaxed);
    // At 48000 Hz the countdown is 960 samples. With blocks of 512 it goes 960, 448, -64, so the
    // host is asked in every second block.
    if (tempoCountdown <= 0)
    {
        auto candidate = blockTempo;
        if (auto* head = getPlayHead())
            if (auto info = head->getPosition())
                if (auto bpm = info->getBpm())
                    candidate = *bpm;

        // A missing, zero, negative or non-finite tempo becomes 120.
        if (! (std::isfinite (candidate) && candidate > 0.0))
            candidate = 120.0;

        blockTempo = candidate;
        hostBpm.store (std::clamp (candidate, 20.0, 400.0), std::memory_order_relaxed);
        tempoCountdown = std::max<int64_t> (1, std::llround (tempoReadInterval * rate));
    }
    tempoCountdown -= numSamples;

    consumeRequests();

    ParameterSnapshot snapshot;
    captureParameterSnapshot (snapshot);
    const bool mewlark = snapshot.mewlarkModeEnabled;

    // Leaving Mewlark empties the effects and modulation, since neither runs outside it and old
    // tails would return with the next switch. lastEditionFlag makes this happen once per change.
    if (mewlark != lastEditionFlag)
    {
        if (! mewlark)
        {
            resetEffectChain();
            resetModulationSources();
        }
        wakeFromIdle();
        lastEditionFlag = mewlark;
    }

    setSmootherTarget (outputGainSmoother, decibelsToGainOrZero (snapshot.outputGain));
    setSmootherTarget (limiterAmountSmoother, snapshot.limiterAmount);

    // Starts a 10 ms crossfade from the old limiter mode to the new one, because switching at once
    // could click.
    if (snapshot.limiterMode != activeLimiterMode)
    {
        previousLimiterMode = activeLimiterMode;
        activeLimiterMode = snapshot.limiterMode;
        limiterFadeLength = samplesForSeconds (0.01, rate);
        limiterFadePosition = 0;
    }

    const bool hasMidi = ! midi.isEmpty();

    if (isQuiet (hasMidi))
    {
        // The base edition has no effect tails, so a quiet block can be left as the cleared
        // buffer. In Mewlark that holds only after the idle detection at the end of this method
        // has emptied the tails.
        if (! mewlark)
        {
            snapEngineSmoothers (snapshot);
            return;
        }

        if (effectsIdle)
        {
            advanceIdleBlock (snapshot, numSamples, blockTempo);
            snapEngineSmoothers (snapshot);
            return;
        }
    }
    else if (mewlark)
    {
        wakeFromIdle();
    }

    //==========================================================================
    auto gains = limiterGains;
    float blockPeak = 0.0f;
    ModulationTargets targets {};
    ModulationPlan modulationPlan;   // the snapshot, rate and tempo hold for the block
    prepareModulationPlan (modulationPlan, snapshot, rate, blockTempo);
    EffectsPlan effectsPlan;         // likewise for the effects chain
    if (mewlark)
        prepareEffectsPlan (effectsPlan, snapshot, rate, blockTempo);
    // Decided once per block, which is enough because consumeRequests has already started this
    // block's clips. A clip that ends partway only leaves the flag true until the block ends.
    const bool logoClipsPlaying = oneShotSamples[mewlarkLogoSound].playing || oneShotSamples[mewlarkOnSound].playing
                               || oneShotSamples[mewlarkOffSound].playing;
    const bool gameClipsPlaying = std::any_of (oneShotSamples.begin() + torvexEnteringSound, oneShotSamples.end(),
                                               [] (const auto& s) { return s.playing; });
    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto rateAsFloat = (float) rate;
    LimiterSettings activeLimiter, previousLimiter;

    // The "Output" target's gain, worked out again only when the target moves (it often
    // holds for whole steps, or stays at 0 where its gain is exactly 1).
    float outputTargetValue = 0.0f, outputTargetGain = 1.0f;

    // Channels beyond the second repeat the left one, and a mono buffer gets left alone.
    auto writeSample = [&] (int i, float left, float right)
    {
        if (numChannels > 0) channels[0][i] = left;
        if (numChannels > 1) channels[1][i] = right;
        for (int c = 2; c < numChannels; ++c)
            channels[c][i] = left;
    };

    // Renders samples from first up to but not including end. It is called once per stretch
    // between MIDI events, so all its running state lives outside it and carries over.
    auto renderRange = [&] (int first, int end)
    {
        for (int i = first; i < end; ++i)
        {
            // Outside Mewlark the targets stay 0 and the modulation stands still.
            if (mewlark)
                tickModulation (modulationPlan, modulation, targets);

            // The current voice, the tail voice and the tail fade are summed to mono; the left and
            // right signals can first differ in the effects. tailLastSample is kept so that
            // startTailFade can pick up the level.
            auto s = currentVoice.active ? renderVoiceSample (currentVoice, snapshot, targets, rate, catSamples.data())
                                         : 0.0f;
            const auto t = tailVoice.active ? renderVoiceSample (tailVoice, snapshot, targets, rate, catSamples.data())
                                            : 0.0f;
            tailLastSample = t;
            s += t;
            s += nextTailFadeSample();

            auto left = s;
            auto right = s;

            if (mewlark && ! stopMuteActive)
                processEffectsSample (left, right, effectsPlan, snapshot, targets, effects);

            // The mute lifts by itself once the fade and all voices have ended. The effects were
            // bypassed meanwhile, so their old contents are cleared before they run again on the
            // next sample.
            if (stopMuteActive && ! currentVoice.active && ! tailVoice.active && ! tailFadeActive
                && stopFadeRemaining <= 0)
            {
                resetEffectChain();
                stopMuteActive = false;
            }

            // Measured ahead of the clips and the output gain, so turning the output down does not
            // make ringing effects look idle.
            if (mewlark && ! stopMuteActive)
                blockPeak = std::max ({ blockPeak, std::abs (left), std::abs (right) });

            // Clips before the output stage, mixed into the buffer and read back from it
            if (oneShotSamples[baseLogoSound].playing || logoClipsPlaying)
            {
                writeSample (i, left, right);
                if (oneShotSamples[baseLogoSound].playing)
                    mixOneShotSlot (oneShotSamples[baseLogoSound], baseLogoGain, buffer, i, rate);
                if (logoClipsPlaying)
                    for (int slot = mewlarkLogoSound; slot <= mewlarkOffSound; ++slot)
                        mixOneShotSlot (oneShotSamples[(size_t) slot], 1.0f, buffer, i, rate);

                left = numChannels > 0 ? channels[0][i] : 0.0f;
                right = numChannels > 1 ? channels[1][i] : left;
            }
            else
            {
                left = numChannels > 0 ? left : 0.0f;
                right = numChannels > 1 ? right : left;
            }

            // Output gain, limiter and stop fade

            auto gain = outputGainSmoother.getNextValue();
            if (mewlark)
            {
                // A target of 1 adds 12 dB, a gain of about 3.98, and -1 takes the same amount
                // away. The power is computed only when the target changes.
                if (targets[6] != outputTargetValue)
                {
                    outputTargetValue = targets[6];
                    outputTargetGain = decibelsToGainOrZero (12.0f * outputTargetValue);
                }
                gain *= outputTargetGain;
            }
            left *= gain;
            right *= gain;

            const auto amount = limiterAmountSmoother.getNextValue();

            updateLimiterSettings (activeLimiter, activeLimiterMode, amount, rateAsFloat);

            if (limiterFadePosition < limiterFadeLength)
            {
                updateLimiterSettings (previousLimiter, previousLimiterMode, amount, rateAsFloat);
                auto previousLeft = left, previousRight = right;
                auto currentLeft = left, currentRight = right;
                applyLimiter (previousLimiter, previousLeft, previousRight, gains);
                applyLimiter (activeLimiter, currentLeft, currentRight, gains);
                // The weight goes from 0, all old mode, to 1, all new mode. At 48000 Hz the fade
                // has 480 samples, so it ends on 479/479.
                const auto w = limiterFadeLength < 2 ? 1.0f
                                                     : (float) limiterFadePosition / (float) (limiterFadeLength - 1);
                left = previousLeft + (currentLeft - previousLeft) * w;
                right = previousRight + (currentRight - previousRight) * w;
                ++limiterFadePosition;
            }
            else
            {
                applyLimiter (activeLimiter, left, right, gains);
            }

            // Replaces the finished sample, so released voices still run underneath but are not
            // heard. With 480 samples the gain is 1 at the start and 0.5 when 240 remain, and the
            // last sample is forced to 0.
            if (stopMuteActive)
            {
                if (stopFadeRemaining > 0)
                {
                    const auto q = std::clamp (1.0f - (float) stopFadeRemaining / (float) std::max (stopFadeLength, 1),
                                               0.0f, 1.0f);
                    const auto g = 0.5f * std::cos (juce::MathConstants<float>::pi * q) + 0.5f;
                    left = g * stopFadeHeld[0];
                    right = g * stopFadeHeld[1];
                    if (--stopFadeRemaining <= 0)
                        left = right = 0.0f;
                }
                else
                {
                    left = right = 0.0f;
                }
            }

            writeSample (i, left, right);

            // Clips after the limiter
            if (gameClipsPlaying)
            {
                // Mixed after gain, limiter and stop mute, so neither the output setting nor the
                // limiter touches these clips.
                mixOneShotSlot (oneShotSamples[torvexEnteringSound], transitionSoundGain, buffer, i, rate);
                mixOneShotSlot (oneShotSamples[torvexExitingSound], transitionSoundGain, buffer, i, rate);
                for (int slot = voiceWinning; slot <= voiceReallyWinning; ++slot)
                    mixOneShotSlot (oneShotSamples[(size_t) slot], 1.0f, buffer, i, rate);
            }

            left = numChannels > 0 ? channels[0][i] : 0.0f;
            right = numChannels > 1 ? channels[1][i] : left;

            // The end of a clip is noticed on the sample where it stops. An entering sound also
            // publishes its number, and the state returns to 0 so that this happens once.
            if (transitionSoundState == 1 && ! oneShotSamples[torvexEnteringSound].playing)
            {
                transitionSoundState = 0;
                transitionSoundPlaying.store (false, std::memory_order_relaxed);
                finishedEnteringSoundSequence.store (enteringSequencePlaying, std::memory_order_relaxed);
                enteringSequencePlaying = 0;
            }
            else if (transitionSoundState == 2 && ! oneShotSamples[torvexExitingSound].playing)
            {
                transitionSoundState = 0;
                transitionSoundPlaying.store (false, std::memory_order_relaxed);
            }

            // Read back after the last clips were mixed in, so a later stop fade starts from what
            // was really sent out.
            lastOutput[0] = left;
            lastOutput[1] = right;
        }
    };

    // MIDI: render up to each event, then handle it
    int position = 0;
    for (const auto metadata : midi)
    {
        // A position outside the block is pulled to its edge, so a late event is still handled,
        // after the last sample.
        const auto eventPosition = std::clamp (metadata.samplePosition, 0, numSamples);
        if (position < eventPosition)
            renderRange (position, eventPosition);

        const auto* data = metadata.data;
        // Shorter messages are skipped, so data[1] and data[2] can be read. Masking with 0xf0
        // drops the channel, so every channel plays.
        if (metadata.numBytes >= 3)
        {
            const auto status = data[0] & 0xf0;
            // By the MIDI standard a note-on with velocity 0 means note-off. Note-offs are ignored
            // and a drop runs its course. Velocity 64 gives about 0.504.
            if (status == 0x90 && data[2] != 0)
                noteOn (data[1], (float) data[2] * (1.0f / 127.0f));
            else if (status == 0xb0 && (data[1] == 120 || data[1] == 123))
                releaseAllVoices();
        }

        position = eventPosition;
    }

    if (position < numSamples)
        renderRange (position, numSamples);

    limiterGains = gains;

    // Idle detection: after 3 s of silence in Mewlark the effect tails are cleared once and
    // quiet blocks are skipped.
    if (! mewlark)
    {
        effectsIdle = false;
        idleSampleCount = 0;
    }
    else if (! hasMidi && ! currentVoice.active && ! tailVoice.active && ! tailFadeActive && ! anyOneShotPlaying()
             && ! stopMuteActive && stopFadeRemaining <= 0 && blockPeak <= idlePeakThreshold)
    {
        // At 48000 Hz the threshold is 144000 samples, reached in the 282nd quiet block of 512.
        // Any sound, event or louder peak before that starts the count again.
        idleSampleCount += numSamples;
        const auto threshold = std::max<int64_t> (1, std::llround (3.0 * rate));
        if (! effectsIdle && idleSampleCount >= threshold)
        {
            // Later quiet blocks return early, so what is left in the tails would otherwise be
            // frozen and come back with the next note.
            clearEffectChainTails();
            effectsIdle = true;
            idleSampleCount = threshold;
        }
    }
    else
    {
        wakeFromIdle();
    }
}
