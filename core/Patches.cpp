#include "QuiboltAudioProcessor.h"

juce::ValueTree QuiboltAudioProcessor::createMewlarkDefaultPatch()
{
    return parameterDefaultPatch.createCopy();
}

void QuiboltAudioProcessor::applyPatch (const juce::ValueTree& patch)
{
    if (patch.isValid())
        parameters.replaceState (patch.createCopy());
}
