// The editor's pages on a real editor: what each page of each edition shows, where the
// layout puts it at the three sizes, the game's icon colours, the scale, the MICROMOD source
// box, the page menu's results and the title pill.
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"
#include "QuibPalette.h"
#include "UiTestSupport.h"

namespace
{
    using A = EditorTestAccess;

    using Fixture = EditorFixture;

    // The first flag is set for Mewlark and Torvex, the second for Torvex alone. Torvex therefore
    // gives { true, true }, the rules the page menu test writes out by hand.
    PageRules rulesOf (TestEdition edition)
    {
        return { edition != TestEdition::quibolt, edition == TestEdition::torvex };
    }

    // Text for failure traces; no check depends on it.
    const char* nameOf (TestEdition edition)
    {
        return edition == TestEdition::quibolt ? "Quibolt" : edition == TestEdition::mewlark ? "Mewlark" : "Torvex";
    }
}

// Each edition is asked for every page index, including pages it lacks. The expected values come
// from the shared rule functions (resolvePage, getKnobsShown, getControlsShown), so what is tested
// is that the editor applies those rules to its real components. A change to a rule function moves
// the expectation with it.
TEST (EditorPageLayout, EveryPageShowsWhatItsRulesSay)
{
    for (auto edition : { TestEdition::quibolt, TestEdition::mewlark, TestEdition::torvex })
    {
        Fixture f (edition);
        auto& e = *f.editor;
        const auto rules = rulesOf (edition);

        for (int page = 0; page < EditorPage::count; ++page)
        {
            // The same editor walks through the pages in turn, so a control left visible from the
            // page before fails here.
            e.setPage (page);
            // A page the edition lacks resolves to another one. Everything below is compared with
            // the page that came up, not the page asked for.
            const int shownPage = resolvePage (page, rules);
            SCOPED_TRACE (juce::String (nameOf (edition)) + " asked for " + getPageTitle (page));
            ASSERT_EQ (e.getCurrentPage(), shownPage);
            EXPECT_EQ (A::pageLabel (e).getText(), getPageTitle (shownPage));

            // The result is a bit set indexed by knob number, and hidden knobs are checked as well
            // as visible ones.
            const auto knobs = getKnobsShown (shownPage, rules, 0.0f, 0);
            for (int k = 0; k < EditorKnobs::count; ++k)
                EXPECT_EQ (A::knob (e, k).isVisible(), knobs.test ((size_t) k)) << "knob " << k;

            const auto v = getControlsShown (shownPage, rules, true);
            EXPECT_EQ (A::previousPageButton (e).isVisible(), v.pageButtons);
            EXPECT_EQ (A::nextPageButton (e).isVisible(), v.pageButtons);
            EXPECT_EQ (A::navLeftButton (e).isVisible(), v.navButtons);
            EXPECT_EQ (A::navRightButton (e).isVisible(), v.navButtons);
            EXPECT_EQ (A::miniDisplay (e).isVisible(), v.miniDisplay);
            EXPECT_EQ (A::dualityButton (e).isVisible(), v.dualityButton);
            EXPECT_EQ (A::scoreButton (e).isVisible(), v.scoreButton);
            EXPECT_EQ (A::filterTypeBox (e).isVisible(), v.filterTypeBox);
            EXPECT_EQ (A::pingPongButton (e).isVisible(), v.delayButtons);
            EXPECT_EQ (A::delaySyncButton (e).isVisible(), v.delayButtons);
            EXPECT_EQ (A::micromodSourceBox (e).isVisible(), v.micromodSourceBox);
            // The title and its menu button belong to every page of every edition, so they are
            // expected outright instead of being looked up in the rules.
            EXPECT_TRUE (A::pageLabel (e).isVisible());
            EXPECT_TRUE (A::pageMenuButton (e).isVisible());
            EXPECT_EQ (A::miniDisplay (e).getTooltip(), getMiniDisplayTooltip (rules));

            // The game colours the page and corner icons by page; the MAIN/OUTPUT arrows keep the accent.
            const auto colour = getPageIconColour (shownPage, rules);
            EXPECT_EQ (A::panicButton (e).getIconColour(), colour);
            EXPECT_EQ (A::dragButton (e).getIconColour(), colour);
            EXPECT_EQ (A::previousPageButton (e).getIconColour(), colour);
            EXPECT_EQ (A::nextPageButton (e).getIconColour(), colour);
            EXPECT_EQ (A::navLeftButton (e).getIconColour(), QuibPalette::accentColour);
        }
    }
}

TEST (EditorPageLayout, StepPageWalksTheEditionsPages)
{
    // Starting on OUTPUT rather than the opening page makes a step that wrapped round to MAIN
    // visible as a change.
    Fixture base (TestEdition::quibolt);
    base.editor->setPage (EditorPage::output);
    base.editor->stepPage (1);
    EXPECT_EQ (base.editor->getCurrentPage(), EditorPage::output) << "the base edition has no page buttons";

    Fixture mewlark (TestEdition::mewlark);
    auto& e = *mewlark.editor;
    std::vector<int> visited;
    // Eight steps are one more than Mewlark's seven pages, so the walk goes through the wrap and
    // one page beyond it.
    for (int i = 0; i < 8; ++i)
    {
        e.stepPage (1);
        visited.push_back (e.getCurrentPage());
    }
    // Page 6 is not one of Mewlark's pages, so the step from 5 lands on 7; the next step wraps to
    // 0 and the last reaches 1 again.
    EXPECT_EQ (visited, (std::vector<int> { 1, 2, 3, 4, 5, 7, 0, 1 }));
    // Backwards from page 1: the first step reaches 0, the second wraps to the last page, OUTPUT.
    e.stepPage (-1);
    e.stepPage (-1);
    EXPECT_EQ (e.getCurrentPage(), EditorPage::output);
}

// The expected bounds are computed again from the window size with the same layout function, so
// this proves that the editor places its components where the layout says. Knobs hidden on the
// opening page are compared too, since they are laid out whether or not they show.
TEST (EditorPageLayout, ControlsSitWhereTheLayoutSaysAtTheThreeSizes)
{
    for (auto edition : { TestEdition::quibolt, TestEdition::mewlark })
        for (int percent : { 100, 150, 200 })
        {
            // A new editor for each size, opened at that scale, so these bounds come from opening
            // and not from a later change of scale.
            Fixture f (edition, percent);
            auto& e = *f.editor;
            const auto size = getEditorSize (percent);
            SCOPED_TRACE (juce::String (nameOf (edition)) + " at " + juce::String (percent));
            // Stops the test on a wrong size, because the layout below is computed from that size
            // and every later comparison would fail for the same reason.
            ASSERT_EQ (e.getWidth(), size.x);
            ASSERT_EQ (e.getHeight(), size.y);

            const bool mewlark = edition != TestEdition::quibolt;
            const auto layout = computeEditorLayout (size.x, size.y, mewlark, mewlark ? 1.0f : 0.0f);
            for (int k = 0; k < EditorKnobs::count; ++k)
                EXPECT_EQ (A::knob (e, k).getBounds(), layout.knobs[(size_t) k]) << "knob " << k;
            EXPECT_EQ (A::logo (e).getBounds(), layout.logo);
            EXPECT_EQ (A::orb (e).getBounds(), layout.orb);
            EXPECT_EQ (A::miniDisplay (e).getBounds(), layout.miniDisplay);
            EXPECT_EQ (A::pageLabel (e).getBounds(), layout.pageLabel);
            EXPECT_EQ (A::pageMenuButton (e).getBounds(), layout.pageMenuButton);
            EXPECT_EQ (A::panicButton (e).getBounds(), layout.panicButton);
            EXPECT_EQ (A::dragButton (e).getBounds(), layout.dragButton);
            EXPECT_EQ (A::previousPageButton (e).getBounds(), layout.previousPageButton);
            EXPECT_EQ (A::navRightButton (e).getBounds(), layout.navRightButton);
            EXPECT_EQ (A::scoreButton (e).getBounds(), layout.scoreButton);
            EXPECT_EQ (A::filterTypeBox (e).getBounds(), layout.filterTypeBox);
            EXPECT_EQ (A::pingPongButton (e).getBounds(), layout.pingPongButton);
            // The casts give the braced list one element type, without which the loop's range
            // could not be deduced. Each overlay must cover the whole editor.
            for (juce::Component* overlay : { (juce::Component*) &A::sparkOverlay (e), (juce::Component*) &A::torvexOverlay (e),
                                              (juce::Component*) &A::aboutOverlay (e) })
                EXPECT_EQ (overlay->getBounds(), e.getLocalBounds());
        }
}

TEST (EditorPageLayout, DelayPageShowsTheSetsOfTheStereoMix)
{
    // At mix 0 only the compact set (knobs 12 to 15) shows, at 1 only the stereo set (16 to 23);
    // in between, as at 0.5, both are visible.
    const struct { float mix; bool compact, stereo; } cases[] { { 0.0f, true, false }, { 0.5f, true, true }, { 1.0f, false, true } };
    for (const auto& c : cases)
    {
        Fixture f (TestEdition::mewlark);
        // The mix is written straight into the editor before the page is opened, so that setPage
        // chooses the knobs from it.
        A::delayStereoMix (*f.editor) = c.mix;
        f.editor->setPage (EditorPage::delay);
        for (int k = 12; k <= 15; ++k)
            EXPECT_EQ (A::knob (*f.editor, k).isVisible(), c.compact) << "mix " << c.mix << " knob " << k;
        for (int k = 16; k <= 23; ++k)
            EXPECT_EQ (A::knob (*f.editor, k).isVisible(), c.stereo) << "mix " << c.mix << " knob " << k;

        // Leaving the page must hide both sets whatever the mix, including the halfway case where
        // both were showing.
        f.editor->setPage (EditorPage::reverb);
        for (int k = 12; k <= 23; ++k)
            EXPECT_FALSE (A::knob (*f.editor, k).isVisible()) << "mix " << c.mix << " knob " << k;
    }
}

TEST (EditorPageLayout, UiScaleIsStoredAndKeepsThePosition)
{
    Fixture f (TestEdition::quibolt);
    auto& e = *f.editor;
    // Away from the origin, so a change of scale that also moved the editor would show in the
    // bounds.
    e.setTopLeftPosition (40, 30);

    // 125 is not an offered scale and falls back to 100, in the stored value as well as the size.
    // It follows 200, so keeping the previous scale would fail. The width at 150 is 705 x 1.5 =
    // 1057.5, rounded up to 1058.
    const struct { int percent, stored, w, h; } cases[] { { 150, 150, 1058, 531 }, { 200, 200, 1410, 708 }, { 125, 100, 705, 354 }, { 100, 100, 705, 354 } };
    for (const auto& c : cases)
    {
        e.setUiScale (c.percent);
        EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (40, 30, c.w, c.h)) << c.percent;
        // The scale must reach the processor's state as well as the editor's own copy, and both
        // must hold the corrected value: 100 after asking for 125.
        EXPECT_EQ ((int) stateOf (*f.processor).getProperty (StateKeys::uiScalePercent), c.stored);
        EXPECT_EQ (A::uiScalePercent (e), c.stored);
        EXPECT_EQ (A::knob (e, 0).getBounds(), computeEditorLayout (c.w, c.h, false, 0.0f).knobs[0]);
    }
}

TEST (EditorPageLayout, TheStandaloneWindowStaysInTheWorkAreaWhenItGrows)
{
    auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        GTEST_SKIP() << "no display";
    const auto area = display->userArea;
    const UiTest::DisplayLock lock;

    // The standalone program's window moves into the work area; a host's window is the host's.
    for (const auto type : { juce::AudioProcessor::wrapperType_Standalone, juce::AudioProcessor::wrapperType_VST3 })
    {
        const bool standalone = type == juce::AudioProcessor::wrapperType_Standalone;
        SCOPED_TRACE (standalone ? "standalone" : "plug-in");
        getModeSettingFile().deleteFile();
        // JUCE reads this type while a processor is being constructed, so it has to be set before
        // the next line. It is put back straight afterwards so that processors made later do not
        // inherit it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        QuiboltAudioProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        QuiboltAudioProcessorEditor editor (processor);

        // A window that holds the editor and takes its size, near the work area's far corner.
        juce::DocumentWindow window ("Quibolt", juce::Colours::black, 0, false);
        // The window takes its size from the editor and follows it when it grows, but does not own
        // it: the editor is a local variable and must not be deleted by the window.
        window.setContentNonOwned (&editor, true);
        // With 20 pixels to spare on the right and below, growing from here overruns the work area
        // unless the window is moved.
        const juce::Point<int> corner (area.getRight() - window.getWidth() - 20, area.getBottom() - window.getHeight() - 20);
        window.setTopLeftPosition (corner);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        ASSERT_TRUE (area.contains (window.getScreenBounds()));

        // The largest size comes first, straight from the corner. In the plug-in case the position
        // must stay at the corner even when the window then reaches past the work area.
        for (int percent : { 200, 150, 100 })
        {
            editor.setUiScale (percent);
            EXPECT_EQ (juce::Point<int> (editor.getWidth(), editor.getHeight()), getEditorSize (percent)) << percent;
            if (standalone)
                EXPECT_TRUE (area.contains (window.getScreenBounds())) << percent << ": " << window.getScreenBounds().toString();
            else
                EXPECT_EQ (window.getPosition(), corner) << percent;
        }
        window.clearContentComponent();
    }

    // The rule itself: moved, never resized; a window larger than the area sits at its corner.
    const juce::Rectangle<int> work (0, 0, 1600, 960);
    // The right edge would be 700 + 1410 = 2110, beyond 1600, so x becomes 1600 - 1410 = 190;
    // likewise y becomes 960 - 734 = 226.
    EXPECT_EQ (keepWindowInArea ({ 700, 500, 1410, 734 }, work), juce::Rectangle<int> (190, 226, 1410, 734));
    EXPECT_EQ (keepWindowInArea ({ 100, 100, 705, 380 }, work), juce::Rectangle<int> (100, 100, 705, 380));
    EXPECT_EQ (keepWindowInArea ({ -50, -20, 705, 380 }, work), juce::Rectangle<int> (0, 0, 705, 380));
    EXPECT_EQ (keepWindowInArea ({ 300, 200, 1800, 1000 }, work), juce::Rectangle<int> (0, 0, 1800, 1000));
}

TEST (EditorPageLayout, MicromodSourceBoxChoosesTheFourKnobs)
{
    Fixture f (TestEdition::mewlark);
    auto& e = *f.editor;
    auto& box = A::micromodSourceBox (e);
    // Looks through the knobs of all sources, so a set left visible from another source appears in
    // the result too.
    const auto visibleKnobs = [&e]
    {
        std::vector<int> v;
        for (int k = EditorKnobs::firstMicromod; k <= EditorKnobs::lastMicromod; ++k)
            if (A::knob (e, k).isVisible())
                v.push_back (k);
        return v;
    };

    e.setPage (EditorPage::micromod);
    // Each source has four consecutive knobs starting at 36 + 4 x source: source 0 has 36 to 39,
    // source 4 has 52 to 55 and source 5 has 56 to 59.
    EXPECT_EQ (visibleKnobs(), (std::vector<int> { 36, 37, 38, 39 }));

    // Item ids are the source plus one, because a combo box keeps id 0 for "nothing selected". The
    // synchronous notification runs the editor's handler inside this call, so the checks need no
    // message loop.
    box.setSelectedId (5, juce::sendNotificationSync); // ENV
    EXPECT_EQ (A::micromodSource (e), 4);
    EXPECT_EQ (visibleKnobs(), (std::vector<int> { 52, 53, 54, 55 }));

    // Chosen elsewhere, only the source changes; MICROMOD then opens on it.
    e.setPage (EditorPage::main);
    box.setSelectedId (6, juce::sendNotificationSync); // STEP
    EXPECT_EQ (A::micromodSource (e), 5);
    EXPECT_TRUE (visibleKnobs().empty());
    e.setPage (EditorPage::micromod);
    EXPECT_EQ (visibleKnobs(), (std::vector<int> { 56, 57, 58, 59 }));

    // No item selected is LFO 1.
    box.setSelectedId (0, juce::sendNotificationSync);
    // Id 0 minus one would be -1, so the empty selection has to be turned into source 0
    // explicitly.
    EXPECT_EQ (A::micromodSource (e), 0);
    EXPECT_EQ (visibleKnobs(), (std::vector<int> { 36, 37, 38, 39 }));

    // A new editor opens on LFO 1 again.
    box.setSelectedId (5, juce::sendNotificationSync);
    // The old editor goes while its box stands on ENV and the processor lives on. If the choice
    // were kept with the processor, the new editor would open on source 4.
    f.editor.reset();
    QuiboltAudioProcessorEditor reopened (*f.processor);
    EXPECT_EQ (A::micromodSource (reopened), 0);
    EXPECT_EQ (A::micromodSourceBox (reopened).getSelectedId(), 1);
}

TEST (EditorPageMenu, ResultsChooseAPageOrNothing)
{
    Fixture f (TestEdition::torvex);
    auto& e = *f.editor;
    const auto pages = getNavigationPages ({ true, true });
    e.setPage (EditorPage::filter);

    // Results count from 1 in the order of the edition's pages, and 0 is what a dismissed menu
    // returns. Torvex has eight pages, so 8 is the last and 9 is out of range. The cases share one
    // editor and their order matters: the three that change nothing run first, while FILTER is
    // still the current page.
    const struct { int result, page; } cases[] { { 0, EditorPage::filter }, { 9, EditorPage::filter }, { -1, EditorPage::filter },
                                                 { 7, EditorPage::sparks }, { 8, EditorPage::output }, { 1, EditorPage::main } };
    for (const auto& c : cases)
    {
        A::pageMenuResult (e, pages, c.result);
        EXPECT_EQ (e.getCurrentPage(), c.page) << "result " << c.result;
    }
    A::pageMenuResultAfterClose (pages, 2); // no editor: nothing to do, nothing touched
}

TEST (EditorPageMenu, ClosingTheEditorWithTheMenuOpenEndsTheMenuQuietly)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    const UiTest::DisplayLock display;
    for (auto edition : { TestEdition::quibolt, TestEdition::mewlark })
    {
        Fixture f (edition);
        f.editor->setTopLeftPosition (10, 10);
        f.editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        f.editor->setVisible (true);

        // A menu stays open only while the program has the focus, as it has when a user clicks.
        EditorTest::pumpUntil (*f.editor, [] { return false; }, 50);
        f.editor->toFront (true);
        // Focus arrives asynchronously, so the menu is opened only once the system confirms it;
        // otherwise it could close again by itself.
        ASSERT_TRUE (EditorTest::pumpUntil (*f.editor, [] { return juce::Process::isForegroundProcess(); }, 2000)) << "no focus";
        f.editor->showPageNavigationMenu();
        // A condition that is never true makes this a fixed wait, during which the menu's messages
        // are handled.
        EditorTest::pumpUntil (*f.editor, [] { return false; }, 150);
        // An open menu counts as a modal component. Without this check the ones after the editor's
        // deletion would pass even if no menu had ever opened.
        ASSERT_GT (juce::Component::getNumCurrentlyModalComponents(), 0) << "the menu did not open";

        // The editor goes while its menu is open: the menu closes with it, and its late
        // completion, holding only a safe pointer, finds nothing to do.
        f.editor.reset();
        // The editor no longer exists, so this is the pump that takes no editor. The wait gives
        // the menu's late completion time to run.
        UiTest::pumpUntil ([] { return false; }, 300);
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0) << "a menu outlived its editor";
        // Returns true if there was still a menu to dismiss, so false confirms that none was left.
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "a menu outlived its editor";
        UiTest::pumpUntil ([] { return false; }, 50);
    }
}

TEST (EditorPaintPill, PillSitsBehindTheTitleAtBothSizes)
{
    for (auto edition : { TestEdition::quibolt, TestEdition::mewlark })
        for (int percent : { 100, 200 })
        {
            Fixture f (edition, percent);
            auto& e = *f.editor;
            const bool mewlark = edition != TestEdition::quibolt;
            const auto pill = A::titlePill (e);
            SCOPED_TRACE (juce::String (nameOf (edition)) + " at " + juce::String (percent));
            // The pill is measured for the text MAIN, the page a new editor opens on.
            EXPECT_EQ (pill, getTitlePillBounds ("MAIN", mewlark, A::pageLabel (e).getBounds()));

            // Just inside the pill's left end the backdrop is darkened by the pill's black.
            for (juce::Component* c : { (juce::Component*) &A::pageMenuButton (e), (juce::Component*) &A::pageLabel (e) })
                c->setVisible (false);
            // With the title hidden the pill is not painted, which gives the bare backdrop. Only
            // the title is brought back for the second picture; the menu button stays hidden so
            // that it cannot alter the sampled pixels.
            const auto without = UiTest::paintToImage (e);
            A::pageLabel (e).setVisible (true);
            const auto with = UiTest::paintToImage (e);

            // Sampled at mid-height, where a rounded end reaches furthest out, and close enough to
            // the edge to stay clear of the title's letters.
            const int x = juce::roundToInt (pill.getX() + 1.5f), y = juce::roundToInt (pill.getCentreY());
            // The expected pixel is the backdrop under black of this opacity: a channel of 100
            // becomes about 42 at 0.58 and 34 at 0.66, give or take 3.
            const float alpha = mewlark ? 0.66f : 0.58f;
            EXPECT_TRUE (UiTest::pixelNear (with, x, y, without.getPixelAt (x, y).overlaidWith (juce::Colours::black.withAlpha (alpha)), 3));
            // Three pixels left of the pill the two pictures must agree almost exactly, which
            // shows that the darkening ends with the pill.
            const int outside = juce::roundToInt (pill.getX() - 3.0f);
            EXPECT_TRUE (UiTest::pixelNear (with, outside, y, without.getPixelAt (outside, y), 1));
        }
}

TEST (EditorPaintGame, GlitchFrameDrawsOverTheBackdropAtBothSizes)
{
    for (int percent : { 100, 200 })
    {
        Fixture f (TestEdition::torvex, percent);
        auto& e = *f.editor;
        // Painted before the glitch is set, as the reference for the comparison below.
        const auto calm = UiTest::paintToImage (e);
        A::setGlitch (e, 0.62f, 17.0f, 0.8f, 7, 3, 2, true);
        A::altBackgroundMix (e) = 0.5f;
        const auto glitched = UiTest::paintToImage (e);
        UiTest::writeToGallery (glitched, "editor-torvex-glitch-" + juce::String (percent));

        // The first bar: row (37 x 7) mod H, (7 + 0) mod 7 + 2 = 2 rows, across the window
        // (at x 3 only the frames lie above it).
        const int y = (37 * 7) % e.getHeight();
        // 37 x 7 = 259 is less than both window heights, 354 and 708, so the remainder changes
        // nothing and row 259 is sampled at both sizes. The pixel must differ from the calm
        // picture by more than the tolerance of 6.
        EXPECT_FALSE (UiTest::near (calm.getPixelAt (3, y), glitched.getPixelAt (3, y), 6)) << percent;
    }
}
