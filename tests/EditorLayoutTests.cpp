// The editor's page rules, knob table and rectangles, as free functions without a window.
#include "EditorLayout.h"
#include "ParameterLayoutTable.h"
#include "QuibPalette.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace
{
    // The fields are mewlark, then torvexActive. The game has both set, since it shows Mewlark's
    // pages plus SPARKS; base has neither and keeps MAIN and OUTPUT only.
    constexpr PageRules base { false, false }, mewlark { true, false }, game { true, true };

    const ParameterDefinition* findParameter (std::string_view id)
    {
        for (const auto& p : parameterDefinitions)
            if (id == p.id)
                return &p;
        return nullptr;
    }

    // A set of knob numbers rather than the bits, so a failure prints which knobs were shown.
    std::set<int> shownSet (const std::bitset<EditorKnobs::count>& bits)
    {
        std::set<int> s;
        for (int k = 0; k < EditorKnobs::count; ++k)
            if (bits.test ((size_t) k))
                s.insert (k);
        return s;
    }

    std::set<int> range (int first, int last)
    {
        std::set<int> s;
        for (int k = first; k <= last; ++k)
            s.insert (k);
        return s;
    }
}

TEST (EditorPages, TitlesAndTheirFallback)
{
    // The last three rows lie below and above the valid pages 0 to 7 and all fall back to MAIN.
    const struct { int page; const char* title; } cases[] {
        { 0, "MAIN" }, { 1, "GRANULAR" }, { 2, "FILTER" }, { 3, "DELAY" }, { 4, "REVERB" },
        { 5, "MICROMOD" }, { 6, "SPARKS" }, { 7, "OUTPUT" }, { -1, "MAIN" }, { 8, "MAIN" }, { 99, "MAIN" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getPageTitle (c.page), juce::String (c.title)) << c.page;
}

TEST (EditorPages, SetPageFollowsTheEditionRules)
{
    // Base admits MAIN and OUTPUT, so pages 3 and 6 land on MAIN. SPARKS in Mewlark without the
    // game goes to OUTPUT instead. Page 9 with the Mewlark rules comes back unchanged: resolvePage
    // is not a range check there, and getKnobsShown has to cope with such a page by showing
    // nothing.
    const struct { int page; PageRules rules; int shown; } cases[] {
        { 3, base, EditorPage::main },   { 6, base, EditorPage::main },     { 7, base, EditorPage::output },
        { 0, base, EditorPage::main },   { 6, mewlark, EditorPage::output }, { 6, game, EditorPage::sparks },
        { 3, mewlark, EditorPage::delay }, { 9, mewlark, 9 },                { -2, base, EditorPage::main },
    };
    for (const auto& c : cases)
        EXPECT_EQ (resolvePage (c.page, c.rules), c.shown) << c.page << " mewlark " << c.rules.mewlark << " game " << c.rules.torvexActive;
}

TEST (EditorPages, StepPageWrapsAndSkipsSparksOutsideTheGame)
{
    // Only the sign of the direction counts: -5 from DELAY moves one page back to FILTER. Without
    // the game, one step forward from MICROMOD (5) passes over SPARKS (6) to OUTPUT (7), and the
    // way back skips it too.
    const struct { int from, direction; PageRules rules; int to; } cases[] {
        { EditorPage::output, 1, mewlark, EditorPage::main },
        { EditorPage::main, -1, mewlark, EditorPage::output },
        { EditorPage::micromod, 1, mewlark, EditorPage::output },
        { EditorPage::output, -1, mewlark, EditorPage::micromod },
        { EditorPage::micromod, 1, game, EditorPage::sparks },
        { EditorPage::output, -1, game, EditorPage::sparks },
        { EditorPage::main, 0, mewlark, EditorPage::granular },   // zero counts as forward
        { EditorPage::delay, -5, mewlark, EditorPage::filter },
    };
    for (const auto& c : cases)
    {
        const auto p = steppedPage (c.from, c.direction, c.rules);
        ASSERT_TRUE (p.has_value());
        EXPECT_EQ (*p, c.to) << c.from << " by " << c.direction;
    }

    EXPECT_FALSE (steppedPage (EditorPage::main, 1, base).has_value());
    EXPECT_FALSE (steppedPage (EditorPage::output, -1, base).has_value());
}

TEST (EditorPageMenu, ListsThePagesOfTheEditionWithTheShownOneTicked)
{
    // outputId is the place of OUTPUT in that edition's list counted from 1: 2 in base, 7 in
    // Mewlark, 8 once SPARKS sits ahead of it.
    const struct { PageRules rules; int current; std::vector<const char*> titles; int outputId; } cases[] {
        { base, EditorPage::output, { "MAIN", "OUTPUT" }, 2 },
        { mewlark, EditorPage::reverb, { "MAIN", "GRANULAR", "FILTER", "DELAY", "REVERB", "MICROMOD", "OUTPUT" }, 7 },
        { game, EditorPage::sparks, { "MAIN", "GRANULAR", "FILTER", "DELAY", "REVERB", "MICROMOD", "SPARKS", "OUTPUT" }, 8 },
    };

    for (const auto& c : cases)
    {
        const auto pages = getNavigationPages (c.rules);
        const auto items = getPageMenuItems (pages, c.current);
        ASSERT_EQ (items.size(), c.titles.size());

        int ticked = 0;
        for (size_t i = 0; i < items.size(); ++i)
        {
            // Menu IDs start at 1 because JUCE reports 0 for a menu dismissed without a choice.
            EXPECT_EQ (items[i].id, (int) i + 1);
            EXPECT_EQ (items[i].text, juce::String (c.titles[i]));
            if (items[i].ticked)
            {
                ++ticked;
                EXPECT_EQ (pages[i], c.current);
            }
        }
        EXPECT_EQ (ticked, 1);
        EXPECT_EQ (pageForMenuResult (pages, c.outputId), std::optional<int> (EditorPage::output));
        // Results outside 1 to the list's size give no page: 0 for a dismissal, one past the end,
        // and a negative number.
        EXPECT_FALSE (pageForMenuResult (pages, 0).has_value());
        EXPECT_FALSE (pageForMenuResult (pages, (int) pages.size() + 1).has_value());
        EXPECT_FALSE (pageForMenuResult (pages, -1).has_value());
    }

    // The same result 7 meant OUTPUT in Mewlark and means SPARKS in the game. A result has to be
    // read against the very list the menu was built from.
    EXPECT_EQ (pageForMenuResult (getNavigationPages (game), 7), std::optional<int> (EditorPage::sparks));
}

TEST (EditorKnobTable, EveryIdNamesAParameterAndEveryFlagIsABool)
{
    const auto& rows = EditorKnobs::table();
    for (size_t k = 0; k < rows.size(); ++k)
    {
        const auto& row = rows[k];
        EXPECT_NE (findParameter (row.mainId), nullptr) << "knob " << k << " " << row.mainId;
        // An empty ID stands for "none", so the first character decides. A knob without an
        // alternate must not carry a label for one either.
        if (*row.altId != 0)
        {
            EXPECT_NE (findParameter (row.altId), nullptr) << "knob " << k << " " << row.altId;
        }
        else
        {
            EXPECT_STREQ (row.altLabel, "") << "knob " << k;
        }
        if (*row.flagId != 0)
        {
            const auto* flag = findParameter (row.flagId);
            ASSERT_NE (flag, nullptr) << "knob " << k << " " << row.flagId;
            EXPECT_EQ (flag->kind, ParameterKind::boolean) << row.flagId;
            EXPECT_NE (*row.altId, 0) << "a flag without an alternate, knob " << k;
        }
    }
}

TEST (EditorKnobTable, EveryKnobHasOneSlotAndEverySyncedKnobAFlag)
{
    // Counts placements over all the groups plus the stereo delay knobs, which the groups leave
    // out. A multiset keeps repeats, so the check for exactly 1 catches a knob left out as well as
    // one placed twice.
    std::multiset<int> placed;
    for (const auto& g : EditorKnobs::groups())
        for (int k : g.knobs)
            placed.insert (k);
    for (int k = EditorKnobs::firstStereoDelay; k <= EditorKnobs::lastStereoDelay; ++k)
        placed.insert (k);

    for (int k = 0; k < EditorKnobs::count; ++k)
        EXPECT_EQ (placed.count (k), 1u) << "knob " << k;

    // Three sources make up the synced knobs: the Mewlark list, the drop time knob and the stereo
    // delay list. The set built from them drops repeats, so a smaller size means some knob would
    // be synced from two places.
    std::vector<int> synced = EditorKnobs::mewlarkFlagSyncedKnobs();
    synced.push_back (EditorKnobs::dropTimeKnob);
    for (int k : EditorKnobs::stereoDelayFlagSyncedKnobs())
        synced.push_back (k);
    std::set<int> unique (synced.begin(), synced.end());
    EXPECT_EQ (unique.size(), synced.size()) << "a knob synced twice";
    for (int k : synced)
        EXPECT_NE (*EditorKnobs::table()[(size_t) k].flagId, 0) << "knob " << k;

    // Every knob that has a flag parameter is kept in line with it.
    for (int k = 0; k < EditorKnobs::count; ++k)
    {
        // Checks both directions at once: a flagged knob missing from the lists and a listed knob
        // without a flag both fail.
        const bool hasFlag = *EditorKnobs::table()[(size_t) k].flagId != 0;
        EXPECT_EQ (unique.count (k), hasFlag ? 1u : 0u) << "knob " << k;
    }
}

TEST (EditorKnobTable, MicromodSourcesChooseTheirFourKnobs)
{
    // The first knob is 36 + 4 x source: source 3 gives 48, source 5 gives 56. Sources outside the
    // range, such as 6 and -1, fall back to 36.
    const struct { int source, first; } cases[] { { 0, 36 }, { 1, 40 }, { 3, 48 }, { 4, 52 }, { 5, 56 }, { 6, 36 }, { -1, 36 } };
    for (const auto& c : cases)
        EXPECT_EQ (EditorKnobs::firstKnobOfMicromodSource (c.source), c.first) << c.source;
}

TEST (EditorVisibility, KnobsPerPageAndEdition)
{
    // DELAY depends on the mix: 0 shows knobs 12 to 15, 1 shows the stereo ones 16 to 23, and 0.5,
    // part way between, shows both sets. On MICROMOD the source picks the four knobs, 4 giving 52
    // to 55, and the unknown source 9 falls back to 36 to 39. SPARKS outside the game and the
    // unknown page 9 show none.
    const struct { int page; PageRules rules; float mix; int source; std::set<int> shown; } cases[] {
        { EditorPage::main, base, 0.0f, 0, range (0, 3) },
        { EditorPage::output, base, 0.0f, 0, range (32, 35) },
        { EditorPage::granular, mewlark, 0.0f, 0, range (4, 7) },
        { EditorPage::filter, mewlark, 0.0f, 0, range (8, 11) },
        { EditorPage::delay, mewlark, 0.0f, 0, range (12, 15) },
        { EditorPage::delay, mewlark, 1.0f, 0, range (16, 23) },
        { EditorPage::delay, mewlark, 0.5f, 0, range (12, 23) },
        { EditorPage::reverb, mewlark, 0.0f, 0, range (24, 27) },
        { EditorPage::micromod, mewlark, 0.0f, 0, range (36, 39) },
        { EditorPage::micromod, mewlark, 0.0f, 4, range (52, 55) },
        { EditorPage::micromod, mewlark, 0.0f, 9, range (36, 39) },
        { EditorPage::sparks, game, 0.0f, 0, range (28, 31) },
        { EditorPage::sparks, mewlark, 0.0f, 0, {} },
        { 9, mewlark, 0.0f, 0, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (shownSet (getKnobsShown (c.page, c.rules, c.mix, c.source)), c.shown)
            << getPageTitle (c.page) << " mix " << c.mix << " source " << c.source;
}

TEST (EditorVisibility, ControlsPerPageAndEdition)
{
    // The fields are filled by position, both in the rows and from getControlsShown's result
    // below, so a new one has to go in the same place in all three.
    struct Expect { bool paws, nav, mini, duality, score, filter, delay, micromod; };
    // The score button needs the game as well as the scoreboard: the base and Mewlark rows switch
    // the scoreboard on and still expect no button. The paws belong to the Mewlark rules and the
    // nav buttons to base, so no row shows both.
    const struct { int page; PageRules rules; bool scoreboard; Expect e; } cases[] {
        { EditorPage::main, base, true, { false, true, true, false, false, false, false, false } },
        { EditorPage::output, base, true, { false, true, true, false, false, false, false, false } },
        { EditorPage::granular, mewlark, true, { true, false, true, false, false, false, false, false } },
        { EditorPage::filter, mewlark, true, { true, false, false, false, false, true, false, false } },
        { EditorPage::delay, mewlark, true, { true, false, false, false, false, false, true, false } },
        { EditorPage::reverb, mewlark, true, { true, false, true, false, false, false, false, false } },
        { EditorPage::micromod, mewlark, true, { true, false, false, false, false, false, false, true } },
        { EditorPage::sparks, game, true, { true, false, false, true, true, false, false, false } },
        { EditorPage::main, game, false, { true, false, true, false, false, false, false, false } },
        { EditorPage::output, game, true, { true, false, true, false, true, false, false, false } },
    };
    for (const auto& c : cases)
    {
        const auto v = getControlsShown (c.page, c.rules, c.scoreboard);
        const Expect got { v.pageButtons, v.navButtons, v.miniDisplay, v.dualityButton, v.scoreButton,
                           v.filterTypeBox, v.delayButtons, v.micromodSourceBox };
        SCOPED_TRACE (getPageTitle (c.page) + (c.rules.torvexActive ? " game" : c.rules.mewlark ? " mewlark" : " base"));
        EXPECT_EQ (got.paws, c.e.paws);
        EXPECT_EQ (got.nav, c.e.nav);
        EXPECT_EQ (got.mini, c.e.mini);
        EXPECT_EQ (got.duality, c.e.duality);
        EXPECT_EQ (got.score, c.e.score);
        EXPECT_EQ (got.filter, c.e.filter);
        EXPECT_EQ (got.delay, c.e.delay);
        EXPECT_EQ (got.micromod, c.e.micromod);
    }
}

TEST (EditorVisibility, IconColoursAreThePagesOwnOnlyInTheGame)
{
    // Indexed by page number, so the colours must stay in page order, with one for each of the
    // EditorPage::count pages.
    const juce::uint32 gameColours[] { 0xffff4a68, 0xffff8f3d, 0xffffd83d, 0xff4ff484, 0xff37e0d8, 0xff4b9cff, 0xff9169ff, 0xffff4ed2 };
    for (int page = 0; page < EditorPage::count; ++page)
    {
        EXPECT_EQ (getPageIconColour (page, game), juce::Colour (gameColours[page])) << page;
        EXPECT_EQ (getPageIconColour (page, mewlark), QuibPalette::accentColour) << page;
        EXPECT_EQ (getPageIconColour (page, base), QuibPalette::accentColour) << page;
    }
}

TEST (EditorVisibility, MiniDisplayTooltipNamesTheEditionsMenu)
{
    EXPECT_TRUE (getMiniDisplayTooltip (base).endsWith ("Right-click for Init, Factory/User presets, UI Size and About."));
    EXPECT_TRUE (getMiniDisplayTooltip (mewlark).endsWith ("Sparks, extended mode, UI Size and About."));
    EXPECT_TRUE (getMiniDisplayTooltip (game).endsWith ("Sparks, Voiceovers, Scoreboard, UI Size and About."));
    EXPECT_TRUE (getMiniDisplayTooltip (game).startsWith ("Mini display: drag horizontally for Drop Time/Sync Time, vertically for Drop Curve. "));
}

TEST (EditorSizes, ScaleTable)
{
    // 705 x 1.5 is 1057.5 and is rounded up to 1058. A percentage that is not offered goes to 100
    // rather than to the nearest size: 175 becomes neither 150 nor 200.
    const struct { int percent, valid, w, h; } cases[] {
        { 100, 100, 705, 354 }, { 150, 150, 1058, 531 }, { 200, 200, 1410, 708 },
        { 175, 100, 705, 354 }, { 125, 100, 705, 354 }, { 0, 100, 705, 354 }, { -150, 100, 705, 354 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (validUiScale (c.percent), c.valid) << c.percent;
        EXPECT_EQ (getEditorSize (c.percent), juce::Point<int> (c.w, c.h)) << c.percent;
    }
}

TEST (EditorSizes, RectanglesAtTheThreeSizes)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        int w, h;
        std::array<R, 4> slots;    // MAIN's knobs 0 (TL), 1 (BL), 2 (TR), 3 (BR)
        R stereo16, stereo23, logo, labelMewlark, labelBase, menuMewlark, mini, box, sync, ping;
        int edge, icon;
        R score;
    };
    const Case cases[] {
        { 705, 354, { R (102, 40, 108, 132), R (102, 195, 108, 132), R (495, 40, 108, 132), R (495, 195, 108, 132) },
          R (84, 51, 72, 112), R (552, 206, 72, 112), R (226, 3, 252, 63), R (264, 266, 177, 27), R (294, 270, 117, 18),
          R (240, 266, 225, 27), R (276, 291, 153, 51), R (276, 296, 153, 42), R (276, 296, 74, 42), R (356, 296, 74, 42),
          15, 38, R (487, 4, 156, 30) },
        { 1058, 531, { R (153, 61, 162, 198), R (153, 292, 162, 198), R (743, 61, 162, 198), R (743, 292, 162, 198) },
          R (126, 76, 108, 169), R (828, 308, 108, 169), R (340, 4, 378, 94), R (396, 398, 266, 40), R (441, 405, 176, 27),
          R (360, 398, 338, 40), R (414, 436, 230, 76), R (414, 443, 230, 63), R (414, 443, 110, 63), R (534, 443, 110, 63),
          23, 57, R (731, 7, 234, 45) },
        { 1410, 708, { R (204, 81, 216, 264), R (204, 390, 216, 264), R (990, 81, 216, 264), R (990, 390, 216, 264) },
          R (168, 102, 144, 225), R (1104, 411, 144, 225), R (453, 6, 504, 126), R (528, 531, 354, 54), R (588, 540, 234, 36),
          R (480, 531, 450, 54), R (552, 582, 306, 102), R (552, 591, 306, 84), R (552, 591, 147, 84), R (711, 591, 147, 84),
          30, 76, R (974, 9, 312, 60) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        // Two layouts of the same size, Mewlark with the mix at 1 and base with it at 0. Only the
        // label, the page menu button and the nav buttons are read from the base one.
        const auto m = computeEditorLayout (c.w, c.h, true, 1.0f);
        const auto b = computeEditorLayout (c.w, c.h, false, 0.0f);

        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (m.knobs[i], c.slots[i]) << "MAIN slot " << i;
        // Every group uses the same four slots; GRANULAR and REVERB put their second knob
        // bottom left.
        EXPECT_EQ (m.knobs[6], c.slots[1]);
        EXPECT_EQ (m.knobs[5], c.slots[2]);
        EXPECT_EQ (m.knobs[26], c.slots[1]);
        EXPECT_EQ (m.knobs[59], c.slots[3]);
        EXPECT_EQ (m.knobs[16], c.stereo16);
        EXPECT_EQ (m.knobs[23], c.stereo23);

        EXPECT_EQ (m.logo, c.logo);
        EXPECT_EQ (m.pageLabel, c.labelMewlark);
        // In Mewlark the button reaches past the label on both sides, by 24 at the smallest size
        // (264 - 240); in base the two rectangles are the same.
        EXPECT_EQ (m.pageMenuButton, c.menuMewlark);
        EXPECT_EQ (b.pageLabel, c.labelBase);
        EXPECT_EQ (b.pageMenuButton, c.labelBase);
        EXPECT_EQ (m.miniDisplay, c.mini);
        // These three share one box because they belong to different pages, FILTER, MICROMOD and
        // SPARKS, and are not shown together.
        EXPECT_EQ (m.filterTypeBox, c.box);
        EXPECT_EQ (m.micromodSourceBox, c.box);
        EXPECT_EQ (m.dualityButton, c.box);
        // The two DELAY buttons split much the same area: 276 + 74 ends at 350, a gap of 6 follows
        // and the second starts at 356.
        EXPECT_EQ (m.delaySyncButton, c.sync);
        EXPECT_EQ (m.pingPongButton, c.ping);

        const int e = c.edge, s = c.icon;
        // Worked from the corner: at 705 x 354 the edge of 15 and side of 38 put this button at y
        // = 354 - 15 - 38 = 301, and the right-hand ones at x = 652.
        EXPECT_EQ (m.panicButton, R (e, c.h - e - s, s, s));
        EXPECT_EQ (m.dragButton, R (c.w - e - s, c.h - e - s, s, s));
        EXPECT_EQ (m.previousPageButton, R (e, e, s, s));
        // The nav buttons take the same corners as the page buttons, which works because an
        // edition shows one pair or the other.
        EXPECT_EQ (b.navLeftButton, R (e, e, s, s));
        EXPECT_EQ (m.nextPageButton, R (c.w - e - s, e, s, s));
        EXPECT_EQ (b.navRightButton, R (c.w - e - s, e, s, s));
        EXPECT_EQ (m.scoreButton, c.score);
        EXPECT_EQ (m.overlays, R (0, 0, c.w, c.h));
    }
}

TEST (EditorSizes, OrbSitsLowerInTheBaseEdition)
{
    using R = juce::Rectangle<int>;
    // A mix of 0 is the base look and 1 is Mewlark's. Only the height moves with it: y goes from
    // 65 at 0 through 40 at 0.5 to 15 at 1, while x and the size stay.
    const struct { int w, h; float mix; R orb; } cases[] {
        { 705, 354, 0.0f, R (260, 65, 186, 186) },   { 705, 354, 1.0f, R (260, 15, 186, 186) },
        { 705, 354, 0.5f, R (260, 40, 186, 186) },   { 1058, 531, 0.0f, R (390, 97, 279, 279) },
        { 1058, 531, 1.0f, R (390, 23, 279, 279) },  { 1410, 708, 0.0f, R (519, 129, 372, 372) },
        { 1410, 708, 1.0f, R (519, 31, 372, 372) },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (getOrbBounds (c.w, c.h, c.mix), c.orb) << c.w << " mix " << c.mix;
        // At 0.5 the flag passed is false, yet the orb is still half way: its place comes from the
        // mix, not from the edition flag.
        EXPECT_EQ (computeEditorLayout (c.w, c.h, c.mix > 0.5f, c.mix).orb, c.orb);
    }
}

TEST (EditorTitle, PillIsCentredOnTheLabelAndSizedByTheGlyphs)
{
    const juce::Rectangle<int> label (264, 266, 177, 27);
    // padW is what the pill adds to the text width. The heights are the font's height plus a
    // margin: 20 + 4 in Mewlark, 13.2 + 2 in base.
    const struct { bool mewlark; const char* title; float padW, height; } cases[] {
        { true, "MAIN", 10.0f, 24.0f }, { true, "MICROMOD", 10.0f, 24.0f },
        { false, "MAIN", 7.0f, 15.2f }, { false, "OUTPUT", 7.0f, 15.2f },
    };
    for (const auto& c : cases)
    {
        const auto pill = getTitlePillBounds (c.title, c.mewlark, label);
        const auto font = getPageTitleFont (c.mewlark);
        EXPECT_NEAR (pill.getCentreX(), label.toFloat().getCentreX(), 1.0e-3f);
        EXPECT_NEAR (pill.getCentreY(), label.toFloat().getCentreY(), 1.0e-3f);
        EXPECT_NEAR (pill.getHeight(), c.height, 1.0e-3f) << c.title;
        // The glyph boxes span the text's advance width.
        EXPECT_NEAR (pill.getWidth(), font.getStringWidthFloat (c.title) + c.padW, 1.0f) << c.title;
    }
    EXPECT_GT (getTitlePillBounds ("MICROMOD", true, label).getWidth(), getTitlePillBounds ("MAIN", true, label).getWidth());
    EXPECT_NEAR (getPageTitleFont (true).getHeight(), 20.0f, 1.0e-4f);
    EXPECT_TRUE (getPageTitleFont (true).isBold());
    EXPECT_NEAR (getPageTitleFont (false).getHeight(), 13.2f, 1.0e-4f);
}
