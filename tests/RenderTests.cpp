// Offline render: the request, the worker job, the file and its length.
#include "RenderTestSupport.h"

#include "OfflineRender.h"
#include "UserFolders.h"
#include "tools/soundcheck/TemporaryHome.h"

using namespace rendertest;

//==============================================================================
TEST (RenderRate, FollowsTheProcessorRateWithinLimits)
{
    // The value is the processor's current rate. Anything up to and including 1000, and NaN,
    // counts as no usable rate and gives 44100; above that the rate is held between 22050 and
    // 192000. So 1000.0 falls back to 44100 while 1000.5 is clamped up to 22050. NaN compares
    // false with every number, so the fallback has to catch it before the clamp.
    struct Case { double current, expected; };
    for (auto c : { Case { 0.0, 44100.0 },       Case { -5.0, 44100.0 },     Case { 1000.0, 44100.0 },
                    Case { 1000.5, 22050.0 },    Case { 8000.0, 22050.0 },   Case { 22050.0, 22050.0 },
                    Case { 44100.0, 44100.0 },   Case { 48000.0, 48000.0 },  Case { 96000.0, 96000.0 },
                    Case { 192000.0, 192000.0 }, Case { 384000.0, 192000.0 },
                    Case { std::numeric_limits<double>::quiet_NaN(), 44100.0 } })
        EXPECT_EQ (chooseRenderSampleRate (c.current), c.expected) << c.current;
}

TEST (RenderLength, FramesOfDropAndTailWithTheSumInSinglePrecision)
{
    // 1.25 s at 48 kHz is exact.
    EXPECT_EQ (computeRenderFrameCount (1.0f, 0.25f, 48000.0), 60000);

    // 2.43f + 0.25f = 2.6800000667572021 in single precision: 118188.003 frames, rounded up.
    // In double precision the sum would be 2.68 and give exactly 118188.
    EXPECT_EQ (computeRenderFrameCount (2.43f, 0.25f, 44100.0), 118189);

    // Never less than one frame.
    EXPECT_EQ (computeRenderFrameCount (0.0f, 0.0f, 44100.0), 1);
    // The sum is -2.75 s, a negative frame count, and the minimum lifts it to 1 as it does for an
    // empty drop.
    EXPECT_EQ (computeRenderFrameCount (-3.0f, 0.25f, 44100.0), 1);
}

// The mix acts as a switch here: it decides whether an effect has a tail but does not enter the
// length. The 0.5 and 0.3 below therefore appear in none of the products.
TEST (RenderTail, TheLongerEffectTailWithCapsAndAFloor)
{
    // Delay: (8 x 0.95 + 1) x 2 s = 17.2 s, capped at 12 s; (8 x 0.25 + 1) x 0.25 s = 0.75 s.
    EXPECT_FLOAT_EQ (computeDelayTailSeconds (0.5f, 0.95f, 2.0), 12.0f);
    EXPECT_FLOAT_EQ (computeDelayTailSeconds (0.5f, 0.25f, 0.25), 0.75f);

    // Reverb: 1.6 x 20 s = 32 s, capped at 30 s; 1.6 x 1.8 s = 2.88 s.
    EXPECT_FLOAT_EQ (computeReverbTailSeconds (0.3f, 20.0f), 30.0f);
    EXPECT_FLOAT_EQ (computeReverbTailSeconds (0.3f, 1.8f), 2.88f);

    // A mix of exactly 0.0001 is off; just above it is on.
    EXPECT_EQ (computeDelayTailSeconds (0.0001f, 0.95f, 2.0), 0.0f);
    EXPECT_EQ (computeReverbTailSeconds (0.0001f, 20.0f), 0.0f);
    // These two ask just for a tail above zero, since the lengths for the same settings are pinned
    // above.
    EXPECT_GT (computeDelayTailSeconds (0.00011f, 0.95f, 2.0), 0.0f);
    EXPECT_GT (computeReverbTailSeconds (0.00011f, 20.0f), 0.0f);

    // The larger tail is used, never the sum, and never less than 0.25 s.
    EXPECT_FLOAT_EQ (computeRenderTailSeconds (12.0f, 30.0f), 30.0f);
    // Adding the tails would give 14.88 s here.
    EXPECT_FLOAT_EQ (computeRenderTailSeconds (12.0f, 2.88f), 12.0f);
    EXPECT_FLOAT_EQ (computeRenderTailSeconds (0.0f, 0.0f), 0.25f);
    // The sum, 0.3 s, would pass the floor, but the larger tail, 0.2 s, does not. A result of 0.25
    // s therefore shows that the floor is applied to the maximum.
    EXPECT_FLOAT_EQ (computeRenderTailSeconds (0.1f, 0.2f), 0.25f);
}

//==============================================================================
class RenderRequests : public ::testing::Test
{
protected:
    void SetUp() override { folder = scratchFolder ("requests"); }
    void TearDown() override
    {
        // The order matters: the processor, which may still have a render running, goes first,
        // then the messages left in the queue are run, and the folder with the files goes last.
        processor.reset();
        drainMessages();
        folder.deleteRecursively();
    }

    // GoogleTest builds a new fixture object for each test, so a busy flag or a changed parameter
    // never carries over to the next one.
    std::unique_ptr<QuiboltAudioProcessor> processor = makeProcessor (false);
    juce::File folder;
};

// 2.43f + 0.25f is slightly more than 2.68, so 2.6800000667572021 x 48000 = 128640.003 frames,
// which round up to 128641. A sum in double precision would miss the last frame.
TEST_F (RenderRequests, WritesA24BitStereoWavOfTheDropsLength)
{
    const auto target = folder.getChildFile ("drop.wav");
    const auto outcome = exportAndWait (*processor, target);

    ASSERT_TRUE (outcome.ok) << outcome.text;
    // The text of an outcome depends on its flag: the full path of the written file on success,
    // the error message on failure.
    EXPECT_EQ (outcome.text, target.getFullPathName());

    const auto wav = readWav (target);
    ASSERT_TRUE (wav.has_value());
    EXPECT_EQ (wav->sampleRate, 48000.0);
    EXPECT_EQ (wav->bitsPerSample, 24);
    EXPECT_EQ (wav->numChannels, 2);
    EXPECT_FALSE (wav->floatingPoint);
    // The default drop: 2.43 s plus the 0.25 s tail at 48 kHz, sum in single precision.
    EXPECT_EQ (wav->lengthInSamples, (juce::int64) std::ceil ((double) (2.43f + 0.25f) * 48000.0));
    // The flag has to be down once the outcome has arrived, or the next request would be refused.
    EXPECT_FALSE (processor->isExportBusy());
}

TEST_F (RenderRequests, RendersAtTheLimitedProcessorRate)
{
    struct Case { double hostRate, fileRate; };
    for (auto c : { Case { 8000.0, 22050.0 }, Case { 44100.0, 44100.0 }, Case { 384000.0, 192000.0 } })
    {
        processor->prepareToPlay (c.hostRate, 512);
        // A short drop keeps the three renders quick, and 0.25 s is the smallest tail a render can
        // have.
        setParameter (*processor, "dropTime", 0.05f);

        // The name is the same in each pass, so every render after the first also replaces the
        // file before it. The rate read back shows that the file is the new one.
        const auto target = folder.getChildFile ("rate.wav");
        const auto outcome = exportAndWait (*processor, target);
        ASSERT_TRUE (outcome.ok) << outcome.text;

        const auto wav = readWav (target);
        ASSERT_TRUE (wav.has_value());
        EXPECT_EQ (wav->sampleRate, c.fileRate) << c.hostRate;
        // 0.05f + 0.25f is 0.3000000119 in single precision. At 22050 Hz that makes 6615.0003
        // frames, so the file holds 6616.
        EXPECT_EQ (wav->lengthInSamples, (juce::int64) std::ceil ((double) (0.05f + 0.25f) * c.fileRate));
    }
}

TEST_F (RenderRequests, ASecondRequestInFlightIsRefusedAndNeverAnswered)
{
    // A long drop keeps the first render in flight while the second request arrives.
    setParameter (*processor, "dropTime", 30.0f);
    Completions first, second, third;
    ASSERT_TRUE (processor->exportCurrentDropToFileAsync (folder.getChildFile ("a.wav"), first.make()));
    EXPECT_TRUE (processor->isExportBusy());
    // The refusal is told by the return value alone; the completion handed in with a refused
    // request is dropped without being called.
    EXPECT_FALSE (processor->exportCurrentDropToFileAsync (folder.getChildFile ("b.wav"), second.make()));

    ASSERT_TRUE (first.waitForCalls (1));
    // Running what is left in the queue gives a wrong second call, or an answer to the refused
    // request, the chance to show up before the counts are checked.
    drainMessages();
    EXPECT_EQ (first.calls.size(), 1u);
    EXPECT_TRUE (first.calls[0].ok);
    EXPECT_TRUE (second.calls.empty());
    EXPECT_FALSE (folder.getChildFile ("b.wav").exists());

    // Once the first has finished a new request is taken.
    ASSERT_TRUE (processor->exportCurrentDropToFileAsync (folder.getChildFile ("c.wav"), third.make()));
    ASSERT_TRUE (third.waitForCalls (1));
    EXPECT_TRUE (third.calls[0].ok);
}

TEST_F (RenderRequests, TheTargetAlwaysGetsTheWavExtension)
{
    struct Case { const char* target; const char* written; };
    for (auto c : { Case { "drop.aiff", "drop.wav" }, Case { "drop", "drop.wav" },
                    Case { "drop.WAV", "drop.wav" }, Case { "drop.take2.mp3", "drop.take2.wav" } })
    {
        const auto outcome = exportAndWait (*processor, folder.getChildFile (c.target));
        ASSERT_TRUE (outcome.ok) << c.target << ": " << outcome.text;
        EXPECT_EQ (outcome.text, folder.getChildFile (c.written).getFullPathName()) << c.target;
        EXPECT_TRUE (folder.getChildFile (c.written).existsAsFile()) << c.target;
        // (drop.WAV and drop.wav are one file where the file system ignores case.)
        if (folder.getChildFile (c.target) != folder.getChildFile (c.written))
        {
            EXPECT_FALSE (folder.getChildFile (c.target).existsAsFile()) << c.target;
        }
        folder.getChildFile (c.written).deleteFile();
    }
}

TEST_F (RenderRequests, AFolderAtTheTargetFailsSurvivesAndFreesTheProcessor)
{
    // The name already ends in ".wav", so the extension rule leaves it alone and the render meets
    // the folder itself.
    const auto blocker = folder.getChildFile ("blocked.wav");
    ASSERT_TRUE (blocker.createDirectory());
    // The file inside shows that the contents survive as well as the folder.
    ASSERT_TRUE (blocker.getChildFile ("keep.txt").replaceWithText ("kept"));

    const auto outcome = exportAndWait (*processor, blocker);
    EXPECT_FALSE (outcome.ok);
    EXPECT_EQ (outcome.text, "Could not open the Quibolt WAV for writing.");
    EXPECT_TRUE (blocker.isDirectory());
    EXPECT_TRUE (blocker.getChildFile ("keep.txt").existsAsFile());

    // A failure leaves the processor free for the next request.
    EXPECT_FALSE (processor->isExportBusy());
    EXPECT_TRUE (exportAndWait (*processor, folder.getChildFile ("after.wav")).ok);
}

TEST_F (RenderRequests, AnExistingFileIsReplaced)
{
    const auto target = folder.getChildFile ("old.wav");
    // Ten characters 100000 times make 1000000 bytes. The new file needs 128641 frames x 6 bytes =
    // 771846 bytes of sound plus its headers, which is less, so old bytes left behind would lie
    // past its end.
    ASSERT_TRUE (target.replaceWithText (juce::String::repeatedString ("not a wav ", 100000)));

    const auto outcome = exportAndWait (*processor, target);
    ASSERT_TRUE (outcome.ok) << outcome.text;
    const auto wav = readWav (target);
    ASSERT_TRUE (wav.has_value());
    EXPECT_EQ (wav->numChannels, 2);
    // The old bytes are gone, not merely overwritten at the front: the RIFF chunk spans the file.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    // The checks below read the first eight bytes, so the size is asserted before they run.
    ASSERT_GT (bytes.getSize(), 8u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), 4), "RIFF");
    // The size field at offset 4 is little-endian and leaves out the eight bytes of the chunk's
    // own name and size, hence the + 8.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes.begin() + 4) + 8, bytes.getSize());
}

TEST_F (RenderRequests, TheExportFolderIsCreatedWhenMissing)
{
    // Two levels are missing, so creating just the last folder would not be enough.
    const auto target = folder.getChildFile ("new/deeper/drop.wav");
    const auto outcome = exportAndWait (*processor, target);
    ASSERT_TRUE (outcome.ok) << outcome.text;
    EXPECT_TRUE (target.existsAsFile());
}

TEST_F (RenderRequests, AnUncreatableFolderIsReported)
{
    // A plain file where the folder should be.
    const auto notAFolder = folder.getChildFile ("plain");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));

    const auto outcome = exportAndWait (*processor, notAFolder.getChildFile ("sub/drop.wav"));
    EXPECT_FALSE (outcome.ok);
    // The message names the parent folder of the target, on a line of its own, and not the WAV
    // file.
    EXPECT_EQ (outcome.text, "Could not create the Quibolt export folder:\n"
                                 + notAFolder.getChildFile ("sub").getFullPathName());
    EXPECT_FALSE (processor->isExportBusy());
}

TEST (RenderExportsFolder, LiesBelowTheDocumentsFolderAndExists)
{
    const auto folder = getExportsFolder();
    EXPECT_EQ (folder, getUserDocumentsFolder()
                           .getChildFile ("Orrimund Audio").getChildFile ("Quibolt").getChildFile ("Exports"));
    EXPECT_TRUE (folder.isDirectory());
    // Only ever below the test's temporary home.
    EXPECT_TRUE (folder.isAChildOf (TemporaryHome::folder()));
}

//==============================================================================
TEST (RenderShutdown, DeletingTheProcessorDuringALongRenderStopsItAndLeavesNoFile)
{
    const auto folder = scratchFolder ("shutdown");
    const auto target = folder.getChildFile ("long.wav");

    // A minute of the full chain at 192 kHz: far longer than the test needs to delete it.
    auto processor = makeProcessor (true, 192000.0);
    setParameter (*processor, "dropTime", 30.0f);
    setParameter (*processor, "dropSync", 0.0f);
    setParameter (*processor, "reverbMix", 0.3f);
    // 1.6 x 20 s is capped at a tail of 30 s. With the 30 s drop that makes 60 s, or 11520000
    // frames at 192 kHz.
    setParameter (*processor, "reverbDecay", 20.0f);

    Completions completions;
    ASSERT_TRUE (processor->exportCurrentDropToFileAsync (target, completions.make()));
    // The file appearing means the worker has begun to write, which is the moment the deletion
    // should hit. The second condition ends the wait if the render finishes or fails first.
    ASSERT_TRUE (pumpUntil ([&] { return target.existsAsFile() || ! completions.calls.empty(); }));
    ASSERT_TRUE (completions.calls.empty()) << "the render ended before the processor was deleted";

    processor.reset();

    // The completion is still delivered after the processor is gone, once and on the message
    // thread, so it must not depend on the processor being alive.
    ASSERT_TRUE (completions.waitForCalls (1));
    drainMessages();
    ASSERT_EQ (completions.calls.size(), 1u);
    EXPECT_FALSE (completions.calls[0].ok);
    EXPECT_EQ (completions.calls[0].text, "WAV writing failed before the drop was complete.");
    EXPECT_TRUE (completions.calls[0].onMessageThread);
    // The file did exist or was being written when the render was stopped, so its absence means
    // the partial WAV was removed.
    EXPECT_FALSE (target.exists());
    folder.deleteRecursively();
}
