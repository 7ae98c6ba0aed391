#pragma once

#include "QuiboltAudioProcessor.h"

#include <gtest/gtest.h>

#include <vector>

/** White-box access to the processor's engine state for the engine's tests. */
struct ProcessorTestAccess
{
    static const DropVoice& currentVoice (const QuiboltAudioProcessor& p) { return p.currentVoice; }
    static const DropVoice& tailVoice (const QuiboltAudioProcessor& p) { return p.tailVoice; }
    static OneShotSample& oneShot (QuiboltAudioProcessor& p, int slot) { return p.oneShotSamples[(size_t) slot]; }
    static bool stopMuteActive (const QuiboltAudioProcessor& p) { return p.stopMuteActive; }
    static int stopFadeRemaining (const QuiboltAudioProcessor& p) { return p.stopFadeRemaining; }
    static bool tailFadeActive (const QuiboltAudioProcessor& p) { return p.tailFadeActive; }
    static int64_t tailFadeLength (const QuiboltAudioProcessor& p) { return p.tailFadeLength; }
    static int limiterFadeLength (const QuiboltAudioProcessor& p) { return p.limiterFadeLength; }
    static const LimiterGains& limiterGains (const QuiboltAudioProcessor& p) { return p.limiterGains; }
    static bool stopRequested (const QuiboltAudioProcessor& p) { return p.stopRequested.load(); }
    static bool baseLogoSoundRequested (const QuiboltAudioProcessor& p) { return p.baseLogoSoundRequested.load(); }
    static bool mewlarkLogoSoundRequested (const QuiboltAudioProcessor& p) { return p.mewlarkLogoSoundRequested.load(); }
    /** The edition switch sounds, taken as the audio thread takes them. */
    static bool takeMewlarkOnSound (QuiboltAudioProcessor& p) { return p.mewlarkOnSoundRequested.exchange (false); }
    static bool takeMewlarkOffSound (QuiboltAudioProcessor& p) { return p.mewlarkOffSoundRequested.exchange (false); }
    /** The last game transition sound asked for: 1 entering, 2 exiting, and its sequence. */
    static int transitionSoundKind (const QuiboltAudioProcessor& p) { return p.transitionSoundKind.load(); }
    static int64_t transitionSoundSequence (const QuiboltAudioProcessor& p) { return p.transitionSoundSequence.load(); }
    static int voiceOverRequest (const QuiboltAudioProcessor& p) { return p.voiceOverRequest.load(); }
    static bool previewRequested (const QuiboltAudioProcessor& p) { return p.previewRequested.load(); }
    /** Takes the pending voice-over request, as the audio thread does. */
    static int takeVoiceOverRequest (QuiboltAudioProcessor& p) { return p.voiceOverRequest.exchange (0); }
    /** As if the audio thread had finished the entering clip of this request. */
    static void finishEnteringSound (QuiboltAudioProcessor& p, int64_t sequence) { p.finishedEnteringSoundSequence.store (sequence); }

    /** Takes a pending stop or preview request as the audio thread would, so that each one a
        test causes can be counted. */
    static bool takeStopRequest (QuiboltAudioProcessor& p) { return p.stopRequested.exchange (false); }
    static bool takePreviewRequest (QuiboltAudioProcessor& p) { return p.previewRequested.exchange (false); }
    /** The tempo as the block driver would have read it from the host. */
    static void setHostBpm (QuiboltAudioProcessor& p, double bpm) { p.hostBpm.store (bpm); }
};

/** Sets a parameter by ID to a plain value, with host notification. */
inline void setParameter (QuiboltAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.getParameterState().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline juce::MidiBuffer noteOnAt (int sample, int note = 69, int velocity = 127, int channel = 1)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity), sample);
    return midi;
}

/** Runs blocks of blockSize through the processor (the MIDI goes into the first block) and
    returns every channel's output, concatenated. */
inline std::vector<std::vector<float>> renderBlocks (QuiboltAudioProcessor& p, int numChannels, int blockSize,
                                                     int numBlocks, juce::MidiBuffer firstBlockMidi = {})
{
    std::vector<std::vector<float>> out ((size_t) numChannels);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    for (int b = 0; b < numBlocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi = firstBlockMidi;
        buffer.clear();
        p.processBlock (buffer, midi);
        for (int c = 0; c < numChannels; ++c)
            out[(size_t) c].insert (out[(size_t) c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
    }
    return out;
}

/** A processor in the Quibolt edition with a plain sine drop: start 0, end -12 semitones,
    "Linear (Down)", no curve; prepared at the given rate. */
inline void prepareSineDrop (QuiboltAudioProcessor& p, double rate, float dropSeconds = 1.0f)
{
    setParameter (p, "waveform", 0.0f);
    setParameter (p, "startPitch", 0.0f);
    setParameter (p, "endPitch", -12.0f);
    setParameter (p, "dropShape", 1.0f);
    setParameter (p, "dropTime", dropSeconds);
    p.prepareToPlay (rate, 512);
}
