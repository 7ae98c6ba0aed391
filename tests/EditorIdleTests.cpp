// An idle editor paints nothing: no sound, no pointer over the window, no game and no
// modulation, so after the first frame a second of timer ticks asks for no repaint.
#include "ControlsTestSupport.h"
#include "EditorTestSupport.h"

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
}

TEST (EditorIdle, NothingRepaintsForASecondOfTicks)
{
    for (auto edition : { TestEdition::quibolt, TestEdition::mewlark })
    {
        getModeSettingFile().deleteFile();
        QuiboltAudioProcessor processor;
        enterEdition (processor, edition);
        RecordingEditor editor (processor);
        ASSERT_TRUE (editor.isShowing());

        // The first frame: asked for, then painted as the window system would.
        ASSERT_FALSE (editor.repaints().empty()) << "the window never asked for its first frame";
        UiTest::paintToImage (editor);
        editor.repaints().clear();

        const auto start = juce::Time::getMillisecondCounter();
        UiTest::pumpUntil ([] { return false; }, 1000);
        const auto ticks = (juce::Time::getMillisecondCounter() - start) / (juce::uint32) EditorTestAccess::timerInterval (editor);

        std::string asked;
        for (const auto& area : editor.repaints())
            asked += area.toString().toStdString() + "; ";
        EXPECT_TRUE (editor.repaints().empty()) << (edition == TestEdition::quibolt ? "Quibolt" : "Mewlark") << ", "
                                                << ticks << " ticks, repaints asked for: " << asked;
        EXPECT_GE (ticks, 9u);
    }
}
