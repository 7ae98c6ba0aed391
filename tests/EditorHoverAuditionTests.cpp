// The hover audition on the real display menu: presets under the pointer play, and whatever
// ends the menu (a dismissal, a click, the editor closing) leaves the sound, page, game keys
// and editor keys of the moment it opened, under a chosen preset when one was clicked.
#include "EditorGameTestSupport.h"
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"
#include "MenuTestSupport.h"
#include "ParameterTestSupport.h"
#include "PresetFolders.h"
#include "QuibPalette.h"

#include <optional>
#include <vector>
#include <typeinfo>

namespace
{
    using A = EditorTestAccess;

    // Any number that is neither torvex nor mewlark becomes Quibolt. workingSlot falls back the
    // same way, so the two agree on an odd value.
    TestEdition testEditionOf (int edition)
    {
        return edition == PresetEdition::torvex ? TestEdition::torvex
             : edition == PresetEdition::mewlark ? TestEdition::mewlark : TestEdition::quibolt;
    }

    /** The keys a hover may not leave changed: the game's and the editor's own. */
    constexpr const char* keptKeys[] = {
        StateKeys::torvexCurrentScore, StateKeys::torvexPlayerName, StateKeys::torvexHighScoreEventCount,
        StateKeys::torvexPendingNameToken, StateKeys::torvexPendingScore, StateKeys::sparksOn, StateKeys::torvexMode,
        StateKeys::mewlarkMode, StateKeys::uiScalePercent, StateKeys::torvexVoiceoversOn,
        StateKeys::torvexAltBackgroundLatched,
    };

    // Joins the kept keys into one line of text, so a single comparison covers them all and a
    // failure prints which one moved. A property that is absent reads "(none)", which keeps a
    // removed key distinct from one holding an empty value.
    juce::String keysOf (const juce::ValueTree& state)
    {
        juce::StringArray text;
        for (auto* key : keptKeys)
            text.add (juce::String (key) + "=" + (state.hasProperty (key) ? state.getProperty (key).toString() : "(none)"));
        return text.joinIntoString (", ");
    }

    /** The parameter values of a patch tree by ID. */
    std::map<juce::String, float> valuesOf (const juce::ValueTree& patch)
    {
        std::map<juce::String, float> values;
        for (const auto& child : patch)
            values[child.getProperty (StateKeys::paramId).toString()] = (float) child.getProperty (StateKeys::paramValue);
        return values;
    }

    float defaultOf (const char* id)
    {
        for (const auto& row : parameterDefinitions)
            if (juce::String (row.id) == id)
                return row.defaultValue;
        ADD_FAILURE() << id;
        return 0.0f;
    }

    QuiboltAudioProcessor::PatchSlot workingSlot (int edition)
    {
        return edition == PresetEdition::torvex ? QuiboltAudioProcessor::PatchSlot::torvex
             : edition == PresetEdition::mewlark ? QuiboltAudioProcessor::PatchSlot::mewlark
                                                 : QuiboltAudioProcessor::PatchSlot::base;
    }

    /** The popup windows on screen, oldest first. */
    std::vector<juce::Component*> menuWindows()
    {
        std::vector<juce::Component*> windows;
        auto& desktop = juce::Desktop::getInstance();
        // JUCE keeps its menu window class private, so the windows are recognised by a piece of
        // their run-time type name. Other desktop windows are passed over.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); juce::String (typeid (*c).name()).contains ("MenuWindow"))
                windows.push_back (c);
        return windows;
    }

    /** In the newest menu window: `down` presses of the down key, then the right key, which
        opens the highlighted item's sub-menu. */
    void openSubMenu (int down)
    {
        auto windows = menuWindows();
        ASSERT_FALSE (windows.empty());
        auto* window = windows.back();
        for (int i = 0; i < down; ++i)
            window->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        // Counted after the down presses, so the expected rise of one is down to the right key
        // alone. An item without a sub-menu would leave the count as it was.
        const auto before = windows.size();
        window->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
        EXPECT_EQ (menuWindows().size(), before + 1);
    }

    /** The opening of a test: an editor on screen in the edition, with its sound, page, game
        and editor keys set to values no preset has, and two presets of the edition in the
        presets folder (removed at the end). */
    struct HoverFixture
    {
        explicit HoverFixture (int editionToUse)
            : lock(), edition (editionToUse),
              f (testEditionOf (edition), 150),
              window (std::in_place, f.e()),
              presets (PresetEdition::installFactoryPresets (edition))
        {
            const auto extension = PresetEdition::getExtension (edition);
            // The game frame latches the alternate background from the spark amount at every
            // tick, the hovered presets' included, so every sound here has an amount above 1
            // and the latched background below stays as it is whenever the ticks come.
            a = MenuTest::writePreset (presets.getChildFile ("Hover Test A" + extension), edition,
                                       { { "endPitch", -12.0f }, { "attackTime", 0.5f }, { "torvexSparkAmount", 1.5f } }, 1111, "ANNA");
            b = MenuTest::writePreset (presets.getChildFile ("Hover Test B" + extension), edition,
                                       { { "endPitch", -24.0f }, { "releaseTime", 1.5f }, { "torvexSparkAmount", 1.5f } }, 2222, "BOB");
            broken = MenuTest::writePreset (presets.getChildFile ("Hover Test Broken" + extension), edition,
                                            { { "endPitch", -6.0f } }, 0, {}, "Somebody Else");

            // The sound, page and keys of the opening.
            setParameter (*f.processor, "endPitch", -30.0f);
            setParameter (*f.processor, "attackTime", 0.2f);
            setParameter (*f.processor, "torvexSparkAmount", 1.5f);
            f.processor->storeCurrentPatch();
            f.e().setPage (EditorPage::output);
            auto& state = stateOf (*f.processor);
            A::sparksEnabled (f.e()) = false;
            state.setProperty (StateKeys::sparksOn, false, nullptr);
            A::voiceoversEnabled (f.e()) = false;
            state.setProperty (StateKeys::torvexVoiceoversOn, false, nullptr);
            A::altBackgroundLatched (f.e()) = true;
            state.setProperty (StateKeys::torvexAltBackgroundLatched, true, nullptr);
            if (edition == PresetEdition::torvex)
            {
                A::torvexScore (f.e()) = 777;
                A::playerName (f.e()) = "ZED";
                A::highScoreEventCount (f.e()) = 3;
                state.setProperty (StateKeys::torvexCurrentScore, 777, nullptr);
                state.setProperty (StateKeys::torvexPlayerName, "ZED", nullptr);
                state.setProperty (StateKeys::torvexHighScoreEventCount, 3, nullptr);
                state.setProperty (StateKeys::torvexPendingNameToken, makePlayerToken ("OLD"), nullptr);
                state.setProperty (StateKeys::torvexPendingScore, 55, nullptr);
                // A chosen load of a game preset left them for a player still to be named.
                EditorGameTestAccess::takePendingUnlockKeys (f.e());
            }

            values = allParameterValues (*f.processor);
            slot = valuesOf (f.processor->getPatchSlot (workingSlot (edition)));
            keys = keysOf (state);
            ProcessorTestAccess::takeStopRequest (*f.processor);
            ProcessorTestAccess::takePreviewRequest (*f.processor);
        }

        ~HoverFixture()
        {
            juce::PopupMenu::dismissAllActiveMenus();
            f.drain();
            for (auto* file : { &a, &b, &broken })
                file->deleteFile();
        }

        // Looks through the editor's list of hover items rather than the open windows, so a preset
        // is found even while its sub-menu is closed. The text must match exactly; with no match
        // the test fails and the caller gets a null to check.
        QuibHoverMenuItem* item (const juce::String& text)
        {
            for (auto* hover : A::hoverItems (f.e()))
                if (hover->getText() == text)
                    return hover;
            ADD_FAILURE() << "no item " << text;
            return nullptr;
        }

        /** The pointer arriving on an item; then the stop and preview requests it made. */
        std::pair<bool, bool> hover (const juce::String& text)
        {
            if (auto* i = item (text))
                i->mouseEnter (UiTest::mouseEvent (*i, { 5.0f, 5.0f }));
            // Braces evaluate left to right, so first is the stop and second the preview. Both are
            // consumed, leaving the next call to start from nothing; (true, true) means a stop and
            // a new sound were both asked for.
            return { ProcessorTestAccess::takeStopRequest (*f.processor), ProcessorTestAccess::takePreviewRequest (*f.processor) };
        }

        void open()
        {
            A::showDisplayMenu (f.e());
            ASSERT_TRUE (f.pumpUntil ([] { return ! menuWindows().empty(); }));
        }

        // Compares against the constructor's snapshots and fixed values, for a menu that closed
        // with nothing chosen. It needs a living editor, so the closing test makes its own checks
        // instead.
        void expectOpeningState (const char* when)
        {
            SCOPED_TRACE (when);
            EXPECT_TRUE (sameParameterValues (values, allParameterValues (*f.processor)));
            EXPECT_TRUE (sameParameterValues (values, valuesOf (f.processor->getPatchSlot (workingSlot (edition)))));
            EXPECT_EQ (f.e().getCurrentPage(), EditorPage::output);
            EXPECT_EQ (keysOf (stateOf (*f.processor)), keys);
            EXPECT_EQ (A::torvexScore (f.e()), edition == PresetEdition::torvex ? 777 : 0);
            EXPECT_EQ (A::playerName (f.e()), juce::String (edition == PresetEdition::torvex ? "ZED" : ""));
            EXPECT_EQ (A::uiScalePercent (f.e()), 150);
            EXPECT_FALSE (A::voiceoversEnabled (f.e()));
            EXPECT_FALSE (A::auditionActive (f.e()));
        }

        UiTest::DisplayLock lock; // for the menus too, and while the window is away
        int edition;
        EditorFixture f;
        std::optional<UiTest::ScopedDesktopWindow> window;
        juce::File presets, a, b, broken;
        std::map<juce::String, float> values, slot;
        juce::String keys;
    };
}

TEST (HoverAudition, HoveringPlaysAndDismissingPutsEverythingBack)
{
    for (int edition : { PresetEdition::quibolt, PresetEdition::mewlark, PresetEdition::torvex })
    {
        SCOPED_TRACE ("edition " + juce::String (edition));
        HoverFixture h (edition);
        h.open();

        // A, B, A: each a stop and a preview, with the preset's sound on MAIN.
        int stops = 0, previews = 0;
        const struct { const char* item; float endPitch; } steps[] { { "Hover Test A", -12.0f }, { "Hover Test B", -24.0f },
                                                                    { "Hover Test A", -12.0f } };
        for (const auto& step : steps)
        {
            const auto [stopped, previewed] = h.hover (step.item);
            stops += stopped ? 1 : 0;
            previews += previewed ? 1 : 0;
            EXPECT_FLOAT_EQ (h.f.value ("endPitch"), step.endPitch) << step.item;
            EXPECT_FLOAT_EQ (h.f.value ("attackTime"), step.endPitch > -20.0f ? 0.5f : defaultOf ("attackTime"));
            EXPECT_EQ (h.f.e().getCurrentPage(), EditorPage::main);
            EXPECT_EQ ((int) stateOf (*h.f.processor).getProperty (StateKeys::uiScalePercent), 150) << "kept while hovering";
        }

        // The same item again does not start it again.
        EXPECT_EQ (h.hover ("Hover Test A"), std::make_pair (false, false));

        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (h.f.pumpUntil ([&] { return ! A::auditionActive (h.f.e()); }));
        stops += ProcessorTestAccess::takeStopRequest (*h.f.processor) ? 1 : 0;
        previews += ProcessorTestAccess::takePreviewRequest (*h.f.processor) ? 1 : 0;
        EXPECT_EQ (previews, 3);
        EXPECT_EQ (stops, 4);
        h.expectOpeningState ("after the dismissal");
    }
}

TEST (HoverAudition, AMenuOpenedBeforeTheLastOnesResultKeepsTheUsersSound)
{
    // The framework hands the press that closes a menu to the component beneath, and the
    // closed menu's result arrives later: a right click on the mini display while the menu
    // is open (or Escape and a right click at once) opens the next menu first. Either order
    // of the two ends on the sound the user made.
    for (const bool resultFirst : { true, false })
    {
        SCOPED_TRACE (resultFirst ? "the result first" : "the next opening first");
        HoverFixture h (PresetEdition::mewlark);
        // The menus stay open only while the program has the keyboard focus, as it has when a
        // user clicks; this test pumps the message loop with the second menu open.
        h.f.e().toFront (true);
        ASSERT_TRUE (h.f.pumpUntil ([] { return juce::Process::isForegroundProcess(); })) << "no focus";
        h.open();
        EXPECT_EQ (h.hover ("Hover Test A"), std::make_pair (true, true));

        juce::PopupMenu::dismissAllActiveMenus();
        if (resultFirst)
        {
            ASSERT_TRUE (h.f.pumpUntil ([&] { return ! A::auditionActive (h.f.e()); }));
        }

        auto& display = A::miniDisplay (h.f.e());
        display.mouseDown (UiTest::mouseEvent (display, { 20.0f, 10.0f }, UiTest::rightButton));
        EXPECT_TRUE (sameParameterValues (h.values, allParameterValues (*h.f.processor))) << "the opening's sound is back";
        EXPECT_TRUE (sameParameterValues (h.values, valuesOf (A::auditionBackupPatch (h.f.e())))) << "and backed up";

        // The first menu has gone and its result, if still on its way, has arrived.
        ASSERT_TRUE (h.f.pumpUntil ([]
        {
            const auto windows = menuWindows();
            return windows.size() == 1 && windows.front()->isVisible() && juce::Component::getNumCurrentlyModalComponents() == 1;
        }));
        h.f.drain (5);
        EXPECT_TRUE (A::auditionActive (h.f.e())) << "the second menu auditions";
        EXPECT_TRUE (sameParameterValues (h.values, allParameterValues (*h.f.processor)));

        EXPECT_EQ (h.hover ("Hover Test B"), std::make_pair (true, true));
        EXPECT_FLOAT_EQ (h.f.value ("endPitch"), -24.0f);
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (h.f.pumpUntil ([&] { return ! A::auditionActive (h.f.e()); }));
        h.expectOpeningState ("after the second menu");
    }
}

TEST (HoverAudition, AFailingPresetThenAClickOnAnother)
{
    for (int edition : { PresetEdition::quibolt, PresetEdition::mewlark, PresetEdition::torvex })
    {
        SCOPED_TRACE ("edition " + juce::String (edition));
        HoverFixture h (edition);
        h.open();

        // A preset that does not load: stopped, nothing played, the opening sound stays.
        EXPECT_EQ (h.hover ("Hover Test Broken"), std::make_pair (true, false));
        EXPECT_TRUE (sameParameterValues (h.values, allParameterValues (*h.f.processor)));
        EXPECT_TRUE (A::auditionedFile (h.f.e()).isEmpty());

        EXPECT_EQ (h.hover ("Hover Test A"), std::make_pair (true, true));

        // B clicked in its open sub-menu: Load, then User Presets.
        openSubMenu (3);
        openSubMenu (1);
        auto* b = h.item ("Hover Test B");
        ASSERT_NE (b, nullptr);
        ASSERT_NE (b->getParentComponent(), nullptr) << "the item's sub-menu is open";
        b->triggerMenuItem();
        ASSERT_TRUE (h.f.pumpUntil ([&] { return ! A::auditionActive (h.f.e()); }));

        EXPECT_FLOAT_EQ (h.f.value ("endPitch"), -24.0f);
        EXPECT_FLOAT_EQ (h.f.value ("releaseTime"), 1.5f);
        EXPECT_FLOAT_EQ (h.f.value ("attackTime"), defaultOf ("attackTime")) << "B over the opening sound, not over A";
        // The edition's working patch takes it; a game preset is taken at the game's next store.
        EXPECT_FLOAT_EQ (valuesOf (h.f.processor->getPatchSlot (workingSlot (edition)))["endPitch"],
                         edition == PresetEdition::torvex ? -30.0f : -24.0f);
        EXPECT_EQ (h.f.e().getCurrentPage(), EditorPage::main);
        EXPECT_TRUE (ProcessorTestAccess::takeStopRequest (*h.f.processor));
        EXPECT_EQ ((int) stateOf (*h.f.processor).getProperty (StateKeys::uiScalePercent), 150);
        EXPECT_FALSE ((bool) stateOf (*h.f.processor).getProperty (StateKeys::torvexVoiceoversOn));
        if (edition == PresetEdition::torvex)
        {
            EXPECT_EQ (A::torvexScore (h.f.e()), 2222) << "the chosen preset's score";
            EXPECT_EQ (stateOf (*h.f.processor).getProperty (StateKeys::torvexPendingNameToken).toString(), makePlayerToken ("BOB"));
        }
    }
}

TEST (HoverAudition, ClosingTheEditorWithTheMenuOpenPutsTheSoundBack)
{
    for (int edition : { PresetEdition::mewlark, PresetEdition::torvex })
    {
        SCOPED_TRACE ("edition " + juce::String (edition));
        HoverFixture h (edition);
        h.open();
        EXPECT_EQ (h.hover ("Hover Test B"), std::make_pair (true, true));

        auto& processor = *h.f.processor;
        h.window.reset();
        h.f.editor.reset();
        // Lets messages still queued by the menu arrive after the editor is gone, so one that
        // reached into it would show here rather than in a later test.
        MenuTest::drain();

        EXPECT_TRUE (menuWindows().empty()) << "the menu went with the editor";
        EXPECT_TRUE (ProcessorTestAccess::takeStopRequest (processor));
        EXPECT_TRUE (sameParameterValues (h.values, allParameterValues (processor)));
        EXPECT_TRUE (sameParameterValues (h.values, valuesOf (processor.getPatchSlot (workingSlot (edition)))));
        EXPECT_EQ (keysOf (stateOf (processor)), h.keys);
    }
}

TEST (HoverAudition, NamesThatDifferOnlyInCaseAreTwoPresetsWhereTheFileSystemTellsThem)
{
    MenuTest::ScratchFolder presets ("Presets");
    const auto upper = MenuTest::writePreset (presets.folder.getChildFile ("Kick.mlark"), PresetEdition::mewlark,
                                              { { "endPitch", -12.0f } }, 0, {});
    const auto lower = MenuTest::writePreset (presets.folder.getChildFile ("kick.mlark"), PresetEdition::mewlark,
                                              { { "endPitch", -6.0f } }, 0, {});
    EditorFixture f (TestEdition::mewlark);
    A::beginAudition (f.e());

    // Where the file system ignores case (Windows) the second write replaced the first, and
    // both names are the one preset already playing.
    struct Step { const juce::File& file; float endPitch; bool plays; };
    const std::vector<Step> steps = juce::File::areFileNamesCaseSensitive()
        ? std::vector<Step> { { upper, -12.0f, true }, { lower, -6.0f, true }, { lower, -6.0f, false }, { upper, -12.0f, true } }
        : std::vector<Step> { { upper, -6.0f, true }, { lower, -6.0f, false }, { upper, -6.0f, false } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.file.getFileName());
        ProcessorTestAccess::takePreviewRequest (*f.processor);
        A::auditionPresetFile (f.e(), step.file);
        EXPECT_FLOAT_EQ (f.value ("endPitch"), step.endPitch);
        EXPECT_EQ (ProcessorTestAccess::takePreviewRequest (*f.processor), step.plays);
    }
    A::displayMenuResult (f.e(), 0);
}

TEST (HoverMenuItem, IdealSizeAndLook)
{
    // The widths fit 8 per character plus 44, held between 150 and 310: 13 characters give 148 and
    // are raised to 150, 14 give 156, 33 give 308, 34 give 316 and are cut to 310.
    const struct { int characters; int width; } cases[] { { 1, 150 }, { 13, 150 }, { 14, 156 }, { 30, 284 }, { 33, 308 }, { 34, 310 }, { 80, 310 } };
    for (const auto& c : cases)
    {
        QuibHoverMenuItem item (juce::String::repeatedString ("x", c.characters), nullptr, false, {});
        int w = 0, h = 0;
        item.getIdealSize (w, h);
        EXPECT_EQ (w, c.width) << c.characters << " characters";
        EXPECT_EQ (h, 25);
    }

    // Highlighted: the accent wash inside its rounded rectangle; ticked: the check mark.
    int hovers = 0;
    QuibHoverMenuItem item ("Sparks On", [&] { ++hovers; }, true, "tip");
    item.setSize (200, 25);
    item.mouseEnter (UiTest::mouseEvent (item, { 3.0f, 3.0f }));
    EXPECT_EQ (hovers, 1);
    EXPECT_EQ (item.getTooltip(), juce::String ("tip"));

    const auto plain = UiTest::paintToImage (item);
    item.setHighlighted (true);
    const auto lit = UiTest::paintToImage (item);
    UiTest::writeToGallery (lit, "hover-menu-item-ticked-highlighted");
    // This point is near the right end of the 200 wide item, clear of the check mark and the short
    // text, so only the wash can colour it.
    EXPECT_TRUE (UiTest::pixelNear (lit, 190, 20, QuibPalette::accentColour.withAlpha ((juce::uint8) 46)));
    EXPECT_EQ (plain.getPixelAt (190, 20).getAlpha(), 0);

    // Searches the 12 columns from x 5 in the unlit image, where the wash cannot pass for a tick.
    // One pixel within 40 of the accent colour is enough, which allows for smoothed edges.
    bool checkMark = false;
    for (int y = 0; y < 25; ++y)
        for (int x = 5; x < 17; ++x)
            checkMark = checkMark || UiTest::near (plain.getPixelAt (x, y), QuibPalette::accentColour.withAlpha ((juce::uint8) 230), 40);
    EXPECT_TRUE (checkMark);

    // An empty hover does nothing.
    QuibHoverMenuItem quiet ("x", nullptr, false, {});
    quiet.mouseEnter (UiTest::mouseEvent (quiet, { 1.0f, 1.0f }));
}
