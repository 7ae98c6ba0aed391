// Offline render of the current drop to a WAV file on the processor's worker pool.
#include "QuiboltAudioProcessor.h"

#include "RenderJob.h"
#include "UserFolders.h"

//==============================================================================
juce::File getExportsFolder()
{
    auto folder = getUserDocumentsFolder()
                      .getChildFile ("Orrimund Audio")
                      .getChildFile ("Quibolt")
                      .getChildFile ("Exports");
    folder.createDirectory();
    return folder;
}

bool QuiboltAudioProcessor::exportCurrentDropToFileAsync (const juce::File& target, RenderCompletion completion)
{
    bool expected = false;
    if (! exportBusy.compare_exchange_strong (expected, true))
        return false;

    // One reading of the rate and the tempo serves the whole render: the snapshot's synced drop
    // time, the modulation and the delay tail all see the same tempo.
    DropRenderClosure closure;
    closure.catRows = catSamples.data();
    closure.file = target.withFileExtension ("wav");
    closure.sampleRate = chooseRenderSampleRate (currentSampleRate.load (std::memory_order_relaxed));
    closure.bpm = hostBpm.load (std::memory_order_relaxed);
    fillParameterSnapshot (closure.snapshot, raw, mewlarkModeEnabled.load (std::memory_order_relaxed),
                           closure.sampleRate, closure.bpm);

    try
    {
        renderPool.addJob (new RenderJob (std::move (closure), std::move (completion), exportBusy), true);
    }
    catch (...)
    {
        exportBusy = false;
        throw;
    }

    return true;
}
