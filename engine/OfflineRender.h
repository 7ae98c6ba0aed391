#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <functional>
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


/** Renders the drop that the closure describes to a 24-bit stereo WAV at its file, from its
    note-on at note 60 and full velocity until the voice has ended and the effect tail has
    rung out. The file is never shorter than computeRenderFrameCount and has exactly that
    length when its last 50 ms there are quiet (nothing above -60 dBFS); otherwise it goes on
    until they are, up to 60 s in all, and a file still sounding at that cap fades out over its
    last 20 ms. An exception from inside leaves no partial file behind and is passed on to the
    caller. */
RenderResult renderDropToWav (const DropRenderClosure& closure, const RenderStopCheck& shouldStop);
