// Entry point shared by the VST3 plug-in and the standalone program: both wrappers
// ask for the processor here.
#include "QuiboltAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuiboltAudioProcessor();
}
