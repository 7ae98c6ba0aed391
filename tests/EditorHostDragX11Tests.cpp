// The drag of the rendered drop into another application, with real events on the display: the
// pointer (XTest) presses the drag button and carries the file 10 px onto a drop target of the
// test's own, which receives it as a URI list. Once with the file already rendered, once with a
// knob changed just before, when the drag waits for its render with the button held.
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"
#include "MenuTestSupport.h"
#include "OfflineRender.h"
#include "X11DropTarget.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include "UserFolders.h"

namespace
{
    using A = EditorTestAccess;

    juce::File exportsFolder()
    {
        return getUserDocumentsFolder().getChildFile ("Orrimund Audio/Quibolt/Exports");
    }

    struct Wav
    {
        double rate = 0.0;
        unsigned int bits = 0;
        int channels = 0;
        juce::AudioBuffer<float> samples;
    };

    Wav readWav (const juce::File& file)
    {
        Wav wav;
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return wav;
        wav.rate = reader->sampleRate;
        wav.bits = reader->bitsPerSample;
        wav.channels = (int) reader->numChannels;
        wav.samples.setSize (wav.channels, (int) reader->lengthInSamples);
        reader->read (&wav.samples, 0, (int) reader->lengthInSamples, 0, true, true);
        return wav;
    }

    /** The editor on screen at (10, 10), a drop target just right of its drag button, and the
        pointer; the message loop and the target are pumped together. */
    struct RealDrag
    {
        RealDrag()
            : f (TestEdition::mewlark),
              window (f.e(), { 10, 10 }),
              held (f.e())
        {
            exportsFolder().deleteRecursively();
            f.processor->prepareToPlay (48000.0, 512);
            setParameter (*f.processor, "dropTime", 0.3f);

            // Mapped and laid out before anything is measured.
            f.pumpUntil ([this] { return f.e().isShowing() && f.e().getPeer() != nullptr; });
            settle (100);

            auto& button = A::dragButton (f.e());
            press = button.getScreenBounds().getCentre();
            target = std::make_unique<X11Test::DropTarget> (press.x + 7, press.y - 30, 60, 60);
            settle (100);
        }

        ~RealDrag()
        {
            pointer.release();
            settle (50);
            target.reset();
            exportsFolder().deleteRecursively();
        }

        void settle (int ms)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
            while (juce::Time::getMillisecondCounter() < end)
                step();
        }

        void step()
        {
            held.hold();
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
            if (target != nullptr)
                target->pump();
        }

        /** The message loop and the target, until the condition holds. */
        template <typename Condition>
        bool pumpUntil (Condition done, int timeoutMs = 20000)
        {
            return UiTest::pumpUntil ([&]
            {
                held.hold();
                target->pump();
                return done();
            }, timeoutMs);
        }

        /** The pointer arrives over the drag button, which renders ahead; the rendered file. */
        juce::File renderAhead()
        {
            pointer.moveTo (press.x, press.y);
            EXPECT_TRUE (pumpUntil ([&] { return A::cachedDragFile (f.e()).existsAsFile() && ! A::dragRenderInProgress (f.e()); }, 60000));
            return A::cachedDragFile (f.e());
        }

        /** Presses the button, carries the pointer 10 px right onto the target, and waits for
            the target to have answered the drag. */
        void pressAndDrag()
        {
            pointer.press();
            settle (30);
            dragRight (1, 10);
            EXPECT_TRUE (pumpUntil ([&] { return A::hostDragInProgress (f.e()); }, 60000)) << "the drag started";
            EXPECT_TRUE (pumpUntil ([&] { return target->statusesSent > 0; }));
            settle (100);
        }

        /** Releases over the target and waits for the end of the drag. */
        void drop()
        {
            pointer.release();
            EXPECT_TRUE (pumpUntil ([&] { return ! A::hostDragInProgress (f.e()); })) << counts();
            EXPECT_EQ (target->drops, 1);
        }

        /** Pointer from the press point to `dx` px right of it, one pixel at a time. */
        void dragRight (int from, int to)
        {
            for (int dx = from; dx <= to; ++dx)
            {
                pointer.moveTo (press.x + dx, press.y);
                settle (15);
            }
        }

        std::string counts() const
        {
            return "enters " + std::to_string (target->enters) + ", positions " + std::to_string (target->positions)
                 + ", statuses " + std::to_string (target->statusesSent) + ", leaves " + std::to_string (target->leaves)
                 + ", drops " + std::to_string (target->drops) + ", finished " + std::to_string (target->finishedSent);
        }

        /** A render of the current state straight from the processor, into its own file. */
        Wav directRender()
        {
            const auto file = exportsFolder().getChildFile ("direct.wav");
            bool done = false, ok = false;
            EXPECT_TRUE (f.processor->exportCurrentDropToFileAsync (file, [&] (bool success, const juce::String&)
            {
                ok = success;
                done = true;
            }));
            EXPECT_TRUE (pumpUntil ([&] { return done; }, 60000));
            EXPECT_TRUE (ok);
            return readWav (file);
        }

        /** The target got one URI list naming the editor's cached file, a complete 24-bit stereo
            WAV at the render rate, sample for sample a direct render of the same state. */
        void expectTheDroppedFile()
        {
            ASSERT_EQ (target->received.size(), 1u);
            ASSERT_EQ (target->received[0].size(), 1u);
            const juce::String uri (target->received[0][0]);
            const auto cached = A::cachedDragFile (f.e());
            EXPECT_TRUE (uri.startsWith ("file:///")) << uri;
            EXPECT_FALSE (uri.containsChar (' ')) << "a URI escapes its blanks: " << uri;
            EXPECT_EQ (juce::URL (uri).getLocalFile(), cached) << uri;
            EXPECT_EQ (target->finishedSent, 1);

            const auto dropped = readWav (cached);
            EXPECT_EQ (dropped.bits, 24u);
            EXPECT_EQ (dropped.channels, 2);
            EXPECT_EQ (dropped.rate, chooseRenderSampleRate (f.processor->getCurrentSampleRate()));
            const auto direct = directRender();
            ASSERT_EQ (dropped.samples.getNumSamples(), direct.samples.getNumSamples());
            ASSERT_GT (dropped.samples.getNumSamples(), 0);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < direct.samples.getNumSamples(); ++i)
                    ASSERT_EQ (dropped.samples.getSample (c, i), direct.samples.getSample (c, i)) << "channel " << c << ", sample " << i;
            EXPECT_GT (direct.samples.getMagnitude (0, direct.samples.getNumSamples()), 0.01f) << "a drop, not silence";
        }

        EditorFixture f;
        UiTest::ScopedDesktopWindow window;
        EditorTest::HeldTimer held; // every step and wait holds it again
        X11Test::Pointer pointer;
        std::unique_ptr<X11Test::DropTarget> target;
        juce::Point<int> press;
    };
}

TEST (HostDragX11, TheCachedFileDropsIntoAnotherApplication)
{
    RealDrag d;
    ASSERT_TRUE (d.pointer.isValid()) << "XTest";
    ASSERT_TRUE (d.target->isValid());

    const auto cached = d.renderAhead();
    d.pressAndDrag();
    d.drop();
    EXPECT_EQ (A::cachedDragFile (d.f.e()), cached) << "no second render";
    d.expectTheDroppedFile();
}

TEST (HostDragX11, AChangedKnobDropsTheFileRenderedForIt)
{
    RealDrag d;
    ASSERT_TRUE (d.pointer.isValid()) << "XTest";
    ASSERT_TRUE (d.target->isValid());

    // A knob turned just before the press: the press and the drag wait for a new render, which
    // ends with the button still down and starts the drag itself.
    const auto before = d.renderAhead();
    setParameter (*d.f.processor, "endPitch", -30.0f);
    d.pressAndDrag();
    EXPECT_NE (A::cachedDragFile (d.f.e()), before);
    d.drop();
    d.expectTheDroppedFile();
}
