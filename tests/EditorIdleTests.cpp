// An idle editor paints nothing: no sound, no pointer over the window, no game and no
// modulation, so once the first frame is up, a second of timer ticks repaints nothing.
#include "EditorTestSupport.h"
#include "UiTestSupport.h"

namespace
{
    /** The editor, recording the clip of every paint it receives. Every control is
        transparent, so any control's repaint reaches the editor's paint too. */
    struct RecordingEditor : public QuiboltAudioProcessorEditor
    {
        using QuiboltAudioProcessorEditor::QuiboltAudioProcessorEditor;

        void paint (juce::Graphics& g) override
        {
            clips.push_back (g.getClipBounds());
            QuiboltAudioProcessorEditor::paint (g);
        }

        std::vector<juce::Rectangle<int>> clips;
    };
}

TEST (EditorIdle, NothingRepaintsForASecondOfTicks)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    for (auto edition : { TestEdition::quibolt, TestEdition::mewlark })
    {
        getModeSettingFile().deleteFile();
        QuiboltAudioProcessor processor;
        enterEdition (processor, edition);
        RecordingEditor editor (processor);
        UiTest::ScopedDesktopWindow window (editor);

        // The first frame, and the window system's own exposures of the new window, which
        // follow within a few milliseconds.
        ASSERT_TRUE (UiTest::pumpUntil ([&editor] { return ! editor.clips.empty(); }, 5000)) << "no first frame";
        UiTest::pumpUntil ([] { return false; }, 50);
        editor.clips.clear();

        const auto start = juce::Time::getMillisecondCounter();
        UiTest::pumpUntil ([] { return false; }, 1000);
        const auto ticks = (juce::Time::getMillisecondCounter() - start) / (juce::uint32) EditorTestAccess::timerInterval (editor);

        std::string painted;
        for (const auto& clip : editor.clips)
            painted += clip.toString().toStdString() + "; ";
        EXPECT_TRUE (editor.clips.empty()) << (edition == TestEdition::quibolt ? "Quibolt" : "Mewlark") << ", " << ticks
                                           << " ticks, repainted: " << painted;
    }
}
