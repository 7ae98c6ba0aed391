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

    /** The output stage's gain at a level in dB; there is no smoothing in a render. */
    float outputGainFor (float levelDb) noexcept
    {
        return levelDb > -100.0f ? std::pow (10.0f, levelDb / 20.0f) : 0.0f;
    }
}

struct DropRenderChain::Engine
{
    explicit Engine (const DropRenderClosure& c)
        : snapshot (c.snapshot),
          catRows (c.catRows),
          rate (c.sampleRate),
          rateAsFloat ((float) c.sampleRate),
          mewlark (c.snapshot.mewlarkModeEnabled),
          fixedGain (outputGainFor (c.snapshot.outputGain)),
          outputTargetGain (fixedGain)
    {
        startDropVoice (voice, 60, 1.0f, snapshot.waveform, mewlark, renderVoiceSeed);

        resetModulationState (modulation);
        prepareModulationPlan (modulationPlan, snapshot, rate, c.bpm);

        // Outside the Mewlark edition the chain is the voice, the gain and the limiter alone, as
        // on the audio thread: the targets stay 0 and the effects never run.
        if (mewlark)
        {
            prepareEffects (effects, rate);
            prepareEffectsPlan (effectsPlan, snapshot, rate, c.bpm);
        }
    }

    void renderFrame (float& left, float& right) noexcept
    {
        if (mewlark)
            tickModulation (modulationPlan, modulation, targets);

        float l = renderVoiceSample (voice, snapshot, targets, rate, catRows);
        float r = l;

        if (mewlark)
        {
            processEffectsSample (l, r, effectsPlan, snapshot, targets, effects);
            longestDelay = std::max ({ longestDelay, effects.delaySamplesL, effects.delaySamplesR });

            // The "Output" target's gain, worked out again only when the target moves.
            if (targets[modTargetOutput] != outputTargetValue)
            {
                outputTargetValue = targets[modTargetOutput];
                outputTargetGain = outputGainFor (snapshot.outputGain + 12.0f * outputTargetValue);
            }
        }

        const float gain = mewlark ? outputTargetGain : fixedGain;
        l *= gain;
        r *= gain;

        updateLimiterSettings (limiter, snapshot.limiterMode, snapshot.limiterAmount, rateAsFloat);
        applyLimiter (limiter, l, r, limiterGains);

        left = l;
        right = r;
    }

    const ParameterSnapshot snapshot;
    const CatSampleSlot* const catRows;
    const double rate;
    const float rateAsFloat;
    const bool mewlark;

    DropVoice voice;
    ModulationState modulation;
    ModulationTargets targets {};
    ModulationPlan modulationPlan;
    EffectsState effects;
    EffectsPlan effectsPlan;
    LimiterGains limiterGains { 1.0f, 1.0f };
    LimiterSettings limiter;   // worked out on the first frame, then kept

    // Without modulation the output gain is the same for every sample.
    const float fixedGain;
    float outputTargetValue = 0.0f, outputTargetGain;   // the gain at a target of 0

    double longestDelay = 0.0;
};

DropRenderChain::DropRenderChain (const DropRenderClosure& closure)
    : engine (std::make_unique<Engine> (closure))
{
}

DropRenderChain::~DropRenderChain() = default;

void DropRenderChain::renderFrame (float& left, float& right) noexcept { engine->renderFrame (left, right); }
bool DropRenderChain::voiceHasEnded() const noexcept { return ! engine->voice.active; }
bool DropRenderChain::hasEffects() const noexcept { return engine->mewlark; }
double DropRenderChain::longestDelayFrames() const noexcept { return engine->longestDelay; }

int64_t DropRenderChain::delayLineFrames() const noexcept
{
    return engine->mewlark ? (int64_t) std::max (engine->effects.delayLineL.size(), engine->effects.delayLineR.size()) : 0;
}

int64_t computeQuietWaitFrames (double sampleRate, double longestDelayFrames) noexcept
{
    return std::max ((int64_t) std::ceil (0.5 * sampleRate), (int64_t) std::ceil (longestDelayFrames));
}

namespace
{
    /** Frames of rounding by which a voice's end plus the tail may pass the planned length
        before the drop counts as stretched: an unmodulated drop ends within a frame or two of
        its nominal length and keeps the planned length exactly. */
    constexpr int64_t roundingSlackFrames = 4;

    int64_t stretchedLength (int64_t plannedFrames, int64_t voiceEndFrame, int64_t tailFrames) noexcept
    {
        const auto wanted = voiceEndFrame + tailFrames;
        return wanted > plannedFrames + roundingSlackFrames ? wanted : plannedFrames;
    }

    /** Where a render ends. It hears every frame as it is rendered and says how many of them
        are settled: sure to be in the file. The file ends at the planned length, or 50 ms after
        its last frame above -60 dBFS when that is later, and only once the quiet from 50 ms
        before that end has lasted the quiet wait: a sound that comes back within the wait
        moves the end on. It never passes 60 s in all (or the planned length, when that is
        longer), where a file that still sounds fades out over its last 20 ms. */
    class RenderEnding
    {
    public:
        static constexpr float quietLevel = 0.001f;          // -60 dBFS

        RenderEnding (double rate, int64_t plannedFrames) noexcept
            : quietFrames ((int64_t) std::ceil (0.05 * rate)),
              fadeFrames (std::max<int64_t> (1, (int64_t) std::ceil (0.02 * rate))),
              planned (plannedFrames),
              cap (std::max ((int64_t) std::ceil (60.0 * rate), plannedFrames))
        {
        }

        /** The voice stopped after this many frames: a voice stretched past its planned end
            by modulation gets its whole tail after it. */
        void voiceEnded (int64_t frames, int64_t minimumFrames, int64_t tailFrames) noexcept
        {
            voiceDone = true;
            planned = std::max (planned, stretchedLength (minimumFrames, frames, tailFrames));
            cap = std::max (cap, planned);
        }

        /** Takes frame number `frame` (its level before any fade) into account; the quiet wait
            is how long the quiet must last before the file may end (0 when nothing can follow). */
        void hear (int64_t frame, float l, float r, int64_t quietWaitFrames) noexcept
        {
            if (std::abs (l) > quietLevel || std::abs (r) > quietLevel)
                lastLoud = frame;

            heard = frame + 1;
            if (! voiceDone)
                return;

            const auto end = earliestEnd();
            if (end > cap)
            {
                if (heard >= cap)
                    decide (cap);
            }
            else if (heard >= std::max (end, end - quietFrames + quietWaitFrames))
            {
                decide (end);
            }
        }

        bool isDecided() const noexcept { return decided; }

        /** Frames sure to be in the file: all heard so far up to the earliest end still
            possible, or the whole file once it is decided. */
        int64_t settledFrames() const noexcept
        {
            if (decided)
                return length;
            return voiceDone ? std::min (heard, earliestEnd()) : heard;
        }

        /** The gain of a frame once the voice has ended: 1 until the last 20 ms before the cap,
            then down to 0 at the cap's last frame. */
        float fadeAt (int64_t frame) const noexcept
        {
            if (! voiceDone)
                return 1.0f;
            const auto left = cap - 1 - frame;
            return left >= fadeFrames ? 1.0f : (float) std::max<int64_t> (left, 0) / (float) fadeFrames;
        }

    private:
        int64_t earliestEnd() const noexcept { return std::max (planned, lastLoud + 1 + quietFrames); }

        void decide (int64_t frames) noexcept
        {
            decided = true;
            length = frames;
        }

        const int64_t quietFrames, fadeFrames;
        int64_t planned, cap;
        int64_t lastLoud = -1 - quietFrames;   // before the note the file counts as quiet
        int64_t heard = 0, length = 0;
        bool voiceDone = false, decided = false;
    };

    /** Frames rendered but not yet written, oldest first, in a ring sized once before the
        render: a ringing file holds back what it has heard since its last loud frame. */
    class PendingFrames
    {
    public:
        explicit PendingFrames (int64_t capacityFrames)
            : ring (2, (int) capacityFrames),
              left (ring.getWritePointer (0)),
              right (ring.getWritePointer (1)),
              capacity (capacityFrames)
        {
        }

        void push (float l, float r) noexcept
        {
            jassert (count < capacity);
            left[next] = l;
            right[next] = r;
            if (++next == capacity)
                next = 0;
            ++count;
        }

        /** Writes the oldest frames and drops them; false when the writer failed. */
        bool write (juce::AudioFormatWriter& writer, int64_t frames)
        {
            while (frames > 0)
            {
                const auto run = (int) std::min (frames, capacity - first);
                const float* channels[] = { left + first, right + first };
                if (! writer.writeFromFloatArrays (channels, 2, run))
                    return false;
                first = (first + run) % capacity;
                count -= run;
                frames -= run;
            }
            return true;
        }

    private:
        juce::AudioBuffer<float> ring;
        float* const left;
        float* const right;
        const int64_t capacity;
        int64_t first = 0, next = 0, count = 0;
    };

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
        DropRenderChain chain (closure);

        // The drop plus its tail, and longer when modulation of the drop time stretches the
        // voice: then the tail follows the voice's actual end.
        const float tailSeconds = computeRenderTailSeconds (closure.snapshot, closure.bpm);
        const int64_t minimumFrames = computeRenderFrameCount (closure.snapshot.dropTimeSeconds, tailSeconds, rate);
        const auto tailFrames = (int64_t) std::ceil ((double) tailSeconds * rate);

        RenderEnding ending (rate, minimumFrames);
        const auto longestWait = computeQuietWaitFrames (rate, (double) chain.delayLineFrames());
        PendingFrames pending (longestWait + renderBlockSize + 1);

        int64_t heard = 0, written = 0;
        bool voiceEnded = false;
        while (! ending.isDecided())
        {
            if (shouldStop != nullptr && shouldStop())
                return abandon (RenderMessages::writeFailed);

            for (int i = 0; i < renderBlockSize && ! ending.isDecided(); ++i, ++heard)
            {
                float l, r;
                chain.renderFrame (l, r);

                if (! voiceEnded && chain.voiceHasEnded())
                {
                    voiceEnded = true;
                    ending.voiceEnded (heard + 1, minimumFrames, tailFrames);
                }

                if (voiceEnded)
                {
                    // Without effects nothing sounds once the voice has stopped.
                    ending.hear (heard, l, r, chain.hasEffects() ? computeQuietWaitFrames (rate, chain.longestDelayFrames()) : 0);
                    const float fade = ending.fadeAt (heard);
                    l *= fade;
                    r *= fade;
                }
                else
                {
                    ending.hear (heard, l, r, 0);   // no end is decided while the voice plays
                }

                pending.push (l, r);
            }

            const auto settled = ending.settledFrames();
            if (! pending.write (*writer, settled - written))
                return abandon (RenderMessages::writeFailed);
            written = settled;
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
