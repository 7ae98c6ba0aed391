#pragma once

// Shared helpers of the host-side tests: loading the built bundle through JUCE's VST3
// hosting, filling buffers with noise and checking what the plug-in wrote over it.

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>

namespace host
{
    inline juce::File bundle()
    {
        // <bundle>/Contents/<arch>-linux/Quibolt.so, <bundle>/Contents/x86_64-win/Quibolt.vst3
        return juce::File (QUIBOLT_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
    }

    /** What a host is given to load: the bundle on Linux. JUCE 7.0.5's Windows host loads a
        module by its path and does not look inside a bundle folder, so there it is the DLL
        inside the bundle. */
    inline juce::File pluginFileToLoad()
    {
       #if JUCE_WINDOWS
        return juce::File (QUIBOLT_VST3_BINARY_DIR).getChildFile ("Quibolt.vst3");
       #else
        return bundle();
       #endif
    }

    inline std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate = 48000.0, int blockSize = 512,
                                                                  juce::PluginDescription* descriptionOut = nullptr)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, pluginFileToLoad().getFullPathName());
        if (found.isEmpty())
            return {};

        if (descriptionOut != nullptr)
            *descriptionOut = *found[0];

        juce::String error;
        return format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
    }

    /** The parameters the instrument declares itself; the wrapper appends "Bypass" and its
        MIDI controller parameters after them. */
    inline int countOwnParameters (juce::AudioProcessor& plugin)
    {
        int ours = 0;
        for (auto* p : plugin.getParameters())
        {
            if (p->getName (64) == "Bypass")
                break;
            ++ours;
        }
        return ours;
    }

    /** Noise far outside anything the instrument can produce, so that a sample the plug-in
        did not write is recognised by its value. Through VST3 the wrapper hands the
        instrument a scratch buffer of its own and copies it out, so here the check covers
        the path as a whole; HostileBlockTests check the instrument's own writes. */
    inline void fillWithNoise (juce::AudioBuffer<float>& buffer, int numSamples, juce::Random& random)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            auto* d = buffer.getWritePointer (c);
            for (int i = 0; i < numSamples; ++i)
            {
                const float magnitude = 1000.0f + 1000.0f * random.nextFloat();
                d[i] = random.nextBool() ? magnitude : -magnitude;
            }
        }
    }

    /** What a run of blocks left in the output buffers. */
    struct OutputFaults
    {
        int64_t samples = 0;
        int64_t notOverwritten = 0;
        int64_t nonFinite = 0;
        int64_t denormal = 0;
        float peak = 0.0f;

        void check (const juce::AudioBuffer<float>& noise, const juce::AudioBuffer<float>& output, int numSamples)
        {
            for (int c = 0; c < output.getNumChannels(); ++c)
            {
                const auto* before = noise.getReadPointer (c);
                const auto* after = output.getReadPointer (c);
                for (int i = 0; i < numSamples; ++i)
                {
                    const float v = after[i];
                    ++samples;
                    if (v == before[i])
                        ++notOverwritten;
                    if (! std::isfinite (v))
                        ++nonFinite;
                    else if (std::fpclassify (v) == FP_SUBNORMAL)
                        ++denormal;
                    else
                        peak = std::max (peak, std::abs (v));
                }
            }
        }

        bool clean() const noexcept { return notOverwritten == 0 && nonFinite == 0 && denormal == 0; }
    };

    inline std::ostream& operator<< (std::ostream& out, const OutputFaults& f)
    {
        return out << f.samples << " samples, " << f.notOverwritten << " not overwritten, " << f.nonFinite
                   << " not finite, " << f.denormal << " denormal, peak " << f.peak;
    }

    /** Drives one plug-in block by block into noise-filled buffers and checks every block. */
    class BlockRunner
    {
    public:
        BlockRunner (juce::AudioProcessor& p, int maximumBlock, uint32_t seed)
            : plugin (p), random ((juce::int64) seed)
        {
            const int channels = std::max (2, std::max (plugin.getTotalNumOutputChannels(), plugin.getTotalNumInputChannels()));
            buffer.setSize (channels, std::max (1, maximumBlock));
            noise.setSize (channels, std::max (1, maximumBlock));
            midi.ensureSize (4096);
        }

        /** One block of numSamples; the MIDI events are placed at their sample positions. */
        void run (int numSamples, std::initializer_list<std::pair<int, juce::MidiMessage>> events = {})
        {
            if (numSamples > buffer.getNumSamples())
            {
                buffer.setSize (buffer.getNumChannels(), numSamples);
                noise.setSize (noise.getNumChannels(), numSamples);
            }

            fillWithNoise (noise, numSamples, random);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
            for (int c = 0; c < block.getNumChannels(); ++c)
                block.copyFrom (c, 0, noise, c, 0, numSamples);

            midi.clear();
            for (auto& e : events)
                midi.addEvent (e.second, e.first);

            plugin.processBlock (block, midi);
            faults.check (noise, block, numSamples);
            lastPeak = 0.0f;
            for (int c = 0; c < block.getNumChannels(); ++c)
                if (numSamples > 0)
                    lastPeak = std::max (lastPeak, block.getMagnitude (c, 0, numSamples));
            ++blocks;
        }

        /** numSamples of audio in blocks of blockSize, with a note-on at the first sample. */
        void playNote (int totalSamples, int blockSize, int note = 60, juce::uint8 velocity = 100)
        {
            bool first = true;
            for (int done = 0; done < totalSamples; done += blockSize)
            {
                const int n = std::min (blockSize, totalSamples - done);
                if (first)
                    run (n, { { 0, juce::MidiMessage::noteOn (1, note, velocity) } });
                else
                    run (n);
                first = false;
            }
        }

        const juce::AudioBuffer<float>& lastOutput() const noexcept { return buffer; }

        juce::AudioProcessor& plugin;
        juce::Random random;
        juce::AudioBuffer<float> buffer, noise;
        juce::MidiBuffer midi;
        OutputFaults faults;
        float lastPeak = 0.0f;
        int64_t blocks = 0;
    };

    /** Renders numSamples after a note-on into one contiguous buffer (for comparing instances). */
    inline juce::AudioBuffer<float> renderNote (juce::AudioProcessor& plugin, int totalSamples, int blockSize)
    {
        BlockRunner runner (plugin, blockSize, 7);
        juce::AudioBuffer<float> all (2, totalSamples);
        bool first = true;
        for (int done = 0; done < totalSamples; done += blockSize)
        {
            const int n = std::min (blockSize, totalSamples - done);
            if (first)
                runner.run (n, { { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
            else
                runner.run (n);
            first = false;
            for (int c = 0; c < 2; ++c)
                all.copyFrom (c, done, runner.buffer, c, 0, n);
        }
        return all;
    }

    /** The host's state block splits into the instrument's own bytes and the wrapper's
        private trailer; these take it apart and put it together again, so that tests can
        hand the instrument any bytes of their choosing through the real host path. */
    struct HostState
    {
        juce::MemoryBlock ours;
        juce::MemoryBlock trailer;
        std::unique_ptr<juce::XmlElement> wrapper;

        static HostState from (const juce::MemoryBlock& hostBlock)
        {
            HostState s;
            s.wrapper = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());
            if (s.wrapper == nullptr)
                return s;

            juce::MemoryBlock component;
            if (auto* c = s.wrapper->getChildByName ("IComponent"))
                component.fromBase64Encoding (c->getAllSubText());

            static constexpr const char* magic = "JUCEPrivateData";
            const auto magicSize = std::strlen (magic);
            const auto* bytes = static_cast<const char*> (component.getData());
            const auto size = component.getSize();
            if (size >= magicSize + 16 && std::memcmp (bytes + size - magicSize, magic, magicSize) == 0)
            {
                uint64_t privateSize = 0;
                std::memcpy (&privateSize, bytes + size - magicSize - 8, 8);
                const auto trailerSize = privateSize + magicSize + 16;
                if (trailerSize <= size)
                {
                    s.ours.append (bytes, size - trailerSize);
                    s.trailer.append (bytes + size - trailerSize, trailerSize);
                    return s;
                }
            }
            s.ours = component;
            return s;
        }

        juce::MemoryBlock withOurs (const void* data, size_t size) const
        {
            juce::MemoryBlock component (data, size);
            component.append (trailer.getData(), trailer.getSize());

            juce::XmlElement copy (*wrapper);
            if (auto* c = copy.getChildByName ("IComponent"))
            {
                c->deleteAllChildElements();
                c->addTextElement (component.toBase64Encoding());
            }
            juce::MemoryBlock out;
            juce::AudioProcessor::copyXmlToBinary (copy, out);
            return out;
        }
    };

    inline juce::MemoryBlock stateOf (juce::AudioProcessor& plugin)
    {
        juce::MemoryBlock block;
        plugin.getStateInformation (block);
        return block;
    }
}
