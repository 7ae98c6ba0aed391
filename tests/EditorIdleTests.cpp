// An idle editor paints nothing: no sound, no pointer over the window, no game and no
// modulation, so after the first frame a second of timer ticks asks for no repaint. With a
// modulation source aimed at a knob only that knob's dial repaints.
#include "ControlsTestSupport.h"
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"

namespace
{
    /** The editor in a window without a window system, which records every area asked to be
        repainted. Every control is transparent, so a control's repaint is the editor's too;
        and no other test process's window can add exposures of its own. */
    struct RecordingEditor : public QuiboltAudioProcessorEditor
    {
        explicit RecordingEditor (QuiboltAudioProcessor& p) : QuiboltAudioProcessorEditor (p)
        {
            setTopLeftPosition (10, 10);
            addToDesktop (0);
            setVisible (true);
        }

        ~RecordingEditor() override { removeFromDesktop(); }

        juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
        {
            return new ControlsTest::RecordingPeer (*this, styleFlags);
        }

        std::vector<juce::Rectangle<int>>& repaints()
        {
            return static_cast<ControlsTest::RecordingPeer*> (getPeer())->repaints;
        }
    };

    /** `count` ticks of the editor's timer, run here with the real timer held, each followed by
        the messages it posted: what the window would ask for over that time however many real
        ticks a loaded machine would fit in. */
    void runTicks (QuiboltAudioProcessorEditor& editor, int count)
    {
        const EditorTest::HeldTimer held (editor);
        for (int i = 0; i < count; ++i)
        {
            EditorTestAccess::tick (editor);
            EditorTest::drain (editor, 1);
        }
    }

    /** Every modulation source's depth 0 (Mewlark's own sound aims two LFOs at Pitch). */
    void silenceModulation (QuiboltAudioProcessor& p)
    {
        for (auto* id : { "lfo1Depth", "lfo2Depth", "lfo3Depth", "lfo4Depth", "modEnvAmount", "stepDepth" })
            setParameter (p, id, 0.0f);
    }

    /** The first frame, asked for and then painted as the window system would. */
    void paintFirstFrame (RecordingEditor& editor)
    {
        ASSERT_FALSE (editor.repaints().empty()) << "the window never asked for its first frame";
        UiTest::paintToImage (editor);
        editor.repaints().clear();
    }
}

TEST (EditorIdle, NothingRepaintsForASecondOfTicks)
{
    for (auto edition : { TestEdition::quibolt, TestEdition::mewlark })
    {
        getModeSettingFile().deleteFile();
        QuiboltAudioProcessor processor;
        enterEdition (processor, edition);
        silenceModulation (processor);
        RecordingEditor editor (processor);
        ASSERT_TRUE (editor.isShowing());
        paintFirstFrame (editor);

        const int ticks = 1000 / EditorTestAccess::timerInterval (editor); // a second's worth
        runTicks (editor, ticks);

        std::string asked;
        for (const auto& area : editor.repaints())
            asked += area.toString().toStdString() + "; ";
        EXPECT_TRUE (editor.repaints().empty()) << (edition == TestEdition::quibolt ? "Quibolt" : "Mewlark") << ", "
                                                << ticks << " ticks, repaints asked for: " << asked;
        EXPECT_GE (ticks, 10);
    }
}

TEST (EditorIdle, AnLfoOnPitchRepaintsOnlyThePitchDials)
{
    getModeSettingFile().deleteFile();
    QuiboltAudioProcessor processor;
    enterEdition (processor, TestEdition::mewlark);
    silenceModulation (processor);
    setParameter (processor, "lfo2Target", 0.0f);
    setParameter (processor, "lfo2Depth", 0.5f);
    RecordingEditor editor (processor);
    paintFirstFrame (editor);

    runTicks (editor, 30); // half a second's worth

    const auto dial = [&editor] (int k)
    {
        auto& slider = EditorTestAccess::knob (editor, k).slider;
        return editor.getLocalArea (&slider, slider.getLocalBounds());
    };
    ASSERT_FALSE (editor.repaints().empty()) << "the indicators did not pulse";
    for (const auto& area : editor.repaints())
        EXPECT_TRUE (dial (0).contains (area) || dial (1).contains (area)) << area.toString();
    EXPECT_TRUE (std::any_of (editor.repaints().begin(), editor.repaints().end(), [&] (auto a) { return dial (0).contains (a); }));
    EXPECT_TRUE (std::any_of (editor.repaints().begin(), editor.repaints().end(), [&] (auto a) { return dial (1).contains (a); }));
}
