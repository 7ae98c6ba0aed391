// After preparation the audio thread neither allocates nor locks: a long, seeded stream of
// blocks with notes, controllers, parameter changes, edition switches and clip requests is
// rendered with every allocation and lock call of the rendering thread counted.
#include <gtest/gtest.h>

#include "AllocationHooks.h"
#include "QuiboltAudioProcessor.h"

#include <mutex>
#include <thread>

namespace
{
    // Keeps the compiler from eliding the self-check's allocations.
    void* volatile escape = nullptr;

    /** A host transport with a tempo that the test changes now and then. */
    struct TestPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            // The tempo is atomic because in the concurrent test one thread changes it while the
            // other may be asking for the position.
            info.setBpm (bpm.load());
            info.setIsPlaying (true);
            return info;
        }

        std::atomic<double> bpm { 120.0 };
    };

    /** The audio side: blocks of random length with random MIDI, counted in processBlock. */
    struct BlockStream
    {
        BlockStream (QuiboltAudioProcessor& p, int maximumBlock, uint32_t seed)
            : processor (p), random ((juce::int64) seed), maximum (maximumBlock)
        {
            // Both buffers get their room here, before anything is counted: the audio buffer for
            // the largest block, the MIDI buffer for 1024 bytes.
            buffer.setSize (2, maximumBlock);
            midi.ensureSize (1024);
        }

        void renderOne()
        {
            // From 1 to maximum inclusive: with 512, nextInt gives 0 to 511. An empty block never
            // occurs.
            const int n = 1 + random.nextInt (maximum);
            midi.clear();
            // About one block in eight carries events, one to four of them; the rest have none.
            const int events = random.nextInt (8) == 0 ? 1 + random.nextInt (4) : 0;
            for (int e = 0; e < events; ++e)
            {
                const int at = random.nextInt (n);
                const int channel = 1 + random.nextInt (16);
                switch (random.nextInt (6))
                {
                    // Two of the six outcomes are note-ons, so notes start more often than they
                    // are released. A velocity of 0 can come up, which MIDI treats as a note-off.
                    case 0:
                    case 1:  midi.addEvent (juce::MidiMessage::noteOn (channel, random.nextInt (128), (juce::uint8) random.nextInt (128)), at); break;
                    case 2:  midi.addEvent (juce::MidiMessage::noteOff (channel, random.nextInt (128)), at); break;
                    // Controller 120 is all-sound-off and 123 all-notes-off. The default case
                    // stays within 0 to 119, below these channel mode messages.
                    case 3:  midi.addEvent (juce::MidiMessage::controllerEvent (channel, random.nextBool() ? 120 : 123, 0), at); break;
                    case 4:  midi.addEvent (juce::MidiMessage::pitchWheel (channel, random.nextInt (16384)), at); break;
                    default: midi.addEvent (juce::MidiMessage::controllerEvent (channel, random.nextInt (120), random.nextInt (128)), at); break;
                }
            }

            // Refers to the first n samples of the existing buffer without copying them. It is
            // made before the counting scope opens, so that the count covers processBlock alone.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n);
            {
                hooks::ScopedCounting counting;
                processor.processBlock (block, midi);
            }
            ++blocks;
            samples += n;
            // The loudest sample of the whole run, which expectNoneCounted uses to tell a sounding
            // stream from a silent one.
            for (int c = 0; c < 2; ++c)
                peak = std::max (peak, block.getMagnitude (c, 0, n));
        }

        QuiboltAudioProcessor& processor;
        juce::Random random;
        const int maximum;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
        int64_t blocks = 0, samples = 0;
        float peak = 0.0f;
    };

    /** The message side: one random change of the kind an editor or host makes. */
    void changeSomething (QuiboltAudioProcessor& processor, juce::Random& random, TestPlayHead& playHead)
    {
        auto& params = processor.getParameters();
        // Cases 0 to 9 come up once in 24 each; the other 14 outcomes fall to the parameter
        // changes in the default case.
        switch (random.nextInt (24))
        {
            case 0:  processor.switchMewlarkMode (random.nextBool()); break;
            case 1:  processor.requestPreviewNote(); break;
            case 2:  processor.requestStopAll(); break;
            // Gives -1 to 4, so a negative index is requested too.
            case 3:  processor.requestVoiceOver (random.nextInt (6) - 1); break;
            case 4:  processor.requestTorvexTransitionSound (random.nextBool()); break;
            case 5:  processor.requestMewlarkSwitchSound (random.nextBool()); break;
            case 6:  processor.requestMewlarkLogoSound(); break;
            case 7:  processor.requestBaseLogoSound(); break;
            // One tempo in ten is 0, a value a host may report; the others lie from 20 up to just
            // under 620.
            case 8:  playHead.bpm = random.nextInt (10) == 0 ? 0.0 : 20.0 + 600.0 * random.nextDouble(); break;
            case 9:
                if (processor.isMewlarkModeEnabled())
                    processor.enterTorvexMode();
                break;
            default:
                // Four independent picks, which may hit the same parameter twice. One value in
                // eight is exactly 0 or 1, the ends of the normalised range, which nextFloat would
                // seldom or never give.
                for (int k = 0; k < 4; ++k)
                    if (auto* p = params[random.nextInt (params.size())])
                        p->setValueNotifyingHost (random.nextInt (8) == 0 ? (float) random.nextInt (2) : random.nextFloat());
                break;
        }
    }

    void expectNoneCounted (const hooks::Counts& c, const BlockStream& stream, int changes)
    {
        EXPECT_EQ (c.allocations, 0);
        EXPECT_EQ (c.releases, 0);
        EXPECT_EQ (c.locks, 0);
        // Counts of zero would mean little if the processor had rendered only silence, so the
        // stream must have sounded at least once.
        EXPECT_GT (stream.peak, 0.0f) << "the stream never sounded";
        std::cout << "[ FIGURES  ] " << stream.blocks << " blocks (" << stream.samples << " samples), " << changes
                  << " changes; " << c.allocations << " allocations, " << c.releases << " releases, " << c.locks
                  << " lock calls on the audio thread" << std::endl;
    }
}

TEST (AudioThreadAllocations, TheHooksSeeAllocationsAndLocks)
{
    // The totals outlive a test, so whatever an earlier one counted must be cleared first.
    hooks::reset();
    std::mutex mutex;
    {
        hooks::ScopedCounting counting;
        // The exact figures expected below are this new with its delete and the malloc with its
        // free. Storing each pointer in a volatile keeps both pairs in the program.
        escape = new int (3);
        delete static_cast<int*> (escape);
        escape = std::malloc (64);
        std::free (escape);
        const std::lock_guard<std::mutex> lock (mutex);
        juce::CriticalSection section;
        const juce::ScopedLock juceLock (section);
    }
    const auto c = hooks::counts();
    EXPECT_EQ (c.allocations, 2);
    EXPECT_EQ (c.releases, 2);
    // Two locks are taken on purpose, one through std::mutex and one through JUCE. This is a lower
    // bound, so further lock calls inside the libraries do not fail the test.
    EXPECT_GE (c.locks, 2);

    // Other threads and uncounted stretches are not seen.
    hooks::reset();
    // The new thread starts with its own flag off. Creating it may allocate on this thread, but
    // the counting scope above has already closed.
    std::thread ([] { escape = new int (4); delete static_cast<int*> (escape); }).join();
    escape = new int (5);
    delete static_cast<int*> (escape);
    EXPECT_EQ (hooks::counts().allocations, 0);
}

TEST (AudioThreadAllocations, NoneWhileEverythingChangesBetweenBlocks)
{
    QuiboltAudioProcessor processor;
    TestPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, 512);

    BlockStream stream (processor, 512, 1234);
    juce::Random random (5678);
    // Preparation may allocate and lock freely; what follows is measured from zero.
    hooks::reset();

    int changes = 0;
    for (int b = 0; b < 20000; ++b)
    {
        // Changes and blocks share one thread here, so each change is complete before the next
        // block starts. About a quarter of the 20000 blocks follow one.
        if (random.nextInt (4) == 0)
        {
            changeSomething (processor, random, playHead);
            ++changes;
        }
        stream.renderOne();
    }

    expectNoneCounted (hooks::counts(), stream, changes);
    // The play head is declared after the processor and so destroyed before it; the pointer is
    // cleared while both still exist.
    processor.setPlayHead (nullptr);
}

TEST (AudioThreadAllocations, NoneWhileTheMessageThreadChangesThingsConcurrently)
{
    QuiboltAudioProcessor processor;
    TestPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (44100.0, 256);
    hooks::reset();

    BlockStream stream (processor, 256, 99);
    std::atomic<bool> done { false };
    // Only this thread touches the stream until the join. Its random numbers are separate from
    // those of the changes, so the sequence of blocks is the same in every run, whereas the number
    // of changes depends on scheduling.
    std::thread audio ([&]
    {
        for (int b = 0; b < 30000; ++b)
            stream.renderOne();
        done = true;
    });

    juce::Random random (4321);
    int changes = 0;
    while (! done.load())
    {
        // What the changes allocate or lock on this thread is not counted, because only the audio
        // thread opens a counting scope.
        changeSomething (processor, random, playHead);
        ++changes;
        std::this_thread::yield();
    }
    // The join must come before the results are read: the stream's totals and peak are plain
    // fields written by the audio thread.
    audio.join();

    expectNoneCounted (hooks::counts(), stream, changes);
    processor.setPlayHead (nullptr);
}
