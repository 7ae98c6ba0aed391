// The display menu and the drag as shares of a 16 ms frame: opening the menu over the factory
// presets and 1,000 user presets in 50 folders, one hover step, and the drag's cache key.
#include "BenchSupport.h"

#include "../tests/EditorTestSupport.h"
#include "PresetFolders.h"

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    using A = EditorTestAccess;

    /** 1,000 Mewlark presets in 50 folders of the presets folder (removed at the end). */
    struct UserPresets
    {
        UserPresets()
        {
            const auto presets = installMewlarkFactoryPresets();
            for (int folder = 0; folder < 50; ++folder)
            {
                const auto sub = presets.getChildFile ("Bench " + juce::String (folder));
                sub.createDirectory();
                for (int i = 0; i < 20; ++i)
                    sub.getChildFile ("Preset " + juce::String (i) + ".mlark").replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS product=\"Mewlark\"/>\n");
            }
        }

        ~UserPresets()
        {
            for (int folder = 0; folder < 50; ++folder)
                getPresetsFolder().getChildFile ("Bench " + juce::String (folder)).deleteRecursively();
        }
    };
}

/** Opening the menu: the factory installer's check, the backup of the sound, the walk of the
    presets folder, the groups and ids and the menu itself (0), and also showing it and taking
    it down again (1, needs a display). */
static void DisplayMenuOpen (benchmark::State& state)
{
    const bool show = state.range (0) != 0;
    if (show && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("no display");
        return;
    }

    UserPresets presets;
    EditorFixture f (TestEdition::mewlark);
    auto& editor = f.e();
    if (show)
    {
        editor.setTopLeftPosition (10, 10);
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
    }

    bench::runAsFrameShare (state, [&]
    {
        if (show)
        {
            A::showDisplayMenu (editor);
            juce::PopupMenu::dismissAllActiveMenus();
            while (A::auditionActive (editor))
                if (! juce::dispatchNextMessageOnSystemQueue (true))
                    juce::Thread::yield();
        }
        else
        {
            const auto folder = installMewlarkFactoryPresets();
            A::beginAudition (editor);
            const auto menu = A::buildDisplayMenu (editor, planPresetMenu (folder, PresetEdition::mewlark));
            benchmark::DoNotOptimize (menu.getNumItems());
        }
    });
    state.counters["presets"] = (double) planPresetMenu (getPresetsFolder(), PresetEdition::mewlark).files.size();

    if (show)
        editor.removeFromDesktop();
    bench::forgetLastEdition();
}
BENCHMARK (DisplayMenuOpen)->ArgName ("show")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

/** One hover step in Mewlark: the pointer arriving on another preset stops the sound, puts the
    opening sound back, loads the preset, and writes the editor's keys back. */
static void DisplayMenuHoverStep (benchmark::State& state)
{
    EditorFixture f (TestEdition::mewlark);
    auto& editor = f.e();
    A::sparksEnabled (editor) = false;
    const auto presets = installMewlarkFactoryPresets();
    const juce::File files[] { presets.getChildFile ("Macrodose.mlark"), presets.getChildFile ("Space Cats.mlark") };
    A::beginAudition (editor);

    int next = 0;
    bench::runAsFrameShare (state, [&]
    {
        A::auditionPresetFile (editor, files[next]);
        next = 1 - next;
    });

    A::displayMenuResult (editor, 0);
    bench::forgetLastEdition();
}
BENCHMARK (DisplayMenuHoverStep)->Unit (benchmark::kMillisecond);

/** The drag's cache key, computed on every hover, press and drag of the drag button. */
static void DragCacheKey (benchmark::State& state)
{
    EditorFixture f (TestEdition::mewlark);
    bench::runAsFrameShare (state, [&] { benchmark::DoNotOptimize (A::dragKey (f.e())); });
    bench::forgetLastEdition();
}
BENCHMARK (DragCacheKey)->Unit (benchmark::kMicrosecond);
