#pragma once
// Renders presets through the instrument's own offline render and measures the files: shared by
// the preset render tool (tools/soundcheck) and the factory-sound test, so that the table a
// sound designer reads and the test that guards it measure the same way.

#include "QuiboltAudioProcessor.h"
#include "OfflineRender.h"
#include "PresetFolders.h"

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

    /** The level figures of a rendered file, all in dBFS.
        - peak: the largest |sample|;
        - loudness: the RMS of both channels over the loudest 400 ms (the whole file when it is
          shorter), so a one-second hit and a ten-second pad compare by what the ear notices;
        - dc: the mean of the file (both channels);
        - end: the largest |sample| of the last 50 ms. */
    struct Levels
    {
        double seconds = 0, peakDb = -240, loudnessDb = -240, dcDb = -240, endDb = -240;
    };

    inline Levels measure (const juce::AudioBuffer<float>& audio, double rate)
    {
        Levels m;
        const int frames = audio.getNumSamples(), channels = audio.getNumChannels();
        if (frames == 0 || channels == 0)
            return m;

        m.seconds = frames / rate;
        const int window = std::min (frames, (int) std::lround (0.4 * rate));
        const int endFrames = std::min (frames, (int) std::ceil (0.05 * rate));

        // Running sums of the squares of both channels over frames: the loudest window in O(n).
        std::vector<double> energy ((size_t) frames + 1, 0.0);
        double sum = 0.0, peak = 0.0, endPeak = 0.0;
        for (int i = 0; i < frames; ++i)
        {
            double e = 0.0;
            for (int c = 0; c < channels; ++c)
            {
                const double v = audio.getSample (c, i);
                sum += v;
                e += v * v;
                peak = std::max (peak, std::abs (v));
                if (i >= frames - endFrames)
                    endPeak = std::max (endPeak, std::abs (v));
            }
            energy[(size_t) i + 1] = energy[(size_t) i] + e;
        }

        double loudest = 0.0;
        for (int i = 0; i + window <= frames; ++i)
            loudest = std::max (loudest, energy[(size_t) (i + window)] - energy[(size_t) i]);

        m.peakDb = toDb (peak);
        m.loudnessDb = toDb (std::sqrt (loudest / ((double) window * channels)));
        m.dcDb = toDb (std::abs (sum / ((double) frames * channels)));
        m.endDb = toDb (endPeak);
        return m;
    }
}
