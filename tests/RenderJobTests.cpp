// The render job's paths that a working render never takes: no render function, an exception,
// a job that never runs and a render asked to stop. Each must free the busy flag and answer once.
#include "RenderTestSupport.h"

#include "RenderJob.h"

#include <stdexcept>

using namespace rendertest;

namespace
{
    // One row of the table: a render function and the answer it must lead to. The function may be
    // null, which stands for a job that has nothing to run.
    struct JobCase
    {
        const char* name;
        RenderFunction function;
        bool expectOk;
        const char* expectText;
    };
}

TEST (RenderJob, AnswersOnceAndFreesTheBusyFlagWhateverTheRenderDoes)
{
    // The two throwing rows differ in type: one throws a std::exception, the other a plain int.
    // Both must give the same text, so a handler for std::exception alone would not be enough.
    const JobCase cases[] = {
        { "succeeds", [] (const RenderStopCheck&) { return RenderResult { true, "/some/file.wav" }; }, true, "/some/file.wav" },
        { "fails", [] (const RenderStopCheck&) { return RenderResult { false, "Could not open the Quibolt WAV for writing." }; },
          false, "Could not open the Quibolt WAV for writing." },
        { "empty", nullptr, false, "Render task was unavailable." },
        { "throws", [] (const RenderStopCheck&) -> RenderResult { throw std::runtime_error ("disk gone"); },
          false, "WAV writing failed before the drop was complete." },
        { "throwsOther", [] (const RenderStopCheck&) -> RenderResult { throw 42; },
          false, "WAV writing failed before the drop was complete." },
    };

    // One thread serves every row, so a job that throws must also leave that thread able to run
    // the next one.
    juce::ThreadPool pool (1);
    for (const auto& c : cases)
    {
        // The flag starts out true because the job only ever has to clear it.
        std::atomic<bool> busy { true };
        Completions completions;
        // Passing true hands the job to the pool, which deletes it once it has finished.
        pool.addJob (new RenderJob (c.function, completions.make(), busy), true);

        ASSERT_TRUE (completions.waitForCalls (1)) << c.name;
        // Read as soon as the answer arrives, so the job must have cleared the flag by the time
        // its answer is delivered.
        EXPECT_FALSE (busy.load()) << c.name;
        // waitForCalls returns at the first answer; pumping on for at least 100 ms gives a wrong
        // second one time to show up in the count.
        drainMessages();
        ASSERT_EQ (completions.calls.size(), 1u) << c.name;
        EXPECT_EQ (completions.calls[0].ok, c.expectOk) << c.name;
        EXPECT_EQ (completions.calls[0].text, c.expectText) << c.name;
        EXPECT_TRUE (completions.calls[0].onMessageThread) << c.name;
    }
}

TEST (RenderJob, AJobDeletedBeforeItRunsStillFreesTheFlagAndAnswers)
{
    std::atomic<bool> busy { true };
    Completions completions;
    bool rendered = false;

    // No pool is involved, so the destructor alone has to settle the job. The flag is checked
    // before any message is pumped and must therefore be clear when delete returns.
    delete new RenderJob ([&] (const RenderStopCheck&) { rendered = true; return RenderResult { true, "x" }; },
                          completions.make(), busy);

    EXPECT_FALSE (busy.load());
    ASSERT_TRUE (completions.waitForCalls (1));
    drainMessages();
    EXPECT_FALSE (rendered);
    ASSERT_EQ (completions.calls.size(), 1u);
    EXPECT_FALSE (completions.calls[0].ok);
    EXPECT_EQ (completions.calls[0].text, "Render task was unavailable.");
}

TEST (RenderJob, AQueuedJobRemovedFromThePoolAnswersOnce)
{
    juce::ThreadPool pool (1);
    juce::WaitableEvent release;
    std::atomic<bool> started { false };
    std::atomic<bool> firstBusy { true }, secondBusy { true };
    Completions first, second;

    // The first job holds the only thread until it is told to stop, so the second stays queued.
    pool.addJob (new RenderJob ([&] (const RenderStopCheck& shouldStop)
                                {
                                    started = true;
                                    // Each wait lasts 5 ms at most, so a stop request is soon
                                    // noticed.
                                    while (! shouldStop())
                                        release.wait (5);
                                    return RenderResult { false, RenderMessages::writeFailed };
                                },
                                first.make(), firstBusy), true);
    pool.addJob (new RenderJob ([] (const RenderStopCheck&) { return RenderResult { true, "never" }; },
                                second.make(), secondBusy), true);

    // Without this wait the first job could be removed while still queued. It would then answer
    // that the task was unavailable, not with the result its function returns.
    ASSERT_TRUE (pumpUntil ([&] { return started.load(); }));
    // Asks the running job to stop, drops the queued one and waits up to 10 s; true means that no
    // job is left.
    EXPECT_TRUE (pool.removeAllJobs (true, 10000));

    ASSERT_TRUE (first.waitForCalls (1));
    ASSERT_TRUE (second.waitForCalls (1));
    drainMessages();
    EXPECT_FALSE (firstBusy.load());
    EXPECT_FALSE (secondBusy.load());
    ASSERT_EQ (first.calls.size(), 1u);
    ASSERT_EQ (second.calls.size(), 1u);
    EXPECT_EQ (first.calls[0].text, "WAV writing failed before the drop was complete.");
    EXPECT_FALSE (second.calls[0].ok);
    EXPECT_EQ (second.calls[0].text, "Render task was unavailable.");
}

//==============================================================================
class RenderStopping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = scratchFolder ("stopping");
        closure.file = folder.getChildFile ("drop.wav");
        closure.sampleRate = 48000.0;
        // A 5 s drop takes 493 blocks, so the tests that break off after 10 or 20 checks do so
        // well inside the render.
        closure.snapshot.dropTimeSeconds = 5.0f;
    }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder;
    DropRenderClosure closure;
};

TEST_F (RenderStopping, AStopRequestEndsTheRenderAndDeletesThePartialFile)
{
    int checks = 0;
    // The first 20 checks return false and the 21st returns true.
    const auto result = renderDropToWav (closure, [&] { return ++checks > 20; });

    EXPECT_FALSE (result.first);
    EXPECT_EQ (result.second, "WAV writing failed before the drop was complete.");
    EXPECT_EQ (checks, 21);   // asked once per block, and the render ended at the first yes
    EXPECT_FALSE (closure.file.exists());
}

TEST_F (RenderStopping, AnExceptionInsideDeletesThePartialFileAndIsPassedOn)
{
    int checks = 0;
    auto throwing = [&]() -> bool
    {
        if (++checks > 10)
            throw std::runtime_error ("interrupted");
        return false;
    };

    // The partial file has to be gone before the exception reaches the caller, which still sees
    // the original type.
    EXPECT_THROW (renderDropToWav (closure, throwing), std::runtime_error);
    EXPECT_FALSE (closure.file.exists());
}

TEST_F (RenderStopping, WithoutAStopCheckTheWholeDropIsWritten)
{
    int checks = 0;
    const auto result = renderDropToWav (closure, [&] { ++checks; return false; });
    ASSERT_TRUE (result.first) << result.second;

    // 5.25 s at 48 kHz in blocks of 512 frames, each asked once.
    const auto frames = (juce::int64) std::ceil ((double) (5.0f + 0.25f) * 48000.0);
    // The division rounds up: 252000 frames fill 492 blocks and leave 96 frames for a 493rd.
    EXPECT_EQ (checks, (int) ((frames + 511) / 512));
    const auto wav = readWav (closure.file);
    ASSERT_TRUE (wav.has_value());
    EXPECT_EQ (wav->lengthInSamples, frames);
}
