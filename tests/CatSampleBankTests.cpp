/*
 * Tests the cat recordings through a whole QuiboltAudioProcessor: the rows it decodes, the values
 * it reads for a waveform, and the sound that leaves processBlock. Waveforms 10 to 29 stand for
 * rows 0 to 19, so a row is the waveform minus 10. Each test creates its own processor and shares
 * no state with the others.
 */
#include <gtest/gtest.h>

#include "QuiboltAudioProcessor.h"

#include <cmath>

namespace
{
    void setParameter (QuiboltAudioProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.getParameterState().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        // The host side of a parameter works in 0 to 1, so the plain value is converted first.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** The RMS of the left channel over numBlocks blocks, the first starting a note. */
    double playNote (QuiboltAudioProcessor& processor, int numBlocks)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        double sum = 0.0;
        for (int block = 0; block < numBlocks; ++block)
        {
            // A fresh buffer for each block, so the note-on is sent once. No note-off follows: the
            // note is held for the whole measurement, 40 x 512 = 20480 frames in the test below.
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            processor.processBlock (buffer, midi);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                sum += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
        }
        return std::sqrt (sum / (numBlocks * 512.0));
    }
}

TEST (CatSampleBank, EveryEmbeddedRowDecodesWithItsRoot)
{
    QuiboltAudioProcessor processor;
    const float roots[numCatSampleRows] = { 579.0f, 530.8f, 879.2f, 94.7f, 39.9f, 696.7f, 50.8f, 39.9f, 579.0f, 592.4f,
                                            605.6f, 928.8f, 339.6f, 661.4f, 494.9f, 765.8f, 438.6f, 530.9f, 734.3f, 440.0f };

    for (int row = 0; row < numCatSampleRows; ++row)
    {
        SCOPED_TRACE (row);
        const auto& slot = processor.getCatSample (row);
        ASSERT_GE (slot.samples.getNumSamples(), 4);
        EXPECT_GE (slot.samples.getNumChannels(), 1);
        // Compared exactly: the listed roots lie within the loader's limits of 20 and 4000 Hz and
        // must arrive unchanged.
        EXPECT_EQ (slot.rootHz, roots[row]);
        EXPECT_GT (slot.trimEnd - slot.trimStart, 4);
        EXPECT_LE (slot.trimEnd, slot.samples.getNumSamples());
        EXPECT_GE (slot.gain, 0.2f);
        EXPECT_LE (slot.gain, 5.0f);
    }
}

TEST (CatSampleBank, ProcessorReadsTheTrimmedRowOfACatWaveform)
{
    QuiboltAudioProcessor processor;

    for (int waveform = 10; waveform < 30; ++waveform)
    {
        SCOPED_TRACE (waveform);
        const auto& slot = processor.getCatSample (waveform - 10);
        const auto last = slot.trimEnd - 1;
        const auto channels = std::min (slot.samples.getNumChannels(), 2);
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += slot.samples.getSample (c, last);
        // Position 1 falls exactly on the last trimmed frame, so no interpolation enters: the
        // expected value is the mean of the first two channels times the gain, clamped.
        EXPECT_NEAR (processor.readCatSample (waveform, 1.0f), juce::jlimit (-1.0f, 1.0f, sum / (float) channels * slot.gain), 1.0e-6f);

        for (float position = 0.0f; position <= 1.0f; position += 0.01f)
            ASSERT_LE (std::abs (processor.readCatSample (waveform, position)), 1.0f);
    }

    // 9 and 30 are the nearest values outside the cat range; these waveforms read as silence.
    for (int waveform : { -1, 0, 9, 30, 100 })
        EXPECT_EQ (processor.readCatSample (waveform, 0.5f), 0.0f) << waveform;
}

TEST (CatSampleBank, EveryCatWaveformSoundsInMewlark)
{
    QuiboltAudioProcessor processor;
    processor.switchMewlarkMode (true);

    for (int waveform = 10; waveform < 30; ++waveform)
    {
        SCOPED_TRACE (waveform);
        setParameter (processor, "waveform", (float) waveform);
        processor.prepareToPlay (48000.0, 512);   // a clean engine for every row
        EXPECT_GT (playNote (processor, 40), 1.0e-3);
    }
}
