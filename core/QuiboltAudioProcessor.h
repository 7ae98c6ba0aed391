#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "RawParameterValues.h"
#include "DropVoice.h"
#include "ModulationState.h"
#include "EffectsState.h"
#include "OneShotSample.h"
#include "CatSample.h"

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
    // Patches and editions
    juce::ValueTree createMewlarkDefaultPatch();
    void applyPatch (const juce::ValueTree& patch);

    static juce::File getModeSettingFile();
    static bool readModeSetting();

    //==============================================================================
    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    double getCurrentSampleRate() const noexcept { return currentSampleRate.load (std::memory_order_relaxed); }
    bool isMewlarkModeEnabled() const noexcept { return mewlarkModeEnabled.load (std::memory_order_relaxed); }
    const RawParameterValues& getRawParameterValues() const noexcept { return raw; }
    const OneShotSample& getOneShotSample (int slot) const noexcept { return oneShotSamples[(size_t) slot]; }
    const CatSampleSlot& getCatSample (int row) const noexcept { return catSamples[(size_t) row]; }

private:
    //==============================================================================
    // 1. Undo and 2. the parameter state
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;

    // 3. Voices and the hand-over state
    DropVoice currentVoice;
    DropVoice tailVoice;

    // 4. Rate, tempo and seeds
    std::atomic<double> currentSampleRate { 44100.0 };
    std::atomic<double> hostBpm { 120.0 };
    int64_t samplesUntilTempoRead = 0;
    uint32_t voiceSeedSource = 0x6d2b79f5u;

    // 5. Raw parameter values
    RawParameterValues raw;

    // 6. The seven patch trees
    juce::ValueTree parameterDefaultPatch, mewlarkDefaultPatch, torvexInitPatch, torvexDefaultPatch,
                    basePatch, mewlarkPatch, torvexPatch;

    // 7. Output stage, modulation and effects
    ModulationState modulation;
    EffectsState effects;

    // 8. Requests and the block driver's bookkeeping

    // 9. The active edition (true for Mewlark)
    std::atomic<bool> mewlarkModeEnabled { false };

    // 10. One-shot clips and the voice-over bookkeeping
    std::array<OneShotSample, numOneShotSlots> oneShotSamples {};
    std::atomic<int> voiceOverRequest { 0 };
    int torvexEntryCount = 0;

    // 11. Cat-sample rows
    std::array<CatSampleSlot, numCatSampleRows> catSamples {};

    // 12. Offline rendering (declared after everything a render job reads)
    juce::ThreadPool renderPool;
    std::atomic<bool> exportBusy { false };

    void loadEmbeddedClips();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuiboltAudioProcessor)
};
