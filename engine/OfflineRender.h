#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "ParameterSnapshot.h"

struct CatSampleSlot;

/** Outcome of an offline render: ok, and the written file's full path or the reason it failed. */
using RenderResult = std::pair<bool, juce::String>;

/** Asked once per block; true ends the render early (the partial file is deleted). */
using RenderStopCheck = std::function<bool()>;

namespace RenderMessages
{
    inline constexpr const char* folderNotCreated  = "Could not create the Quibolt export folder:\n";
    inline constexpr const char* fileNotReplaced   = "Could not replace the existing drag WAV:\n";
    inline constexpr const char* streamNotOpened   = "Could not open the Quibolt WAV for writing.";
    inline constexpr const char* writerNotCreated  = "Could not create the 24-bit WAV writer.";
    inline constexpr const char* writeFailed       = "WAV writing failed before the drop was complete.";
    inline constexpr const char* invalidFile       = "Quibolt did not produce a valid WAV file.";
    inline constexpr const char* taskUnavailable   = "Render task was unavailable.";
}

/** Frames per block written to the file. */
inline constexpr int renderBlockSize = 512;

/** The rate a render runs at for the processor's current rate: 44.1 kHz when the rate is
    unknown (1 kHz or less), at least 22.05 kHz, at most 192 kHz. */
double chooseRenderSampleRate (double currentSampleRate) noexcept;

/** Seconds the delay rings on after the drop: 0 when its mix is 0.0001 or less, else
    (8 x feedback + 1) x delay time, at most 12 s. */
float computeDelayTailSeconds (float delayMix, float delayFeedback, double delaySeconds) noexcept;

/** Seconds the reverb rings on after the drop: 0 when its mix is 0.0001 or less, else
    1.6 x decay, at most 30 s. */
float computeReverbTailSeconds (float reverbMix, float reverbDecay) noexcept;

/** The tail after the drop: the longer of the two effect tails, never under 0.25 s. */
float computeRenderTailSeconds (float delayTailSeconds, float reverbTailSeconds) noexcept;

/** The tail for a snapshot: only the compact delay controls count, also when the delay runs
    in its left/right mode; a synchronised delay time is taken at the given tempo. */
float computeRenderTailSeconds (const ParameterSnapshot& snapshot, double bpm) noexcept;

/** The render's minimum length: ceil ((drop + tail) x rate), with the sum formed in single
    precision, and at least one frame. */
int64_t computeRenderFrameCount (float dropSeconds, float tailSeconds, double sampleRate) noexcept;

/** Everything one render needs, captured on the message thread when it was requested: the
    parameters and the tempo of that moment, so that one file never mixes two settings. The
    render reads nothing else but the cat-sample rows, which are fixed after construction. */
struct DropRenderClosure
{
    const CatSampleSlot* catRows = nullptr;   // the processor's twenty rows, not owned
    juce::File file;
    ParameterSnapshot snapshot;
    double sampleRate = 44100.0;
    double bpm = 120.0;

    RenderResult operator() (const RenderStopCheck& shouldStop) const;
};


/** The private engine of one render: a voice started at note 60 and full velocity, the
    modulation, the effects chain, the output gain and the limiter, from the closure's snapshot,
    rate and tempo. Nothing in it is shared with the audio thread. Making one allocates; each
    frame after that does not. renderDropToWav writes what it plays; a caller may also play it
    on past the end of a file to hear what the file left out. */
class DropRenderChain
{
public:
    explicit DropRenderChain (const DropRenderClosure& closure);
    ~DropRenderChain();

    DropRenderChain (const DropRenderChain&) = delete;
    DropRenderChain& operator= (const DropRenderChain&) = delete;

    /** The next frame, after the limiter. */
    void renderFrame (float& left, float& right) noexcept;

    /** True once the drop's voice has stopped. */
    bool voiceHasEnded() const noexcept;

    /** True in the Mewlark edition, where filter, delay and reverb follow the voice and may
        ring on after it; without them the chain is silent once the voice has stopped. */
    bool hasEffects() const noexcept;

    /** The longest time, in frames, that the delay lines have been read at so far: the
        longest echo that may still come back. 0 outside the Mewlark edition. */
    double longestDelayFrames() const noexcept;

    /** The longest time the delay lines can hold, in frames (0 outside the Mewlark edition). */
    int64_t delayLineFrames() const noexcept;

private:
    struct Engine;
    std::unique_ptr<Engine> engine;
};

/** The quiet a file must hear before it may end: nothing above -60 dBFS for the longer of
    500 ms and the longest delay in use, so that an echo still on its way cannot come back after
    the file has ended. */
int64_t computeQuietWaitFrames (double sampleRate, double longestDelayFrames) noexcept;

/** Renders the drop that the closure describes to a 24-bit stereo WAV at its file, from its
    note-on at note 60 and full velocity until the voice has ended and the effect tail has
    rung out. The file is never shorter than computeRenderFrameCount and has exactly that
    length when it is silent there: nothing rises above -60 dBFS from 50 ms before that end for
    the quiet wait (computeQuietWaitFrames). Otherwise it goes on to the first stretch in which
    nothing rises above -60 dBFS for the quiet wait, and ends 50 ms into that stretch; it never
    passes 60 s in all (or the planned length, when that is longer), and a file still sounding
    at that cap fades out over its last 20 ms. Without effects nothing can follow the voice, so
    there the quiet needs no wait. An exception from inside leaves no partial file behind and is
    passed on to the caller. */
RenderResult renderDropToWav (const DropRenderClosure& closure, const RenderStopCheck& shouldStop);
