// The editor's construction: the saved editor settings per edition, what it writes back, its
// size and timer, the knobs it builds and the controls' texts.
#include "BinaryData.h"
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"
#include "Patches.h"
#include "QuibPalette.h"
#include "UiTestSupport.h"

namespace
{
    using A = EditorTestAccess;

    // One property put into the processor's state before the editor is built. The key is a bare
    // pointer, so it must point at text that outlives the row, as the StateKeys constants do.
    struct StoredKey
    {
        const char* key;
        juce::var value;
    };
}

// Each row gets a fresh processor, its edition and its stored keys, and only then an editor, since
// it is the editor's construction that reads the keys and writes them back.
TEST (EditorConstruction, SettingsFromTheStateByEdition)
{
    // The processor lives only inside the lambda. What remains is the text of a real patch, which
    // the row with the return keys stores and which must parse back into a valid one.
    const auto patchText = [] { QuiboltAudioProcessor p; return patchToXmlText (p.captureCurrentPatch()); }();

    struct Case
    {
        const char* what;
        TestEdition edition;
        std::vector<StoredKey> stored;
        // The size is the 705 x 354 base times the accepted percentage, rounded: 705 * 1.5 =
        // 1057.5 gives 1058, and 354 * 1.5 = 531. The written scale is what the state holds
        // afterwards, which differs from the stored one when that was refused.
        int width, height, interval, scaleWritten;
        bool torvexActive;
        int score, events, returnPage;
        bool returnPatchValid;
    };
    // The rows cover accepted, refused and clamped input. A scale of 175 falls back to 100 instead
    // of going to the nearest size. Scores are held between 0 and 99999999 and event counts do not
    // go below 0. A return page of 9 becomes 7 and one of -4 becomes 0. In the base edition the
    // stored game flag and return page are both disregarded, so the game stays off and the page
    // reads 0.
    const Case cases[] {
        { "base, nothing stored", TestEdition::quibolt, {}, 705, 354, 100, 100, false, 0, 0, 0, false },
        { "base at 150 %", TestEdition::quibolt, { { StateKeys::uiScalePercent, 150 } }, 1058, 531, 100, 150, false, 0, 0, 0, false },
        { "base at 200 %", TestEdition::quibolt, { { StateKeys::uiScalePercent, 200 } }, 1410, 708, 100, 200, false, 0, 0, 0, false },
        { "a scale of 175 %", TestEdition::quibolt, { { StateKeys::uiScalePercent, 175 } }, 705, 354, 100, 100, false, 0, 0, 0, false },
        { "base with the game stored on", TestEdition::quibolt, { { StateKeys::torvexMode, true }, { StateKeys::torvexReturnPage, 3 } },
          705, 354, 100, 100, false, 0, 0, 0, false },
        { "Mewlark", TestEdition::mewlark, {}, 705, 354, 16, 100, false, 0, 0, 0, false },
        { "score and event count clamped", TestEdition::mewlark,
          { { StateKeys::torvexCurrentScore, 123456789 }, { StateKeys::torvexHighScoreEventCount, -3 } },
          705, 354, 16, 100, false, 99999999, 0, 0, false },
        { "negative score", TestEdition::mewlark, { { StateKeys::torvexCurrentScore, -5 }, { StateKeys::torvexHighScoreEventCount, 4 } },
          705, 354, 16, 100, false, 0, 4, 0, false },
        { "the game with its return keys", TestEdition::torvex,
          { { StateKeys::torvexReturnPage, 9 }, { StateKeys::torvexReturnPatchXml, patchText }, { StateKeys::uiScalePercent, 150 } },
          1058, 531, 16, 150, true, 0, 0, 7, true },
        { "the game with a hostile return patch", TestEdition::torvex,
          { { StateKeys::torvexReturnPage, -4 },
            { StateKeys::torvexReturnPatchXml, "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><PARAMETERS>&e;</PARAMETERS>" } },
          705, 354, 16, 100, true, 0, 0, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Starts the case without a mode setting file, so that an edition remembered from an
        // earlier case or run cannot decide this one.
        getModeSettingFile().deleteFile();
        QuiboltAudioProcessor processor;
        enterEdition (processor, c.edition);
        // The keys go in after the edition is entered and before the editor exists. Set any later,
        // they would miss the constructor that has to read them.
        for (const auto& s : c.stored)
            stateOf (processor).setProperty (s.key, s.value, nullptr);

        // Declared after the processor it refers to, so it is destroyed first when the case ends.
        QuiboltAudioProcessorEditor editor (processor);
        auto& state = stateOf (processor);

        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        EXPECT_EQ (A::timerInterval (editor), c.interval);
        EXPECT_EQ (editor.getCurrentPage(), EditorPage::main);
        EXPECT_TRUE (editor.isOpaque());
        // Shows that a refused scale is also replaced in the state: the row that stored 175 reads
        // 100 here.
        EXPECT_EQ ((int) state.getProperty (StateKeys::uiScalePercent), c.scaleWritten);

        EXPECT_EQ (A::torvexActive (editor), c.torvexActive);
        // The base row that stored true must read false here, so the constructor corrects the
        // state as well as its own flag.
        EXPECT_EQ ((bool) state.getProperty (StateKeys::torvexMode), c.torvexActive);
        EXPECT_EQ (A::torvexScore (editor), c.score);
        // The displayed score is a value of its own. It starts at the restored score, so opening
        // an editor does not count up from zero.
        EXPECT_EQ (A::displayedScore (editor), c.score);
        EXPECT_EQ ((int) state.getProperty (StateKeys::torvexCurrentScore), c.score);
        EXPECT_EQ (A::highScoreEventCount (editor), c.events);
        EXPECT_EQ ((int) state.getProperty (StateKeys::torvexHighScoreEventCount), c.events);
        EXPECT_EQ (A::torvexReturnPageValue (editor), c.returnPage);
        // Text that yields no patch leaves the return patch invalid, while the game itself still
        // opens and the other keys are still read.
        EXPECT_EQ (A::torvexReturnPatch (editor).isValid(), c.returnPatchValid);

        // Settings with defaults are written back.
        for (const char* key : { StateKeys::sparksOn, StateKeys::torvexVoiceoversOn, StateKeys::torvexScoreboardOn,
                                 StateKeys::torvexPlayerName, StateKeys::torvexAltBackgroundLatched })
            EXPECT_TRUE (state.hasProperty (key)) << key;

        // The game's controls only in the game.
        const bool mewlark = c.edition != TestEdition::quibolt;
        EXPECT_EQ (A::scoreButton (editor).isVisible(), c.torvexActive);
        // The local flag is true for Mewlark and for the game, because it only asks whether the
        // edition is not Quibolt. The previous-page button and the left navigation button
        // therefore swap places between Quibolt and the other two.
        EXPECT_EQ (A::previousPageButton (editor).isVisible(), mewlark);
        EXPECT_EQ (A::navLeftButton (editor).isVisible(), ! mewlark);
        // The mix and the crossfade target start at their end values, so a new editor appears in
        // its edition without animating into it.
        EXPECT_FLOAT_EQ (A::orbPositionMix (editor), mewlark ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ (A::editionCrossfadeTarget (editor), mewlark ? 1.0f : 0.0f);
    }
}

TEST (EditorConstruction, ReturnPatchAndSettingsComeBackAsStored)
{
    QuiboltAudioProcessor processor;
    enterEdition (processor, TestEdition::torvex);
    // Gives the patch a known value before it is captured, so the comparison below covers a
    // parameter that was set on purpose.
    setParameter (processor, "dropTime", 7.5f);
    const auto patch = processor.captureCurrentPatch();
    auto& state = stateOf (processor);
    // The patch travels as XML text, so the later equivalence check covers writing, storing and
    // parsing it again.
    state.setProperty (StateKeys::torvexReturnPatchXml, patchToXmlText (patch), nullptr);
    state.setProperty (StateKeys::torvexReturnSparksOn, false, nullptr);
    state.setProperty (StateKeys::torvexPlayerName, "Mira", nullptr);
    // Sparks and the scoreboard are on by default, so storing false shows that the constructor
    // read the keys and did not merely apply its defaults.
    state.setProperty (StateKeys::sparksOn, false, nullptr);
    state.setProperty (StateKeys::torvexScoreboardOn, false, nullptr);

    QuiboltAudioProcessorEditor editor (processor);
    EXPECT_TRUE (A::torvexReturnPatch (editor).isEquivalentTo (patch));
    EXPECT_FALSE (A::torvexReturnSparksValue (editor));
    EXPECT_EQ (A::playerName (editor), juce::String ("Mira"));
    EXPECT_FALSE (A::sparksEnabled (editor));
    EXPECT_FALSE (A::scoreboardEnabled (editor));
    EXPECT_FALSE (A::scoreButton (editor).isVisible()) << "the scoreboard is off";
}

TEST (EditorConstruction, KnobsFollowTheTableAndControlsTheirTexts)
{
    QuiboltAudioProcessor processor;
    QuiboltAudioProcessorEditor editor (processor);

    // The knob's index is its row in the table. Other tests address knobs by these numbers, so
    // reordering the table changes which control they reach.
    for (int k = 0; k < EditorKnobs::count; ++k)
    {
        const auto& row = EditorKnobs::table()[(size_t) k];
        auto& knob = A::knob (editor, k);
        EXPECT_EQ (knob.mainParameterId, juce::String (row.mainId)) << k;
        EXPECT_EQ (knob.altParameterId, juce::String (row.altId)) << k;
        EXPECT_EQ (knob.altFlagParameterId, juce::String (row.flagId)) << k;
        // The knobs must be direct children of the editor: the stacking checks below compare child
        // indices, and JUCE returns -1 for a component that is not a direct child.
        EXPECT_EQ (knob.getParentComponent(), &editor);
    }

    EXPECT_EQ (A::filterTypeBox (editor).getNumItems(), 8);
    EXPECT_EQ (A::filterTypeBox (editor).getItemText (0), juce::String ("LP12"));
    EXPECT_TRUE (A::hasFilterTypeAttachment (editor));
    EXPECT_EQ (A::micromodSourceBox (editor).getNumItems(), 6);
    // Combo box ids and indices differ: the selected id 1 is compared as an id, while getItemText
    // takes an index from 0, so index 4 is the fifth entry.
    EXPECT_EQ (A::micromodSourceBox (editor).getSelectedId(), 1);
    EXPECT_EQ (A::micromodSourceBox (editor).getItemText (4), juce::String ("ENV"));
    EXPECT_EQ (A::pingPongButton (editor).getButtonText(), juce::String ("PING PONG"));
    EXPECT_EQ (A::delaySyncButton (editor).getButtonText(), juce::String ("FREE"));
    // Eight digits padded with zeros, the same width as the largest score the editor accepts,
    // 99999999.
    EXPECT_EQ (A::scoreButton (editor).getButtonText(), juce::String ("00000000"));
    EXPECT_EQ (A::logo (editor).getTooltip(), juce::String ("Click for navigation."));
    EXPECT_EQ (A::pageMenuButton (editor).getTooltip(), juce::String ("Click for Navigation Menu."));
    EXPECT_FALSE (A::aboutOverlay (editor).isVisible());
    EXPECT_FALSE (A::torvexOverlay (editor).isVisible());
    // Both start as true, so the checks pass only if the label really reports false for itself and
    // for its children.
    bool clicks = true, childClicks = true;
    A::pageLabel (editor).getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    // The overlays lie above the controls; once shown, the About overlay above everything.
    EXPECT_GT (editor.getIndexOfChildComponent (&A::sparkOverlay (editor)), editor.getIndexOfChildComponent (&A::knob (editor, 0)));
    // A higher child index means nearer to the front, so greater here means drawn on top and
    // reached first by the mouse.
    EXPECT_GT (editor.getIndexOfChildComponent (&A::torvexOverlay (editor)), editor.getIndexOfChildComponent (&A::orb (editor)));
    // Showing the overlay also brings it forward, which is why the order is checked after this
    // call and the hidden state before it.
    editor.showAboutOverlay();
    EXPECT_TRUE (A::aboutOverlay (editor).isVisible());
    // Only the tooltip window, always on top, lies above it.
    for (int i = editor.getIndexOfChildComponent (&A::aboutOverlay (editor)) + 1; i < editor.getNumChildComponents(); ++i)
        EXPECT_EQ (editor.getChildComponent (i), &A::tooltipWindow (editor));

    // Menu colours.
    const auto accent = QuibPalette::accentColour;
    EXPECT_EQ (A::menuLookAndFeel (editor).findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xff79e8ff));
    EXPECT_EQ (A::menuLookAndFeel (editor).findColour (juce::PopupMenu::backgroundColourId), juce::Colours::black.withAlpha (0.78f));
    EXPECT_EQ (A::compactMenuLookAndFeel (editor).findColour (juce::PopupMenu::textColourId), accent.withAlpha (0.97f));
    EXPECT_FLOAT_EQ (A::menuLookAndFeel (editor).getFontHeight(), 14.0f);
    EXPECT_FLOAT_EQ (A::compactMenuLookAndFeel (editor).getFontHeight(), 12.0f);
}

TEST (EditorConstruction, IconsAreRecolouredToTheAccentAndBrokenDataGivesNone)
{
    // The first element spells out the pair type because the list's element type is deduced from
    // it; the bare braces after it have none of their own.
    for (auto [data, size] : { std::pair<const char*, int> { BinaryData::Paw_svg, BinaryData::Paw_svgSize },
                               { BinaryData::NoDrop_svg, BinaryData::NoDrop_svgSize },
                               { BinaryData::NavLeft_svg, BinaryData::NavLeft_svgSize } })
    {
        auto icon = createIconDrawable (data, (size_t) size);
        // An assertion that stops the test, because the lines below dereference the icon.
        ASSERT_NE (icon, nullptr);
        // Nothing of the drawing colours is left: recolouring them again changes nothing.
        EXPECT_FALSE (icon->replaceColour (juce::Colour (0xff000000), juce::Colours::red));
        EXPECT_FALSE (icon->replaceColour (juce::Colour (0xff292d32), juce::Colours::red));
        // Must stay last: replaceColour changes the drawable and returns true only if it found the
        // colour. This proves the accent is present, and afterwards it has become red.
        EXPECT_TRUE (icon->replaceColour (QuibPalette::accentColour, juce::Colours::red));
    }

    // Cut off inside the path's attribute, so it is not well-formed XML. The size passed on leaves
    // out the terminating zero that sizeof counts.
    const char notSvg[] = "<svg><path d='M0 0 L";
    EXPECT_EQ (createIconDrawable (notSvg, sizeof (notSvg) - 1), nullptr);
    EXPECT_EQ (createIconDrawable ("", 0), nullptr);
}
