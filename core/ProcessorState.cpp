// The host state of the processor.
#include "QuiboltAudioProcessor.h"

void QuiboltAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void QuiboltAudioProcessor::setStateInformation (const void*, int) {}
