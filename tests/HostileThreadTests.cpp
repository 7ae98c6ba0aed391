// The processor's own threads at once, as a host and the editor drive them: the audio
// thread renders while the message thread switches editions, enters the game, posts every
// kind of request, automates parameters, randomises, undoes, and saves and restores the
// state. Run under the thread sanitizer in CI; here it must not crash or go non-finite.
#include <gtest/gtest.h>

#include "QuiboltAudioProcessor.h"

#include <atomic>
#include <cmath>
#include <thread>
#include "UserFolders.h"

TEST (HostileThreads, TheMessageThreadChangesEverythingWhileAudioRenders)
{
    auto modeFile = getUserApplicationDataFolder()
                        .getChildFile ("Orrimund Audio/Quibolt/Mode.setting");
    modeFile.deleteRecursively();

    QuiboltAudioProcessor processor;
    // Has to finish before the audio thread starts, since processBlock relies on this sample rate
    // and block size.
    processor.prepareToPlay (48000.0, 256);

    // These three are the only test variables both threads touch while they run, hence atomic. The
    // audio thread writes them; done ends the loop on the message side.
    std::atomic<bool> done { false };
    std::atomic<int64_t> nonFinite { 0 };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::Random random (61);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        for (int b = 0; b < 6000; ++b)
        {
            midi.clear();
            // About one block in twelve gets a note, from 24 to 103 and at a random sample within
            // the block. Velocity starts at 1 because a note-on with velocity 0 counts as a
            // note-off.
            if (random.nextInt (12) == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 24 + random.nextInt (80), (juce::uint8) (1 + random.nextInt (127))), random.nextInt (256));
            processor.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    nonFinite += std::isfinite (buffer.getSample (c, i)) ? 0 : 1;
            blocks = b + 1;
        }
        done = true;
    });

    // A second generator, because juce::Random is not safe to share between threads.
    juce::Random random (62);
    juce::MemoryBlock saved;
    // Filled before the loop, so that a restore drawn before the first save still has a real state
    // to load.
    processor.getStateInformation (saved);
    auto& params = processor.getParameters();
    int changes = 0;

    // Runs for as long as the audio does, so the number of changes depends on the machine and
    // differs between runs despite the fixed seeds.
    while (! done.load())
    {
        switch (random.nextInt (16))
        {
            case 0:  processor.switchMewlarkMode (random.nextBool()); break;
            case 1:
                if (processor.isMewlarkModeEnabled())
                    processor.enterTorvexMode();
                break;
            case 2:  processor.requestPreviewNote(); break;
            case 3:  processor.requestStopAll(); break;
            case 4:  processor.requestVoiceOver (1 + random.nextInt (4)); break;
            case 5:  processor.requestTorvexTransitionSound (random.nextBool()); break;
            case 6:  processor.requestMewlarkSwitchSound (random.nextBool()); processor.requestMewlarkLogoSound(); processor.requestBaseLogoSound(); break;
            case 7:  processor.getStateInformation (saved); break;
            case 8:  processor.setStateInformation (saved.getData(), (int) saved.getSize()); break;
            case 9:
                if (processor.isTorvexModeActive())
                    processor.randomiseTorvexPatch (random);
                break;
            case 10: processor.undoPatchEdit(); processor.redoPatchEdit(); break;
            // Takes 11 to 15, so about five rounds in sixteen automate parameters, eight random
            // picks at a time.
            default:
                for (int k = 0; k < 8; ++k)
                    params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());
                break;
        }
        ++changes;
    }
    // The thread refers to locals of this test, so it must end before they go out of scope. After
    // the join the counters are final.
    audio.join();

    // All 6000 blocks must have been rendered, which is 32 seconds of audio at 48 kHz.
    EXPECT_EQ (blocks.load(), 6000);
    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_GT (changes, 0);
    std::cout << "[ FIGURES  ] " << blocks.load() << " blocks against " << changes << " message-thread changes" << std::endl;
    modeFile.deleteFile();
}
