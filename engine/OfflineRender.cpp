#include "OfflineRender.h"

#include <algorithm>
#include <cmath>
#include <memory>

double chooseRenderSampleRate (double currentSampleRate) noexcept
{
    if (! (currentSampleRate > 1000.0))
        return 44100.0;

    if (currentSampleRate < 22050.0)
        return 22050.0;

    return std::min (currentSampleRate, 192000.0);
}

float computeDelayTailSeconds (float delayMix, float delayFeedback, double delaySeconds) noexcept
{
    if (! (delayMix > 0.0001f))
        return 0.0f;

    return (float) std::min ((8.0 * (double) delayFeedback + 1.0) * delaySeconds, 12.0);
}

float computeReverbTailSeconds (float reverbMix, float reverbDecay) noexcept
{
    if (! (reverbMix > 0.0001f))
        return 0.0f;

    return std::min (1.6f * reverbDecay, 30.0f);
}

float computeRenderTailSeconds (float delayTailSeconds, float reverbTailSeconds) noexcept
{
    return std::max ({ 0.25f, delayTailSeconds, reverbTailSeconds });
}

int64_t computeRenderFrameCount (float dropSeconds, float tailSeconds, double sampleRate) noexcept
{
    const float totalSeconds = dropSeconds + tailSeconds;
    const double frames = std::ceil ((double) totalSeconds * sampleRate);
    return frames > 1.0 ? (int64_t) frames : 1;
}

//==============================================================================
RenderResult DropRenderClosure::operator() (const RenderStopCheck& shouldStop) const
{
    return renderDropToWav (*this, shouldStop);
}

namespace
{
    RenderResult failure (const juce::String& message) { return { false, message }; }

    /** The render proper, once the folder exists and nothing stands at the target. */
    RenderResult writeDrop (const DropRenderClosure& closure, const RenderStopCheck& shouldStop)
    {
        const auto& file = closure.file;
        const double rate = closure.sampleRate;

        auto stream = file.createOutputStream (32768);
        if (stream == nullptr || ! stream->openedOk())
            return failure (RenderMessages::streamNotOpened);

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0));
        if (writer == nullptr)
            return failure (RenderMessages::writerNotCreated);   // the stream is still ours and closes here

        stream.release();   // the writer owns it now

        auto abandon = [&] (const char* message)
        {
            writer.reset();
            if (file.existsAsFile())
                file.deleteFile();
            return failure (message);
        };

        juce::AudioBuffer<float> buffer (2, renderBlockSize);
        const int64_t minimumFrames = computeRenderFrameCount (closure.dropSeconds, closure.tailSeconds, rate);

        for (int64_t done = 0; done < minimumFrames;)
        {
            if (shouldStop != nullptr && shouldStop())
                return abandon (RenderMessages::writeFailed);

            const int n = (int) std::min<int64_t> (renderBlockSize, minimumFrames - done);
            buffer.clear();

            if (! writer->writeFromFloatArrays (buffer.getArrayOfReadPointers(), 2, n))
                return abandon (RenderMessages::writeFailed);

            done += n;
        }

        writer.reset();   // completes the header and closes the file

        if (file.existsAsFile() && file.getSize() > 44)
            return { true, file.getFullPathName() };

        if (file.existsAsFile())
            file.deleteFile();
        return failure (RenderMessages::invalidFile);
    }
}

RenderResult renderDropToWav (const DropRenderClosure& closure, const RenderStopCheck& shouldStop)
{
    const auto& file = closure.file;
    const auto folder = file.getParentDirectory();

    if (! folder.exists() && ! folder.createDirectory())
        return failure (RenderMessages::folderNotCreated + folder.getFullPathName());

    if (file.existsAsFile() && ! file.deleteFile())
        return failure (RenderMessages::fileNotReplaced + file.getFullPathName());

    try
    {
        return writeDrop (closure, shouldStop);
    }
    catch (...)
    {
        // Whatever was written is not a whole drop; never leave it for the host to pick up.
        if (file.existsAsFile())
            file.deleteFile();
        throw;
    }
}
