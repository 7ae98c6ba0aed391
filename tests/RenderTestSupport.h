#pragma once
// Shared by the render tests: a processor set up for export, a recorder for completions and a
// message pump (the completions arrive on the message thread, which is the test's own thread).

#include <gtest/gtest.h>

#include "QuiboltAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>
#include <vector>
#include "tools/soundcheck/TemporaryHome.h"

namespace juce
{
    // JUCE's Linux message loop step; with true it returns at once when nothing is pending.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace rendertest
{
    /** Runs the message loop until the condition holds or the time is up; returns the condition. */
    template <typename Condition>
    bool pumpUntil (Condition condition, int timeoutMs = 60000)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }
        return true;
    }

    /** Lets every message already posted be delivered. */
    inline void drainMessages()
    {
        for (int i = 0; i < 50; ++i)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
            juce::Thread::sleep (2);
        }
    }

    struct Outcome
    {
        bool ok = false;
        juce::String text;
        bool onMessageThread = true;
    };

    /** Records every call of the completions it hands out. */
    struct Completions
    {
        std::vector<Outcome> calls;

        std::function<void (bool, const juce::String&)> make()
        {
            return [this] (bool ok, const juce::String& text)
            {
                calls.push_back ({ ok, text, juce::MessageManager::existsAndIsCurrentThread() });
            };
        }

        bool waitForCalls (size_t count, int timeoutMs = 60000)
        {
            return pumpUntil ([&] { return calls.size() >= count; }, timeoutMs);
        }
    };

    inline juce::File modeFile() { return getModeSettingFile(); }

    /** A processor in the requested edition, prepared at the given rate. */
    inline std::unique_ptr<QuiboltAudioProcessor> makeProcessor (bool mewlark, double sampleRate = 48000.0)
    {
        modeFile().getParentDirectory().createDirectory();
        if (mewlark)
            modeFile().replaceWithText ("Mewlark");
        else
            modeFile().deleteFile();

        auto processor = std::make_unique<QuiboltAudioProcessor>();
        modeFile().deleteFile();
        processor->setRateAndBufferSizeDetails (sampleRate, 512);
        processor->prepareToPlay (sampleRate, 512);
        return processor;
    }

    /** Sets a parameter to a plain (unnormalised) value. */
    inline void setParameter (QuiboltAudioProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.getParameterState().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** A scratch folder below the test's temporary home. */
    inline juce::File scratchFolder (const juce::String& name)
    {
        auto folder = TemporaryHome::folder()
                          .getChildFile ("render-tests").getChildFile (name);
        folder.deleteRecursively();
        folder.createDirectory();
        return folder;
    }

    struct WavInfo
    {
        double sampleRate = 0.0;
        int bitsPerSample = 0;
        int numChannels = 0;
        juce::int64 lengthInSamples = 0;
        bool floatingPoint = true;
        juce::AudioBuffer<float> audio;
    };

    /** Reads a written file back, header and samples. */
    inline std::optional<WavInfo> readWav (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return std::nullopt;

        WavInfo info;
        info.sampleRate = reader->sampleRate;
        info.bitsPerSample = (int) reader->bitsPerSample;
        info.numChannels = (int) reader->numChannels;
        info.lengthInSamples = reader->lengthInSamples;
        info.floatingPoint = reader->usesFloatingPointData;
        info.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&info.audio, 0, (int) reader->lengthInSamples, 0, true, true);
        return info;
    }

    /** Renders synchronously (pumping the message loop) and returns the outcome. */
    inline Outcome exportAndWait (QuiboltAudioProcessor& processor, const juce::File& target)
    {
        Completions completions;
        if (! processor.exportCurrentDropToFileAsync (target, completions.make()))
            return { false, "refused" };
        if (! completions.waitForCalls (1))
            return { false, "timed out" };
        EXPECT_TRUE (completions.calls.front().onMessageThread);
        return completions.calls.front();
    }
}
