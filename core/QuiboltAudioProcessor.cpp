/*
 * Brings the processor to a playable state and answers the host's fixed questions about it. The
 * constructor binds the raw parameter pointers, fills the patch slots, picks the starting edition
 * and then loads the embedded clips. Its order matters: the parameter defaults are captured before
 * a patch can alter them, and each embedded game patch needs its fallback ready first. The
 * destructor empties the render pool while the sample rows its jobs read still exist.
 */
#include "QuiboltAudioProcessor.h"
#include "QuiboltAudioProcessorEditor.h"

#include "ParameterLayout.h"
#include "BinaryData.h"

namespace
{
    // Source of one cat-sample row. The position in catResources is the row, and readCatSample
    // maps waveforms 10..29 to rows 0..19, so waveform 14 plays row 4, CatSample04_wav. Reordering
    // the table would change what existing patches play.
    struct ClipResource
    {
        const char* name;
        float rootFrequency;
    };

    // In OneShotSlot order.
    constexpr const char* oneShotResources[numOneShotSlots] = {
        "Hobnix_wav",           "MewlarkPurr_wav",    "MewlarkEngaged_wav",    "MewlarkDisengaged_wav",
        "TorvexEntering_wav",   "TorvexExiting_wav",  "TorvexWinning_wav",     "TorvexHighScore_wav",
        "TorvexGameOver_wav",   "TorvexReallyWinning_wav"
    };

    // Cat-sample rows 0..19 with the pitch each recording plays at its own rate.
    constexpr ClipResource catResources[numCatSampleRows] = {
        { "MewlarkMeow_wav", 579.0f },   { "CatSample01_wav", 530.8f }, { "CatSample02_wav", 879.2f },
        { "CatSample03_wav", 94.7f },    { "CatSample04_wav", 39.9f },  { "CatSample05_wav", 696.7f },
        { "CatSample06_wav", 50.8f },    { "CatSample07_wav", 39.9f },  { "CatSample08_wav", 579.0f },
        { "CatSample09_wav", 592.4f },   { "CatSample10_wav", 605.6f }, { "CatSample11_wav", 928.8f },
        { "CatSample12_wav", 339.6f },   { "CatSample13_wav", 661.4f }, { "CatSample14_wav", 494.9f },
        { "CatSample15_wav", 765.8f },   { "CatSample16_wav", 438.6f }, { "CatSample17_wav", 530.9f },
        { "CatSample18_wav", 734.3f },   { "CatSample19_wav", 440.0f }
    };
}

//==============================================================================
QuiboltAudioProcessor::QuiboltAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager, "PARAMETERS", createParameterLayout())
{
    // Looks up each id once and keeps the pointer to its atomic, which lives as long as the
    // parameter state. The engine can then read values without string lookups.
    raw.forEach ([this] (const char* id, std::atomic<float>*& value)
                 { value = parameters.getRawParameterValue (id); });

    // Must precede any applyPatch: at this point the tree still holds the layout's default values.
    parameterDefaultPatch = parameters.copyState();
    mewlarkDefaultPatch = createMewlarkDefaultPatch();

    // Returns the embedded patch, or a copy of the fallback when the resource is missing, does not
    // parse or has another root type, so the slot is filled either way.
    auto parseEmbeddedPatch = [this] (const char* resourceName, const juce::ValueTree& fallback)
    {
        int size = 0;
        if (auto* data = BinaryData::getNamedResource (resourceName, size))
        {
            if (auto xml = juce::parseXML (juce::String::fromUTF8 (data, size)))
            {
                auto tree = juce::ValueTree::fromXml (*xml);
                // A tree of another type would not match the parameter state it is later applied
                // to.
                if (tree.isValid() && tree.hasType (parameters.state.getType()))
                    return tree.createCopy();
            }
        }
        return fallback.createCopy();
    };

    // The fallbacks form a chain: the game default falls back to the game init patch, which falls
    // back to the Mewlark default.
    torvexInitPatch = parseEmbeddedPatch ("TorvexInit_mlark", mewlarkDefaultPatch);
    torvexDefaultPatch = parseEmbeddedPatch ("TorvexManualInit_torvx", torvexInitPatch);
    basePatch = parameterDefaultPatch.createCopy();

    mewlarkModeEnabled = readModeSetting();
    // When starting in the base edition, mewlarkPatch stays an empty tree and the live parameters
    // keep their defaults.
    if (mewlarkModeEnabled)
    {
        mewlarkPatch = mewlarkDefaultPatch.createCopy();
        applyPatch (mewlarkPatch);
    }

    // Set after applyPatch so that the live tree names the edition actually chosen. The null undo
    // manager keeps it out of the undo history.
    parameters.state.setProperty ("mewlarkMode", mewlarkModeEnabled.load(), nullptr);

    loadEmbeddedClips();
}

QuiboltAudioProcessor::~QuiboltAudioProcessor()
{
    // Asks running jobs to stop and waits up to 10 seconds for them, before any member is
    // destroyed.
    renderPool.removeAllJobs (true, 10000);
}

void QuiboltAudioProcessor::loadEmbeddedClips()
{
    for (int slot = 0; slot < numOneShotSlots; ++slot)
    {
        int size = 0;
        auto* data = BinaryData::getNamedResource (oneShotResources[slot], size);
        // A resource that is not found reaches the loader as a null pointer with size 0.
        loadOneShotSample (oneShotSamples[(size_t) slot], data, data != nullptr ? (size_t) size : 0);
    }

    for (int row = 0; row < numCatSampleRows; ++row)
    {
        int size = 0;
        auto& clip = catResources[row];
        auto* data = BinaryData::getNamedResource (clip.name, size);
        loadCatSample (catSamples[(size_t) row], data, data != nullptr ? (size_t) size : 0, clip.rootFrequency);
        // Runs after loading because it works on the row just filled.
        analyseCatSample (catSamples[(size_t) row]);
    }
}

//==============================================================================
const juce::String QuiboltAudioProcessor::getName() const { return "Quibolt"; }

double QuiboltAudioProcessor::getTailLengthSeconds() const { return 200.0; }
bool QuiboltAudioProcessor::acceptsMidi() const { return true; }
bool QuiboltAudioProcessor::producesMidi() const { return false; }
bool QuiboltAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* QuiboltAudioProcessor::createEditor()
{
    // The caller takes ownership of the editor.
    return new QuiboltAudioProcessorEditor (*this);
}

int QuiboltAudioProcessor::getNumPrograms() { return 1; }
int QuiboltAudioProcessor::getCurrentProgram() { return 0; }
void QuiboltAudioProcessor::setCurrentProgram (int) {}
// The one program is named: VST3 hosts list it in the wrapper's program list, which must not
// hold an unnamed entry.
const juce::String QuiboltAudioProcessor::getProgramName (int index) { return index == 0 ? "Default" : juce::String(); }
void QuiboltAudioProcessor::changeProgramName (int, const juce::String&) {}

// The processor has no input bus, so only the main output decides. A disabled output is refused,
// being neither mono nor stereo.
bool QuiboltAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

//==============================================================================
bool QuiboltAudioProcessor::undoPatchEdit() { return undoManager.undo(); }
// Returns false when there is nothing to redo. A whole Torvex roll counts as one step.
bool QuiboltAudioProcessor::redoPatchEdit() { return undoManager.redo(); }
