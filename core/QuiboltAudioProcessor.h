#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "RawParameterValues.h"
#include "DropVoice.h"
#include "ModulationState.h"
#include "EffectsState.h"
#include "OneShotSample.h"
#include "CatSample.h"
#include "ParameterSnapshot.h"
#include "OutputLimiter.h"
#include "ModeSetting.h"
#include "Patches.h"
#include "StateKeys.h"

/** The ten one-shot clip slots. */
enum OneShotSlot
{
    baseLogoSound = 0,
    mewlarkLogoSound,
    mewlarkOnSound,
    mewlarkOffSound,
    torvexEnteringSound,
    torvexExitingSound,
    voiceWinning,
    voiceHighScore,
    voiceGameOver,
    voiceReallyWinning,
    numOneShotSlots
};

static constexpr int numCatSampleRows = 20;

/** The instrument: owns the parameters, the edition patches, the sound engine's state,
    the sample banks and the pool that renders drops offline.

    Members are declared in the order the destructor relies on: the render pool comes last
    so that it is emptied and destroyed before any sample data it reads. */
class QuiboltAudioProcessor : public juce::AudioProcessor
{
public:
    QuiboltAudioProcessor();
    ~QuiboltAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    bool undoPatchEdit();
    bool redoPatchEdit();

    //==============================================================================
    // Patches and editions (message thread; captureCurrentPatch and applyPatch also run
    // inside the state overrides, on whatever thread the host calls those)

    /** The live parameter state as a patch, without the edition, state and game keys. */
    juce::ValueTree captureCurrentPatch();
    /** A further deep copy of captureCurrentPatch, for callers that keep a sound aside. */
    juce::ValueTree copyCurrentPatch();
    /** Makes the patch the live parameter state: every parameter it does not name returns to
        its default, the edition and game keys carry over, the undo history is cleared. */
    void applyPatch (const juce::ValueTree& patch);
    /** applyPatch, then the active edition's working patch receives the result; an empty
        patch changes nothing. */
    void applyAndStorePatch (const juce::ValueTree& patch);
    /** The active edition's working patch receives captureCurrentPatch. */
    void storeCurrentPatch();
    /** The default sound of the Mewlark edition, from the embedded init patch. */
    juce::ValueTree createMewlarkDefaultPatch();

    /** Switches between the base edition (false) and Mewlark (true), keeping each one's sound. */
    void switchMewlarkMode (bool enabled);
    /** Mewlark only: applies the game mode's working patch (its init sound the first time). */
    void enterTorvexMode();
    /** Mewlark only: the game mode's working patch receives the current sound. */
    void storeTorvexPatch();
    /** Counts a game entry made with its entering sound; returns the count so far (1 for the
        first in this processor's life). */
    int countTorvexEntryWithSound() noexcept { return ++torvexEntryCount; }
    /** Mewlark only: back to the game mode's default sound. */
    void resetTorvexToDefault();
    /** Back to the active edition's default sound (outside the game mode). */
    void resetEditionToDefault();

    /** True while the Mewlark edition is active and the live tree has the game mode on. */
    bool isTorvexModeActive() const;

    enum class PatchSlot
    {
        parameterDefault, mewlarkDefault, torvexInit, torvexDefault, base, mewlark, torvex
    };
    /** A deep copy of one of the seven patch slots (the empty tree for an empty slot). */
    juce::ValueTree getPatchSlot (PatchSlot slot) const;

    /** Held while the patch slots are read or replaced; the audio thread never takes it. */
    juce::CriticalSection& getPatchSlotLock() const noexcept { return patchSlotLock; }

    bool isEngineResetRequested() const noexcept { return engineResetRequested.load(); }
    bool isPreviewRequested() const noexcept { return previewRequested.load(); }

    //==============================================================================
    // Presets and the randomiser
    bool savePresetFile (const juce::File& file);
    bool loadPresetFile (const juce::File& file);
    void randomiseTorvexPatch();
    void randomiseTorvexPatch (juce::Random& random);

    //==============================================================================
    // Offline render of the current drop (message thread)
    bool exportCurrentDropToFileAsync (const juce::File& target,
                                       std::function<void (bool ok, const juce::String& pathOrMessage)> completion);
    bool isExportBusy() const noexcept { return exportBusy.load(); }

    //==============================================================================
    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    double getCurrentSampleRate() const noexcept { return currentSampleRate.load (std::memory_order_relaxed); }
    bool isMewlarkModeEnabled() const noexcept { return mewlarkModeEnabled.load (std::memory_order_relaxed); }
    const RawParameterValues& getRawParameterValues() const noexcept { return raw; }
    const OneShotSample& getOneShotSample (int slot) const noexcept { return oneShotSamples[(size_t) slot]; }
    const CatSampleSlot& getCatSample (int row) const noexcept { return catSamples[(size_t) row]; }

    /** The engine's running records, for inspection while no block runs. */
    const EffectsState& getEffectsState() const noexcept { return effects; }
    const ModulationState& getModulationState() const noexcept { return modulation; }
    bool areEffectsIdle() const noexcept { return effectsIdle; }

    /** One value of a cat waveform (10..29) at a position 0..1 of its trimmed recording; 0 for
        any other waveform or an empty row. Any thread: the rows never change. */
    float readCatSample (int waveform, float position) const noexcept
    {
        return waveform >= 10 && waveform < 10 + numCatSampleRows
                 ? ::readCatSample (catSamples[(size_t) (waveform - 10)], position) : 0.0f;
    }

private:
    //==============================================================================
    // 1. Undo and 2. the parameter state
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;

    // 3. Voices and the hand-over state
    DropVoice currentVoice;
    DropVoice tailVoice;
    bool tailFadeActive = false;
    float tailFadeStart = 0.0f;
    float tailLastSample = 0.0f;
    float tailFadeValue = 0.0f;
    int64_t tailFadeLength = 0;
    int64_t tailFadePosition = 0;

    // 4. Rate, tempo and seeds
    std::atomic<double> currentSampleRate { 44100.0 };
    std::atomic<double> hostBpm { 120.0 };
    int64_t tempoCountdown = 0;
    uint32_t voiceSeedSource = 0x6d2b79f5u;

    // 5. Raw parameter values
    RawParameterValues raw;

    // 6. The seven patch trees, and the lock that keeps the host's state thread from reading
    //    them while the message thread replaces them
    juce::ValueTree parameterDefaultPatch, mewlarkDefaultPatch, torvexInitPatch, torvexDefaultPatch,
                    basePatch, mewlarkPatch, torvexPatch;
    mutable juce::CriticalSection patchSlotLock;

    juce::ValueTree& getActiveSlot();

    // 7. Output stage, modulation and effects
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGainSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> limiterAmountSmoother;
    LimiterGains limiterGains { 1.0f, 1.0f };
    int activeLimiterMode = limiterSoftClip;
    int previousLimiterMode = limiterSoftClip;
    int limiterFadeLength = 0;
    int limiterFadePosition = 0;
    ModulationState modulation;
    EffectsState effects;

    // 8. Requests and the block driver's bookkeeping
public:
    /** Reads every parameter the engine uses into a snapshot (audio thread per block, message
        thread per export). */
    void captureParameterSnapshot (ParameterSnapshot& snapshot) const noexcept;

    double getHostBpm() const noexcept { return hostBpm.load (std::memory_order_relaxed); }

    // Requests from the message thread, taken by the audio thread at the start of its next block.
    void requestPreviewNote() noexcept;
    /** Stops every voice and clip with a 10 ms fade; returns the request's sequence number. */
    int64_t requestStopAll() noexcept;
    /** Plays game voice-over 1..4 (values above 4 ask for 4; 0 or less asks for nothing). */
    void requestVoiceOver (int index) noexcept;
    /** Plays the game's entering or exiting sound; returns the request's sequence number. */
    int64_t requestTorvexTransitionSound (bool entering) noexcept;
    void requestMewlarkSwitchSound (bool switchedOn) noexcept;
    void requestMewlarkLogoSound() noexcept;
    void requestBaseLogoSound() noexcept;

    /** How many host state restores have replaced the state (any thread; the editor's timer
        reads it to take the restored state's values). */
    juce::uint32 getStateRestoreCount() const noexcept { return stateRestoreCount.load (std::memory_order_acquire); }

    /** True while the game's entering or exiting sound plays. */
    bool isTransitionSoundPlaying() const noexcept { return transitionSoundPlaying.load (std::memory_order_relaxed); }
    /** Sequence number of the last entering sound that has finished (or was found empty). */
    int64_t getFinishedEnteringSoundSequence() const noexcept
    {
        return finishedEnteringSoundSequence.load (std::memory_order_relaxed);
    }

private:
    std::atomic<bool> previewRequested { false };
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> engineResetRequested { false };
    std::atomic<bool> baseLogoSoundRequested { false };
    std::atomic<bool> mewlarkLogoSoundRequested { false };
    std::atomic<bool> mewlarkOnSoundRequested { false };
    std::atomic<bool> mewlarkOffSoundRequested { false };
    std::atomic<int64_t> requestSequence { 0 };
    std::atomic<int64_t> stopSequence { 0 };
    std::atomic<int64_t> transitionSoundSequence { 0 };
    std::atomic<int> transitionSoundKind { 0 };          // 1 entering, 2 exiting
    std::atomic<bool> transitionSoundPlaying { false };
    std::atomic<int64_t> finishedEnteringSoundSequence { 0 };
    std::atomic<juce::uint32> stateRestoreCount { 0 };

    // Stop fade: the last output sample is held and brought to 0 over 10 ms
    bool stopMuteActive = false;
    int stopFadeRemaining = 0;
    int stopFadeLength = 0;
    float stopFadeHeld[2] {};
    float lastOutput[2] {};

    // Block driver
    bool lastEditionFlag = false;
    bool effectsIdle = false;
    int64_t idleSampleCount = 0;

    friend struct ProcessorTestAccess; // white-box access for the engine's tests

    void consumeRequests() noexcept;
    void beginStopFade() noexcept;
    void wakeFromIdle() noexcept;
    void stopOneShotSlots (int first, int last) noexcept;
    bool startOneShotSlot (int slot) noexcept;
    void noteOn (int note, float velocity) noexcept;
    void releaseAllVoices() noexcept;
    void resetVoices() noexcept;
    bool startTailFade() noexcept;
    float nextTailFadeSample() noexcept;
    void snapEngineSmoothers (const ParameterSnapshot& snapshot) noexcept;
    void advanceIdleBlock (const ParameterSnapshot& snapshot, int numSamples, double bpm) noexcept;
    bool isQuiet (bool hasMidi) const noexcept;

    // Where the modulation and the effects chain are driven from the audio thread.
    void resetModulationSources() noexcept;
    void resetEffectChain() noexcept;
    void clearEffectChainTails() noexcept;
    bool anyOneShotPlaying() const noexcept;


    // 9. The active edition (true for Mewlark)
    std::atomic<bool> mewlarkModeEnabled { false };

    // 10. One-shot clips and the voice-over bookkeeping
    std::array<OneShotSample, numOneShotSlots> oneShotSamples {};
    std::atomic<int> voiceOverRequest { 0 };
    int64_t lastHandledTransitionSequence = 0;
    int transitionSoundState = 0;                        // 0 none, 1 entering, 2 exiting playing
    int64_t enteringSequencePlaying = 0;
    int torvexEntryCount = 0;

    // 11. Cat-sample rows
    std::array<CatSampleSlot, numCatSampleRows> catSamples {};

    // 12. Offline rendering (declared after everything a render job reads)
    juce::ThreadPool renderPool;
    std::atomic<bool> exportBusy { false };

    void loadEmbeddedClips();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuiboltAudioProcessor)
};

/** Documents/Orrimund Audio/Quibolt/Exports, created when missing (any thread). */
juce::File getExportsFolder();
