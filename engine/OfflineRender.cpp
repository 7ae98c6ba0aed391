#include "OfflineRender.h"

#include "DropVoice.h"
#include "EffectsState.h"
#include "ModulationState.h"
#include "OutputLimiter.h"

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

float computeRenderTailSeconds (const ParameterSnapshot& snapshot, double bpm) noexcept
{
    const double delaySeconds = snapshot.delaySync ? divisionToSeconds (snapshot.delayDivision, bpm)
                                                   : (double) snapshot.delayTime;

    return computeRenderTailSeconds (computeDelayTailSeconds (snapshot.delayMix, snapshot.delayFeedback, delaySeconds),
                                     computeReverbTailSeconds (snapshot.reverbMix, snapshot.reverbDecay));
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
    /** The voice's seed: the start value of the engine's generator, so that a noise or grain
        drop renders the same file every time. */
    constexpr uint32_t renderVoiceSeed = 0x6D2B79F5u;

    /** Frames of rounding by which a voice's end plus the tail may pass the planned length
        before the drop counts as stretched: an unmodulated drop ends within a frame or two of
        its nominal length and keeps the planned length exactly. */
    constexpr int64_t roundingSlackFrames = 4;

    int64_t stretchedLength (int64_t plannedFrames, int64_t voiceEndFrame, int64_t tailFrames) noexcept
    {
        const auto wanted = voiceEndFrame + tailFrames;
        return wanted > plannedFrames + roundingSlackFrames ? wanted : plannedFrames;
    }

    /** How a render ends once the drop and its planned tail are written: it goes on while the
        last 50 ms still hold a sample above -60 dBFS, never past 60 s in all (or the planned
        length, when that is longer); a file that still sounds at that cap fades out over its
        last 20 ms, so that no file ends on a click. */
    struct RenderEnding
    {
        static constexpr float quietLevel = 0.001f;          // -60 dBFS
        static constexpr double quietSeconds = 0.05;
        static constexpr double capSeconds = 60.0;
        static constexpr double fadeSeconds = 0.02;

        explicit RenderEnding (double rate) noexcept
            : quietFrames ((int64_t) std::ceil (quietSeconds * rate)),
              fadeFrames (std::max<int64_t> (1, (int64_t) std::ceil (fadeSeconds * rate))),
              capFrames ((int64_t) std::ceil (capSeconds * rate))
        {
        }

        /** Takes one written frame into account. */
        void listen (float l, float r) noexcept
        {
            if (std::abs (l) > quietLevel || std::abs (r) > quietLevel)
                framesSinceSound = 0;
            else
                ++framesSinceSound;
        }

        /** True when the last 50 ms held nothing above -60 dBFS; before the first frame the
            file counts as quiet, as the silence before the note. */
        bool isQuiet() const noexcept { return framesSinceSound >= quietFrames; }

        /** The gain of a frame once the voice has ended: 1 until the last 20 ms before the cap,
            then down to 0 at the cap's last frame. */
        float fadeAt (int64_t frame) const noexcept
        {
            const auto left = capFrames - 1 - frame;
            return left >= fadeFrames ? 1.0f : (float) std::max<int64_t> (left, 0) / (float) fadeFrames;
        }

        const int64_t quietFrames, fadeFrames;
        int64_t capFrames;
        int64_t framesSinceSound = quietFrames;
    };

    /** The output stage's gain at a level in dB; there is no smoothing in a render. */
    float outputGainFor (float levelDb) noexcept
    {
        return levelDb > -100.0f ? std::pow (10.0f, levelDb / 20.0f) : 0.0f;
    }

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

        // The private engine: nothing here is shared with the audio thread's voices or effects.
        const auto& snapshot = closure.snapshot;
        const double bpm = closure.bpm;
        const bool mewlark = snapshot.mewlarkModeEnabled;
        const auto rateAsFloat = (float) rate;

        DropVoice voice;
        startDropVoice (voice, 60, 1.0f, snapshot.waveform, mewlark, renderVoiceSeed);

        ModulationState modulation;
        resetModulationState (modulation);
        ModulationTargets targets {};
        ModulationPlan modulationPlan;
        prepareModulationPlan (modulationPlan, snapshot, rate, bpm);

        // Outside the Mewlark edition the chain is the voice, the gain and the limiter alone, as
        // on the audio thread: the targets stay 0 and the effects never run.
        auto effects = std::make_unique<EffectsState>();
        EffectsPlan effectsPlan;
        if (mewlark)
        {
            prepareEffects (*effects, rate);
            prepareEffectsPlan (effectsPlan, snapshot, rate, bpm);
        }

        LimiterGains limiterGains { 1.0f, 1.0f };

        // Without modulation the output gain is the same for every sample.
        const float fixedGain = outputGainFor (snapshot.outputGain);
        float outputTargetValue = 0.0f, outputTargetGain = fixedGain;   // the gain at a target of 0

        juce::AudioBuffer<float> buffer (2, renderBlockSize);
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);

        // The drop plus its tail, and longer when modulation of the drop time stretches the
        // voice: then the tail follows the voice's actual end.
        const float tailSeconds = computeRenderTailSeconds (snapshot, bpm);
        const int64_t minimumFrames = computeRenderFrameCount (snapshot.dropTimeSeconds, tailSeconds, rate);
        const auto tailFrames = (int64_t) std::ceil ((double) tailSeconds * rate);
        int64_t totalFrames = minimumFrames;
        bool voiceEnded = false;

        // Past the planned end the file goes on while it still sounds, up to the cap.
        RenderEnding ending (rate);
        bool ringingOn = false;

        LimiterSettings limiter;   // worked out on the first frame, then kept

        for (int64_t done = 0;;)
        {
            if (done >= totalFrames)
            {
                // A voice still sounding at the planned end has been stretched: go on until it ends.
                if (! voiceEnded)
                    totalFrames = done + renderBlockSize;
                else if (ringingOn || ending.isQuiet() || done >= ending.capFrames)
                    break;
                else
                {
                    ringingOn = true;
                    totalFrames = ending.capFrames;
                }
            }

            if (shouldStop != nullptr && shouldStop())
                return abandon (RenderMessages::writeFailed);

            int n = (int) std::min<int64_t> (renderBlockSize, totalFrames - done);

            for (int i = 0; i < n; ++i)
            {
                if (mewlark)
                    tickModulation (modulationPlan, modulation, targets);

                float l = renderVoiceSample (voice, snapshot, targets, rate, closure.catRows);
                float r = l;

                if (mewlark)
                    processEffectsSample (l, r, effectsPlan, snapshot, targets, *effects);

                // The "Output" target's gain, worked out again only when the target moves.
                if (mewlark && targets[modTargetOutput] != outputTargetValue)
                {
                    outputTargetValue = targets[modTargetOutput];
                    outputTargetGain = outputGainFor (snapshot.outputGain + 12.0f * outputTargetValue);
                }

                const float gain = mewlark ? outputTargetGain : fixedGain;
                l *= gain;
                r *= gain;

                updateLimiterSettings (limiter, snapshot.limiterMode, snapshot.limiterAmount, rateAsFloat);
                applyLimiter (limiter, l, r, limiterGains);

                if (voiceEnded)
                {
                    const float fade = ending.fadeAt (done + i);
                    l *= fade;
                    r *= fade;
                }

                left[i] = l;
                right[i] = r;
                ending.listen (l, r);

                if (! voiceEnded && ! voice.active)
                {
                    voiceEnded = true;
                    totalFrames = std::max (totalFrames, stretchedLength (minimumFrames, done + i + 1, tailFrames));
                    ending.capFrames = std::max (ending.capFrames, totalFrames);
                }

                // Once the file runs on past its planned end, it ends where it falls quiet.
                if (ringingOn && ending.isQuiet())
                {
                    n = i + 1;
                    totalFrames = done + n;
                }
            }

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
