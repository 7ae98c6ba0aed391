#pragma once
// Renders presets through the instrument's own offline render and measures the files: shared by
// the preset render tool (tools/soundcheck) and the factory-sound test, so that the table a
// sound designer reads and the test that guards it measure the same way.

#include "QuiboltAudioProcessor.h"
#include "OfflineRender.h"
#include "PresetFolders.h"
#include "Yin.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace soundcheck
{
    enum class Edition { base, mewlark, torvex };

    inline const char* editionName (Edition e)
    {
        return e == Edition::torvex ? "Torvex" : e == Edition::mewlark ? "Mewlark" : "Quibolt";
    }

    inline std::optional<Edition> editionOfFile (const juce::File& file)
    {
        const auto ext = file.getFileExtension().toLowerCase();
        if (ext == ".qbolt") return Edition::base;
        if (ext == ".mlark") return Edition::mewlark;
        if (ext == ".torvx") return Edition::torvex;
        return std::nullopt;
    }

    /** One preset to render: its edition, its name (the file name without extension) and its
        text, from the embedded factory tables or from a file. */
    struct PresetSource
    {
        Edition edition = Edition::base;
        juce::String name;
        juce::String text;
    };

    inline std::vector<PresetSource> factoryPresets()
    {
        std::vector<PresetSource> out;
        const std::pair<Edition, const juce::Array<FactoryPresetRow>&> tables[] = {
            { Edition::base, getBaseFactoryPresets() },
            { Edition::mewlark, getMewlarkFactoryPresets() },
            { Edition::torvex, getTorvexFactoryPresets() },
        };
        for (const auto& [edition, rows] : tables)
            for (const auto& row : rows)
                out.push_back ({ edition, juce::File::createFileWithoutCheckingPath (row.fileName).getFileNameWithoutExtension(),
                                 juce::String::fromUTF8 (row.data, row.size) });
        return out;
    }

    /** A processor in one edition: the base edition, Mewlark, or the Torvex game mode. */
    inline std::unique_ptr<QuiboltAudioProcessor> makeProcessorFor (Edition edition, double rate)
    {
        auto processor = std::make_unique<QuiboltAudioProcessor>();
        processor->setRateAndBufferSizeDetails (rate, 512);
        processor->prepareToPlay (rate, 512);
        processor->switchMewlarkMode (edition != Edition::base);
        if (edition == Edition::torvex)
            processor->enterTorvexMode();
        return processor;
    }

    /** Loads the preset through the processor's own file reader, from a copy in the scratch
        folder; false when the processor refuses it. */
    inline bool loadPreset (QuiboltAudioProcessor& processor, const PresetSource& preset, const juce::File& scratch)
    {
        const char* ext = preset.edition == Edition::torvex ? ".torvx" : preset.edition == Edition::mewlark ? ".mlark" : ".qbolt";
        const auto file = scratch.getChildFile ("preset" + juce::String (ext));
        scratch.createDirectory();
        return file.replaceWithText (preset.text, false, false, nullptr) && processor.loadPresetFile (file);
    }

    /** The render the drag button would start for the processor's current sound, at a rate
        of its own and 120 BPM, written to the file. */
    inline DropRenderClosure closureFor (const QuiboltAudioProcessor& processor, const juce::File& wav, double rate)
    {
        DropRenderClosure closure;
        closure.catRows = &processor.getCatSample (0);
        closure.file = wav;
        closure.sampleRate = rate;
        closure.bpm = 120.0;
        fillParameterSnapshot (closure.snapshot, processor.getRawParameterValues(), processor.isMewlarkModeEnabled(),
                               rate, closure.bpm);
        return closure;
    }

    inline std::optional<juce::AudioBuffer<float>> readWav (const juce::File& file, double& rate)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return std::nullopt;
        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
        rate = reader->sampleRate;
        return audio;
    }

    inline double toDb (double linear) { return linear > 1.0e-12 ? 20.0 * std::log10 (linear) : -240.0; }

    /** The level figures of a rendered file, levels in dBFS.
        - peak: the largest |sample|;
        - loudness: the RMS of both channels over the loudest 400 ms (the whole file when it is
          shorter), so a one-second hit and a ten-second pad compare by what the ear notices;
        - dc: the mean of the file (both channels);
        - end: the largest |sample| of the last 50 ms;
        - ceilingShare: the share of frames at the limiter's ceiling, -2 dBFS or above in either
          channel (within 1 dB of the Soft Clip mode's -1 dBFS ceiling, 1.5 dB of the peak modes');
        - below30: the share of the energy of the mono mix below 30 Hz. */
    struct Levels
    {
        double seconds = 0, peakDb = -240, loudnessDb = -240, dcDb = -240, endDb = -240;
        double ceilingShare = 0, below30 = 0;
    };

    inline constexpr double ceilingDb = -2.0;

    /** The mono mix: the mean of the channels. */
    inline std::vector<double> monoMix (const juce::AudioBuffer<float>& audio)
    {
        std::vector<double> mono ((size_t) audio.getNumSamples(), 0.0);
        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                mono[(size_t) i] += audio.getSample (c, i) / (double) audio.getNumChannels();
        return mono;
    }

    /** Block means of `factor` samples: a box low-pass and a decimation in one. Its response is
        flat far below the new rate, and it has a zero at each multiple of the new rate, where
        what would fold down to the lowest frequencies lies. */
    inline std::vector<double> blockMeans (const std::vector<double>& x, int factor)
    {
        std::vector<double> y (x.size() / (size_t) factor);
        for (size_t i = 0; i < y.size(); ++i)
        {
            double sum = 0.0;
            for (int k = 0; k < factor; ++k)
                sum += x[i * (size_t) factor + (size_t) k];
            y[i] = sum / factor;
        }
        return y;
    }

    /** The share of the signal's energy below a frequency (well under 1.5 kHz), from the
        bins of its discrete Fourier transform under that frequency, as numpy's rfft gives them
        for the whole signal. The bins are taken (Goertzel) from a copy brought down to about
        3 kHz by block means; the energy of a band in the signal is M times its energy in the
        copy decimated by M. DC is left out. */
    inline double energyShareBelow (const std::vector<double>& x, double rate, double hz)
    {
        // The energy without the mean (DC left out here as in the bins).
        double sum = 0.0, squares = 0.0;
        for (auto v : x)
        {
            sum += v;
            squares += v * v;
        }
        const double total = x.empty() ? 0.0 : squares - sum * sum / (double) x.size();
        if (! (total > 0.0))
            return 0.0;

        const int factor = std::max (1, (int) (rate / 3000.0));
        const auto y = blockMeans (x, factor);
        const auto n = (double) y.size();
        const double binHz = rate / factor / n;

        size_t bins = 0;
        while ((double) (bins + 1) * binHz < hz && (double) (bins + 1) < n / 2)
            ++bins;

        // Four bins a pass over the copy: their recursions run side by side.
        constexpr size_t lanes = 4;
        double low = 0.0;
        for (size_t first = 1; first <= bins; first += lanes)
        {
            double coefficient[lanes], s1[lanes] {}, s2[lanes] {};
            for (size_t j = 0; j < lanes; ++j)
                coefficient[j] = 2.0 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) (first + j) / n);
            for (auto v : y)
                for (size_t j = 0; j < lanes; ++j)
                {
                    const double s0 = v + coefficient[j] * s1[j] - s2[j];
                    s2[j] = s1[j];
                    s1[j] = s0;
                }
            // |X_k|^2, counted for the bin and its mirror.
            for (size_t j = 0; j < lanes && first + j <= bins; ++j)
                low += 2.0 * (s1[j] * s1[j] + s2[j] * s2[j] - coefficient[j] * s1[j] * s2[j]);
        }
        return factor * low / n / total;
    }

    inline Levels measure (const juce::AudioBuffer<float>& audio, double rate)
    {
        Levels m;
        const int frames = audio.getNumSamples(), channels = audio.getNumChannels();
        if (frames == 0 || channels == 0)
            return m;

        m.seconds = frames / rate;
        const int window = std::min (frames, (int) std::lround (0.4 * rate));
        const int endFrames = std::min (frames, (int) std::ceil (0.05 * rate));
        const double ceiling = std::pow (10.0, ceilingDb / 20.0);

        // Running sums of the squares of both channels over frames: the loudest window in O(n).
        std::vector<double> energy ((size_t) frames + 1, 0.0);
        double sum = 0.0, peak = 0.0, endPeak = 0.0;
        int atCeiling = 0;
        for (int i = 0; i < frames; ++i)
        {
            double e = 0.0, framePeak = 0.0;
            for (int c = 0; c < channels; ++c)
            {
                const double v = audio.getSample (c, i);
                sum += v;
                e += v * v;
                framePeak = std::max (framePeak, std::abs (v));
            }
            peak = std::max (peak, framePeak);
            if (i >= frames - endFrames)
                endPeak = std::max (endPeak, framePeak);
            if (framePeak >= ceiling)
                ++atCeiling;
            energy[(size_t) i + 1] = energy[(size_t) i] + e;
        }

        double loudest = 0.0;
        for (int i = 0; i + window <= frames; ++i)
            loudest = std::max (loudest, energy[(size_t) (i + window)] - energy[(size_t) i]);

        m.peakDb = toDb (peak);
        m.loudnessDb = toDb (std::sqrt (loudest / ((double) window * channels)));
        m.dcDb = toDb (std::abs (sum / ((double) frames * channels)));
        m.endDb = toDb (endPeak);
        m.ceilingShare = atCeiling / (double) frames;
        m.below30 = energyShareBelow (monoMix (audio), rate, 30.0);
        return m;
    }

    /** Start and end pitch of a drop, in semitones from middle C. */
    struct PitchEnds
    {
        bool tracked = false;
        double start = 0, end = 0;
    };

    /** The pitch at the start and at the end of the drop (its first `dropSeconds` of the
        file), as the survey tracks it: YIN on a 12 kHz copy of the mono mix (block means),
        frames of 512 samples every 20 ms, lags for 40..2500 Hz; a frame counts when its RMS is
        at least a tenth of the loudest frame's in the drop and its aperiodicity is below 0.2.
        Start and end are the medians of the first and of the last five frames that count; not
        tracked with fewer than five. */
    inline PitchEnds trackPitchEnds (const juce::AudioBuffer<float>& audio, double rate, double dropSeconds)
    {
        const int factor = std::max (1, (int) (rate / 12000.0));
        const auto x = blockMeans (monoMix (audio), factor);
        const double r = rate / factor;
        const int w = 512, hop = (int) (0.02 * r);
        const int tauMax = (int) std::ceil (r / 40.0);

        // Frames whose middle lies within the drop.
        const auto lastStart = std::max (0.0, dropSeconds * r - 0.5 * w);
        const auto needed = std::min (x.size(), (size_t) lastStart + (size_t) (w + tauMax + 1));
        const auto frames = yin::frames (x.data(), needed, r, w, hop, 40.0, 2500.0);

        double loudest = 0.0;
        for (const auto& f : frames)
            loudest = std::max (loudest, f.rms);
        std::vector<double> voiced;
        for (const auto& f : frames)
            if (f.rms >= 0.1 * loudest && f.aperiodicity < 0.2)
                voiced.push_back (12.0 * std::log2 (f.f0 / 261.6256));

        PitchEnds p;
        if (voiced.size() < 5)
            return p;
        const auto median5 = [] (std::vector<double> v) { std::sort (v.begin(), v.end()); return v[2]; };
        p.tracked = true;
        p.start = median5 ({ voiced.begin(), voiced.begin() + 5 });
        p.end = median5 ({ voiced.end() - 5, voiced.end() });
        return p;
    }

    /** Plays the render on past a file of `fileFrames` frames and returns the largest |sample|
        (dBFS) of the `seconds` after its end: what the file left out. */
    inline double peakAfterEndDb (const DropRenderClosure& closure, int64_t fileFrames, double seconds)
    {
        DropRenderChain chain (closure);
        const auto total = fileFrames + (int64_t) std::ceil (seconds * closure.sampleRate);
        double peak = 0.0;
        for (int64_t i = 0; i < total; ++i)
        {
            float l, r;
            chain.renderFrame (l, r);
            if (i >= fileFrames)
                peak = std::max ({ peak, (double) std::abs (l), (double) std::abs (r) });
        }
        return toDb (peak);
    }
}
