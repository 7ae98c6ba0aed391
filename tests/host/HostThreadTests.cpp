// The host's threads at once: the audio thread renders, a second thread automates random
// parameters through the host interface, and the message thread saves the state and, with
// a display, opens and closes the editor.
#include "HostFixture.h"
#include "../UiTestSupport.h"

#include <atomic>
#include <thread>

namespace
{
    /** Renders a bounded, seeded stream of blocks with notes on its own thread. */
    struct AudioThread
    {
        // Stores the settings without starting anything. The plug-in must already be prepared when
        // start is called.
        AudioThread (juce::AudioProcessor& plugin, int blockSize, int blocksToRun)
            : runner (plugin, blockSize, 9), block (blockSize), total (blocksToRun)
        {
        }

        // The lambda captures this, so the object has to stay in place and outlive the thread.
        // Call join before it is destroyed: destroying a joinable std::thread ends the program.
        void start()
        {
            thread = std::thread ([this]
            {
                juce::Random random (31337);
                // Ends after total blocks or at the first check after stop is set, so a block in
                // progress is completed.
                for (int b = 0; b < total && ! stop.load(); ++b)
                {
                    // About one block in 16 starts a note. Its offset stays inside the block, and
                    // its velocity is at least 1 because a note-on with velocity 0 means note-off
                    // in MIDI.
                    if (random.nextInt (16) == 0)
                        runner.run (block, { { random.nextInt (block), juce::MidiMessage::noteOn (1, 30 + random.nextInt (70), (juce::uint8) (1 + random.nextInt (127))) } });
                    else
                        runner.run (block);
                    blocksDone.store (b + 1);
                }
                // Set on both ways out of the loop, as other threads wait for it.
                finished.store (true);
            });
        }

        void join()
        {
            if (thread.joinable())
                thread.join();
        }

        // Its faults are not atomic, so the tests read them after join.
        host::BlockRunner runner;
        const int block, total;
        std::atomic<int> blocksDone { 0 };
        std::atomic<bool> finished { false };
        std::atomic<bool> stop { false };
        std::thread thread;
    };

    // Lets the calling message thread handle its queue for the given time, then returns.
    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}

TEST (HostThreads, AutomationAndStateSavesWhileAudioRuns)
{
    constexpr double rate = 48000.0;
    constexpr int block = 128;
    auto plugin = host::loadPlugin (rate, block);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (rate, block);

    const int ours = host::countOwnParameters (*plugin);
    ASSERT_GT (ours, 0);

    // 8000 * 128 / 48000 = 21.3 s.
    AudioThread audio (*plugin, block, 8000); // about 21 s of audio
    std::atomic<int64_t> parameterChanges { 0 };
    audio.start();

    std::thread automation ([&]
    {
        juce::Random random (8080);
        auto& params = plugin->getParameters();
        while (! audio.finished.load())
        {
            // Works in batches, so finished is checked once per 64 changes.
            for (int n = 0; n < 64; ++n)
                params[random.nextInt (ours)]->setValue (random.nextFloat());
            parameterChanges += 64;
            std::this_thread::yield();
        }
    });

    int saves = 0;
    while (! audio.finished.load())
    {
        const auto state = host::stateOf (*plugin);
        EXPECT_GT (state.getSize(), 0u);
        ++saves;
        // Gives messages queued by the parameter changes a turn between saves.
        pumpMessages (2);
    }

    // Both threads borrow locals of this test, so they are joined before the results are read and
    // the scope ends.
    automation.join();
    audio.join();

    EXPECT_TRUE (audio.runner.faults.clean()) << audio.runner.faults;
    EXPECT_EQ (audio.blocksDone.load(), 8000);
    EXPECT_GT (saves, 0);
    EXPECT_GT (parameterChanges.load(), 0);
    std::cout << "[ FIGURES  ] " << audio.blocksDone.load() << " blocks, " << parameterChanges.load()
              << " parameter changes, " << saves << " state saves" << std::endl;
}

TEST (HostThreads, EditorOpensAndClosesWhileAudioRuns)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    constexpr double rate = 48000.0;
    constexpr int block = 256;
    auto plugin = host::loadPlugin (rate, block);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    plugin->prepareToPlay (rate, block);

    // An upper limit of about 89 minutes of audio; stop ends it much sooner.
    AudioThread audio (*plugin, block, 1000000);
    audio.start();

    const UiTest::DisplayLock display;   // its windows must not take another test's focus
    int opened = 0;
    for (int round = 0; round < 6; ++round)
    {
        // The caller owns the created editor, so each round makes and deletes a new one.
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);

        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        pumpMessages (150);
        ++opened;

        // Deleting the editor detaches the plug-in's view before its window goes.
        editor.reset();
        pumpMessages (20);
    }

    // Must precede join, which would otherwise wait for the full million blocks.
    audio.stop.store (true);
    audio.join();
    EXPECT_EQ (opened, 6);
    EXPECT_GT (audio.blocksDone.load(), 0);
    EXPECT_TRUE (audio.runner.faults.clean()) << audio.runner.faults;
}
