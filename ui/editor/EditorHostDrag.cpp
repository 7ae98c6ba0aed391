// The drag of the rendered drop to the host: the drag button asks for a render as the pointer
// arrives, and a drag gesture hands the rendered WAV to the window system's file drag, at once
// when the file is current, else when its render is done and the left button is still down.
#include "QuiboltAudioProcessorEditor.h"

#include "OfflineRender.h"

uint64_t QuiboltAudioProcessorEditor::computeDragCacheKey() const
{
    DragKeyValues values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = read (dragKeyValues[i]);

    return computeDragKey (values, getPresetEdition(), chooseRenderSampleRate (audioProcessor.getCurrentSampleRate()),
                           audioProcessor.getHostBpm());
}

void QuiboltAudioProcessorEditor::prepareHostDrag()
{
    const auto key = computeDragCacheKey();
    if (key == cachedDragKey && cachedDragFile != juce::File() && cachedDragFile.existsAsFile())
        return;

    if (dragRenderInProgress || audioProcessor.isExportBusy())
        return;

    const auto file = makeDragExportFile();
    dragRenderInProgress = true;

    const auto queued = audioProcessor.exportCurrentDropToFileAsync (
        file, [safe = juce::Component::SafePointer<QuiboltAudioProcessorEditor> (this), file, key] (bool ok, const juce::String& text)
        {
            if (safe != nullptr)
                safe->handleDragRenderFinished (ok, text, file, key);
        });

    if (! queued)
        dragRenderInProgress = false;
}

bool QuiboltAudioProcessorEditor::beginHostDrag()
{
    if (hostDragInProgress)
        return true;

    const auto key = computeDragCacheKey();
    if (key != cachedDragKey || cachedDragFile == juce::File() || ! cachedDragFile.existsAsFile())
    {
        dragPending = true;
        prepareHostDrag();
        return false;
    }

    return startHostDrag (cachedDragFile);
}

bool QuiboltAudioProcessorEditor::startHostDrag (const juce::File& file)
{
    if (hostDragInProgress)
        return true;

    dragPending = false;
    hostDragInProgress = true;

    // The drag button is the source: outside a mouse callback (a render's completion) the
    // framework finds none of its own on every platform.
    const auto started = juce::DragAndDropContainer::performExternalDragDropOfFiles (
        { getDragFileArgument (file) }, false, &dragButton,
        [safe = juce::Component::SafePointer<QuiboltAudioProcessorEditor> (this)]
        {
            if (safe != nullptr)
                safe->handleHostDragEnded();
        });

    if (! started)
    {
        hostDragInProgress = false;
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Quibolt Drag to Host",
                                                "The operating system did not start the file drag. The rendered WAV remains at:\n"
                                                    + file.getFullPathName());
    }

    return started;
}

void QuiboltAudioProcessorEditor::handleDragRenderFinished (bool ok, const juce::String& pathOrMessage,
                                                            const juce::File& file, uint64_t key)
{
    dragRenderInProgress = false;

    if (ok)
    {
        cachedDragFile = file;
        cachedDragKey = key;

        // In the game the sparks keep changing knobs while the render runs: a drag that waited
        // for this file takes it as it is.
        if (dragPending && juce::ComponentPeer::getCurrentModifiersRealtime().isLeftButtonDown())
        {
            startHostDrag (file);
            return;
        }

        dragPending = false;
        return;
    }

    cachedDragFile = juce::File();
    cachedDragKey = 0;
    dragPending = false;
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Quibolt Drag Render", pathOrMessage);
}

void QuiboltAudioProcessorEditor::handleHostDragEnded()
{
    hostDragInProgress = false;
    dragPending = false;
}
