/*
 * Turns a page number, the edition rules and a window size into plain answers: which pages exist,
 * which knobs and controls show, and where each one sits. The knob number ties it together, as it
 * indexes the parameter table, the shown-knob bitset and the array of rectangles alike. Positions
 * are written once on a 470 x 236 design grid and scaled to pixels by designRectangle().
 * computeEditorLayout() places every control whether or not its page is showing, so controls of
 * different pages share the same spots and the visibility functions must keep them apart.
 */
#include "EditorLayout.h"

#include "QuibPalette.h"

#include <cmath>

namespace
{
    // Indexed by page number, so the order has to follow the EditorPage enum.
    const std::array<const char*, EditorPage::count> pageTitles {
        "MAIN", "GRANULAR", "FILTER", "DELAY", "REVERB", "MICROMOD", "SPARKS", "OUTPUT"
    };

    // Checked before a page indexes a table: a negative page cast to size_t would become a huge
    // index.
    bool isPage (int page) noexcept { return page >= 0 && page < EditorPage::count; }

    // Design-unit slots of a page's 2 x 2 grid: top left, bottom left, top right, bottom right.
    constexpr double knobWidth = 72.0, knobHeight = 88.0;
    // The columns mirror each other: the right one ends at 330 + 72 = 402, which leaves the same
    // 68 units to the edge of the 470-unit grid as the left one has.
    constexpr std::array<std::array<double, 2>, 4> slotOrigins { { { 68.0, 27.0 }, { 68.0, 130.0 }, { 330.0, 27.0 }, { 330.0, 130.0 } } };

    // The eight left/right delay knobs: knob, then its design-unit origin. Each pair sits on
    // its compact knob's slot (x, y): left at (x - 12, y + 7), right at (x + 38, y + 7).
    constexpr double stereoKnobWidth = 48.0, stereoKnobHeight = 75.0;
    // Pairs a knob number with its own origin, because these knobs don't sit on the four shared
    // slots.
    struct StereoSlot
    {
        int knob;
        double x, y;
    };
    // The rows run slot by slot, not in knob order: 16 and 17 lie over compact knob 12, 20 and 21
    // over 13, 18 and 19 over 14, 22 and 23 over 15. Within a pair the left knob ends at 56 + 48 =
    // 104 and the right one starts at 106.
    constexpr std::array<StereoSlot, 8> stereoSlots { {
        { 16, 56.0, 34.0 }, { 17, 106.0, 34.0 }, { 20, 56.0, 137.0 }, { 21, 106.0, 137.0 },
        { 18, 318.0, 34.0 }, { 19, 368.0, 34.0 }, { 22, 318.0, 137.0 }, { 23, 368.0, 137.0 } } };

    // The game mode's icon colour of each page.
    const std::array<juce::uint32, EditorPage::count> gamePageColours {
        0xffff4a68, 0xffff8f3d, 0xffffd83d, 0xff4ff484, 0xff37e0d8, 0xff4b9cff, 0xff9169ff, 0xffff4ed2
    };
}

//==============================================================================
juce::String getPageTitle (int page)
{
    return isPage (page) ? pageTitles[(size_t) page] : pageTitles[0];
}

// The current page has to go through here again when the edition or the game mode changes, since a
// page that was valid before may no longer be on offer.
int resolvePage (int page, PageRules rules)
{
    // Without the game, a request for SPARKS (6) gives OUTPUT (7). The number is not range-checked
    // on this path, so a later table lookup still needs its own check.
    if (rules.mewlark)
        return page == EditorPage::sparks && ! rules.torvexActive ? EditorPage::output : page;

    return page == EditorPage::main || page == EditorPage::output ? page : EditorPage::main;
}

std::optional<int> steppedPage (int from, int direction, PageRules rules)
{
    // An empty result tells the caller to stay where it is, which a page number could not express.
    if (! rules.mewlark)
        return std::nullopt;

    int p = from;
    // The step comes before the test, so the result differs from the start even when the start is
    // SPARKS. Only one page can be skipped, so the loop runs at most twice: from MICROMOD (5)
    // forward without the game, 6 is passed over and 7 is returned.
    do
    {
        // A direction of 0 counts as forward. From OUTPUT, 7 + 1 = 8 wraps to 0; from MAIN, 0 - 1
        // = -1 wraps to 7.
        p += direction >= 0 ? 1 : -1;
        if (p < 0)
            p = EditorPage::count - 1;
        else if (p >= EditorPage::count)
            p = 0;
    }
    while (p == EditorPage::sparks && ! rules.torvexActive);

    return p;
}

// The order of this list fixes the menu ids, so the same list has to serve both getPageMenuItems()
// and pageForMenuResult().
std::vector<int> getNavigationPages (PageRules rules)
{
    if (! rules.mewlark)
        return { EditorPage::main, EditorPage::output };

    std::vector<int> pages { EditorPage::main, EditorPage::granular, EditorPage::filter, EditorPage::delay,
                             EditorPage::reverb, EditorPage::micromod };
    // Added between MICROMOD and OUTPUT, so that the menu runs in the same order as the page
    // buttons step.
    if (rules.torvexActive)
        pages.push_back (EditorPage::sparks);
    pages.push_back (EditorPage::output);
    return pages;
}

std::vector<PageMenuItem> getPageMenuItems (const std::vector<int>& pages, int currentPage)
{
    std::vector<PageMenuItem> items;
    items.reserve (pages.size());
    // Ids start at 1 because a JUCE popup menu reports 0 when it is dismissed.
    for (size_t i = 0; i < pages.size(); ++i)
        items.push_back ({ (int) i + 1, getPageTitle (pages[i]), pages[i] == currentPage });
    return items;
}

std::optional<int> pageForMenuResult (const std::vector<int>& pages, int result)
{
    // Tested before the subtraction below, as a result of 0 would otherwise index position -1.
    if (result <= 0 || result > (int) pages.size())
        return std::nullopt;
    // The result is a position in the list, not a page number: in the base edition the list is {
    // 0, 7 }, so result 2 gives page 7, OUTPUT.
    return pages[(size_t) result - 1];
}

//==============================================================================
namespace EditorKnobs
{
    // The row's position is the knob's number, and the groups, slots and sync lists in this
    // namespace refer to it. Inserting or moving a row would shift them all. The table is built on
    // the first call and lives until the program ends, so callers may keep the reference.
    const std::array<Row, count>& table()
    {
        static const std::array<Row, count> rows { {
            /*  0 */ { "startPitch", "Start Pitch", "waveform", "Waveform", "" },
            /*  1 */ { "endPitch", "End Pitch", "octave", "Octave", "" },
            /*  2 */ { "dropTime", "Drop Time", "dropDivision", "Sync Time", "dropSync" },
            /*  3 */ { "curve", "Drop Curve", "dropShape", "Curve Type", "" },
            /*  4 */ { "grainAttack", "Attack", "grainPitchJitter", "Pitch Jitter", "grainAttackAlt" },
            /*  5 */ { "grainHold", "Hold", "grainSpread", "Spread", "grainHoldAlt" },
            /*  6 */ { "grainSpacing", "Grain Spacing", "grainScan", "Scan", "grainSpacingAlt" },
            /*  7 */ { "waveSpacing", "Wave Spacing", "grainDensity", "Density", "waveSpacingAlt" },
            /*  8 */ { "filterCutoff", "Cutoff", "filterAutoModAmount", "Auto Mod Amt", "filterCutoffAlt" },
            /*  9 */ { "filterResonance", "Resonance", "filterAutoModRate", "Auto Mod Rate", "filterResonanceAlt" },
            /* 10 */ { "filterDrive", "Drive", "filterAutoModShape", "Auto Mod Shape", "filterDriveAlt" },
            /* 11 */ { "filterMix", "Mix", "filterContext", "Context", "filterMixAlt" },
            /* 12 */ { "delayTime", "Time", "delayDivision", "Sync Time", "delaySync" },
            /* 13 */ { "delayFeedback", "Feedback", "delaySmoothingL", "Smooth", "delayFeedbackStereoAlt" },
            /* 14 */ { "delayMix", "Mix", "delayStereoMode", "Stereo Mode", "" },
            /* 15 */ { "delayDjFilter", "DJ Filter", "delayWarbleL", "Warble", "delayDjStereoAlt" },
            /* 16 */ { "delayTimeL", "L Time", "delayDivisionL", "Sync L", "delayTimeStereoAlt" },
            /* 17 */ { "delayTimeR", "R Time", "delayDivisionR", "Sync R", "delayTimeStereoAlt" },
            /* 18 */ { "delayMixL", "L Mix", "delayStereoMode", "Normal", "" },
            /* 19 */ { "delayMixR", "R Mix", "delayStereoMode", "Normal", "" },
            /* 20 */ { "delayFeedbackL", "Feedback L", "delaySmoothingL", "Smooth L", "delayFeedbackStereoAlt" },
            /* 21 */ { "delayFeedbackR", "Feedback R", "delaySmoothingR", "Smooth R", "delayFeedbackStereoAlt" },
            /* 22 */ { "delayDjFilterL", "DJ Filter L", "delayWarbleL", "Warble L", "delayDjStereoAlt" },
            /* 23 */ { "delayDjFilterR", "DJ Filter R", "delayWarbleR", "Warble R", "delayDjStereoAlt" },
            /* 24 */ { "reverbSize", "Size", "reverbBend", "Bend", "reverbSizeAlt" },
            /* 25 */ { "reverbDecay", "Decay", "reverbDamp", "Damp", "reverbDecayAlt" },
            /* 26 */ { "reverbRoom", "Room", "reverbPredelay", "Predelay", "reverbRoomAlt" },
            /* 27 */ { "reverbMix", "Mix", "reverbWidth", "Huuuge Ay", "reverbMixAlt" },
            /* 28 */ { "torvexSparkSpeed", "Speed", "", "", "" },
            /* 29 */ { "torvexSparkLifetime", "Lifetime", "", "", "" },
            /* 30 */ { "torvexSparkDamage", "Damage", "", "", "" },
            /* 31 */ { "torvexSparkAmount", "Amount", "", "", "" },
            /* 32 */ { "attackTime", "Attack", "attackCurve", "Attack Curve", "" },
            /* 33 */ { "releaseTime", "Release", "releaseCurve", "Release Curve", "" },
            /* 34 */ { "limiterAmount", "Limiter", "limiterMode", "Limiter Mode", "" },
            /* 35 */ { "outputGain", "Output", "outputGain", "Output", "" },
            /* 36 */ { "lfo1Rate", "Rate", "lfo1Division", "Sync Rate", "lfo1Sync" },
            /* 37 */ { "lfo1Phase", "Phase", "lfo1Wave", "Wave", "" },
            /* 38 */ { "lfo1Depth", "Depth", "lfo1Polarity", "Polarity", "lfo1DepthAlt" },
            /* 39 */ { "lfo1Target", "Target", "", "", "" },
            /* 40 */ { "lfo2Rate", "Rate", "lfo2Division", "Sync Rate", "lfo2Sync" },
            /* 41 */ { "lfo2Phase", "Phase", "lfo2Wave", "Wave", "" },
            /* 42 */ { "lfo2Depth", "Depth", "lfo2Polarity", "Polarity", "lfo2DepthAlt" },
            /* 43 */ { "lfo2Target", "Target", "", "", "" },
            /* 44 */ { "lfo3Rate", "Rate", "lfo3Division", "Sync Rate", "lfo3Sync" },
            /* 45 */ { "lfo3Phase", "Phase", "lfo3Wave", "Wave", "" },
            /* 46 */ { "lfo3Depth", "Depth", "lfo3Polarity", "Polarity", "lfo3DepthAlt" },
            /* 47 */ { "lfo3Target", "Target", "", "", "" },
            /* 48 */ { "lfo4Rate", "Rate", "lfo4Division", "Sync Rate", "lfo4Sync" },
            /* 49 */ { "lfo4Phase", "Phase", "lfo4Wave", "Wave", "" },
            /* 50 */ { "lfo4Depth", "Depth", "lfo4Polarity", "Polarity", "lfo4DepthAlt" },
            /* 51 */ { "lfo4Target", "Target", "", "", "" },
            /* 52 */ { "modEnvAttack", "Attack", "modEnvAttackDivision", "Sync Attack", "modEnvAttackSync" },
            /* 53 */ { "modEnvRelease", "Release", "modEnvReleaseDivision", "Sync Release", "modEnvReleaseSync" },
            /* 54 */ { "modEnvAmount", "Amount", "modEnvMode", "Envelope Mode", "modEnvAmountAlt" },
            /* 55 */ { "modEnvTarget", "Target", "", "", "" },
            /* 56 */ { "stepRate", "Rate", "stepDivision", "Sync Rate", "stepSync" },
            /* 57 */ { "stepDepth", "Depth", "", "", "" },
            /* 58 */ { "stepPattern", "Pattern", "", "", "" },
            /* 59 */ { "stepTarget", "Target", "", "", "" },
        } };
        return rows;
    }

    // Together the groups name 52 knobs once each; the missing ones, 16 to 23, have their places
    // in stereoSlots. A knob in neither would keep an empty rectangle.
    const std::array<Group, 13>& groups()
    {
        // The four numbers go down the left column and then down the right one. On GRANULAR, { 4,
        // 6, 5, 7 } puts knob 6 under knob 4 and knob 5 at the top right.
        static const std::array<Group, 13> all { {
            { EditorPage::main, -1, { 0, 1, 2, 3 } },
            { EditorPage::granular, -1, { 4, 6, 5, 7 } },
            { EditorPage::filter, -1, { 8, 9, 10, 11 } },
            { EditorPage::delay, -1, { 12, 13, 14, 15 } },
            { EditorPage::reverb, -1, { 24, 26, 25, 27 } },
            { EditorPage::sparks, -1, { 28, 29, 30, 31 } },
            { EditorPage::output, -1, { 32, 33, 34, 35 } },
            { EditorPage::micromod, 0, { 36, 37, 38, 39 } },
            { EditorPage::micromod, 1, { 40, 41, 42, 43 } },
            { EditorPage::micromod, 2, { 44, 45, 46, 47 } },
            { EditorPage::micromod, 3, { 48, 49, 50, 51 } },
            { EditorPage::micromod, 4, { 52, 53, 54, 55 } },
            { EditorPage::micromod, 5, { 56, 57, 58, 59 } },
        } };
        return all;
    }

    int firstKnobOfMicromodSource (int source)
    {
        // Source 4, the modulation envelope, gives 36 + 4 * 4 = 52; source -1 or 6 falls back to
        // 36.
        return firstMicromod + 4 * (source >= 0 && source < micromodSources ? source : 0);
    }

    const std::vector<int>& mewlarkFlagSyncedKnobs()
    {
        // Each knob here has a flag parameter in the table. Knob 14 is left out because its row
        // has none.
        static const std::vector<int> knobs { 12, 13, 15, 36, 40, 44, 48, 38, 42, 46, 50, 52, 53, 54, 56,
                                              4, 6, 5, 7, 8, 9, 10, 11, 24, 26, 25, 27 };
        return knobs;
    }

    const std::vector<int>& stereoDelayFlagSyncedKnobs()
    {
        // Knobs 18 and 19 have no flag and are left out. The two knobs of a pair name the same
        // flag, so they change mode together; the feedback and DJ filter pairs also share theirs
        // with compact knobs 13 and 15.
        static const std::vector<int> knobs { 16, 17, 20, 21, 22, 23 };
        return knobs;
    }
}

// Starts with nothing shown and adds the page's knobs, so an unknown page gives an empty set.
std::bitset<EditorKnobs::count> getKnobsShown (int page, PageRules rules, float delayStereoMix, int micromodSource)
{
    std::bitset<EditorKnobs::count> shown;
    // Works because the knobs of a page, or of one MICROMOD source, have consecutive numbers, even
    // where their slots are in another order.
    const auto showFour = [&shown] (int first)
    {
        for (int k = first; k < first + 4; ++k)
            shown.set ((size_t) k);
    };

    switch (page)
    {
        case EditorPage::main:     showFour (0); break;
        case EditorPage::granular: showFour (4); break;
        case EditorPage::filter:   showFour (8); break;
        case EditorPage::reverb:   showFour (24); break;
        case EditorPage::output:   showFour (32); break;
        case EditorPage::micromod: showFour (EditorKnobs::firstKnobOfMicromodSource (micromodSource)); break;
        case EditorPage::sparks:
            // SPARKS can still be the current page when the game is off, and then it shows no
            // knobs.
            if (rules.gameOn())
                showFour (28);
            break;
        case EditorPage::delay:
            // The two tests overlap on purpose: at a mix of 0 only knobs 12 to 15 show, at 1 only
            // 16 to 23, and at 0.5 all twelve, so that the sets can crossfade.
            if (delayStereoMix < 0.999f)
                showFour (EditorKnobs::firstCompactDelay);
            if (delayStereoMix > 0.001f)
                for (int k = EditorKnobs::firstStereoDelay; k <= EditorKnobs::lastStereoDelay; ++k)
                    shown.set ((size_t) k);
            break;
        default: break;
    }
    return shown;
}

ControlVisibility getControlsShown (int page, PageRules rules, bool scoreboardEnabled)
{
    ControlVisibility v;
    v.pageButtons = rules.mewlark;
    v.navButtons = ! rules.mewlark;
    // The mini display, the duality button, the filter box, the delay buttons and the source box
    // share the strip in the bottom centre. Their page conditions exclude one another, and a new
    // one must keep to that or two controls will overlap.
    v.miniDisplay = page == EditorPage::main || page == EditorPage::granular || page == EditorPage::reverb
                    || page == EditorPage::output;
    v.dualityButton = page == EditorPage::sparks && rules.gameOn();
    // Depends on the game and the setting but not on the page, so the button stays while pages
    // change.
    v.scoreButton = rules.gameOn() && scoreboardEnabled;
    v.filterTypeBox = page == EditorPage::filter;
    v.delayButtons = page == EditorPage::delay;
    v.micromodSourceBox = page == EditorPage::micromod;
    return v;
}

juce::Colour getPageIconColour (int page, PageRules rules)
{
    // The range check protects the table lookup; an unknown page gets the accent colour even in
    // the game.
    if (rules.gameOn() && isPage (page))
        return juce::Colour (gamePageColours[(size_t) page]);
    return QuibPalette::accentColour;
}

juce::String getMiniDisplayTooltip (PageRules rules)
{
    const juce::String drags ("Mini display: drag horizontally for Drop Time/Sync Time, vertically for Drop Curve. ");
    // The edition is tested first, so a game flag that is set in the base edition does not change
    // the text.
    if (! rules.mewlark)
        return drags + "Right-click for Init, Factory/User presets, UI Size and About.";
    if (! rules.torvexActive)
        return drags + "Right-click for Init, Factory/User presets, Sparks, extended mode, UI Size and About.";
    return drags + "Right-click for Init, Factory/User presets, Sparks, Voiceovers, Scoreboard, UI Size and About.";
}

//==============================================================================
int validUiScale (int percent) noexcept
{
    // A value such as 125 becomes 100 instead of the nearest step.
    return percent == 150 || percent == 200 ? percent : 100;
}

juce::Point<int> getEditorSize (int percent)
{
    const int p = validUiScale (percent);
    // Dividing by 100.0 keeps the fraction for the rounding: at 150 % the width is 1057.5, which
    // becomes 1058, and the height is 531. At 200 % the size is 1410 x 708.
    return { juce::roundToInt (baseWindowWidth * p / 100.0), juce::roundToInt (baseWindowHeight * p / 100.0) };
}

juce::Rectangle<int> keepWindowInArea (juce::Rectangle<int> window, juce::Rectangle<int> workArea) noexcept
{
    // The inner jmax keeps the upper limit from falling below the lower one when the window is
    // wider than the area. In an area from 0 to 1920, a window 1410 wide at x = 800 may start at
    // 510 at most and moves there.
    const auto x = juce::jlimit (workArea.getX(), juce::jmax (workArea.getX(), workArea.getRight() - window.getWidth()), window.getX());
    const auto y = juce::jlimit (workArea.getY(), juce::jmax (workArea.getY(), workArea.getBottom() - window.getHeight()), window.getY());
    return window.withPosition (x, y);
}

juce::Rectangle<int> designRectangle (double x, double y, double w, double h, int width, int height)
{
    // The axes scale separately. At 705 x 354 both factors are 1.5, so the top left knob slot (68,
    // 27, 72, 88) becomes (102, 40, 108, 132), with 40.5 rounded to the even 40. Width and height
    // are rounded on their own, so knobs of one design size also match in pixels.
    const double ax = width / (double) designWidth, ay = height / (double) designHeight;
    return { juce::roundToInt (x * ax), juce::roundToInt (y * ay), juce::roundToInt (w * ax), juce::roundToInt (h * ay) };
}

juce::Rectangle<int> getOrbBounds (int width, int height, float orbPositionMix)
{
    // The smaller of the two scales is used so that the orb stays square and fits both ways: 1.5 *
    // 124 = 186 pixels at the base size.
    const int size = juce::roundToInt (juce::jmin (height / (double) designHeight, width / (double) designWidth) * 124.0);
    // At a height of 354 the centre moves from about 157.5 at mix 0 to about 108.3 at mix 1, which
    // puts the top edge at 65 and 15.
    const double centreY = height * (0.445 + (0.306 - 0.445) * (double) orbPositionMix);
    return { juce::roundToInt (width / 2.0 - size / 2.0), juce::roundToInt (centreY - size / 2.0), size, size };
}

EditorLayout computeEditorLayout (int width, int height, bool mewlark, float orbPositionMix)
{
    const auto unit = [width, height] (double x, double y, double w, double h)
    {
        return designRectangle (x, y, w, h, width, height);
    };

    EditorLayout layout;
    layout.logo = unit (151, 2, 168, 42);

    // Knobs of different pages get identical rectangles here; getKnobsShown() decides which of
    // them are seen.
    for (const auto& group : EditorKnobs::groups())
        for (size_t slot = 0; slot < 4; ++slot)
            layout.knobs[(size_t) group.knobs[slot]] = unit (slotOrigins[slot][0], slotOrigins[slot][1], knobWidth, knobHeight);

    // Fills in the eight knobs that the groups leave out.
    for (const auto& s : stereoSlots)
        layout.knobs[(size_t) s.knob] = unit (s.x, s.y, stereoKnobWidth, stereoKnobHeight);

    layout.pageLabel = mewlark ? unit (176, 177, 118, 18) : unit (196, 180, 78, 12);
    // In Mewlark the clickable area reaches 16 units past the label on both sides; in the base
    // edition the two are the same.
    layout.pageMenuButton = mewlark ? unit (160, 177, 150, 18) : layout.pageLabel;

    layout.miniDisplay = unit (184, 194, 102, 34);
    layout.filterTypeBox = unit (184, 197, 102, 28);
    layout.micromodSourceBox = layout.filterTypeBox;
    // With the button beside it this fills the same 102 units as the filter box: 49 + a gap of 4 +
    // 49.
    layout.delaySyncButton = unit (184, 197, 49, 28);
    layout.pingPongButton = unit (237, 197, 49, 28);
    layout.dualityButton = unit (184, 197, 102, 28);

    layout.orb = getOrbBounds (width, height, orbPositionMix);

    // The corner icons scale with the window's width alone.
    const double d = width / (double) baseWindowWidth;
    // Margin and side length of the corner icons, 15 and 38 pixels at the base width. Both are
    // rounded once and reused, so the four corners match exactly.
    const int e = juce::roundToInt (15.0 * d), s = juce::roundToInt (38.0 * d);
    layout.panicButton = { e, height - e - s, s, s };
    layout.dragButton = { width - e - s, height - e - s, s, s };
    // The paws and the arrows share the top corners, which works because getControlsShown()
    // enables one pair or the other by edition.
    layout.previousPageButton = layout.navLeftButton = { e, e, s, s };
    layout.nextPageButton = layout.navRightButton = { width - e - s, e, s, s };

    const double ax = width / (double) designWidth, ay = height / (double) designHeight;
    const int b = juce::roundToInt (104.0 * ax);
    // Centred between the logo and the next-page button, so both have to be placed first. At the
    // base size the logo ends at 478 and the button starts at 652; the middle is 565, and a width
    // of 156 puts the left edge at 487.
    layout.scoreButton = { (layout.logo.getRight() + layout.nextPageButton.getX()) / 2 - b / 2, juce::roundToInt (3.0 * ay),
                           b, juce::roundToInt (20.0 * ay) };

    layout.overlays = { 0, 0, width, height };
    return layout;
}

//==============================================================================
juce::Font getPageTitleFont (bool mewlark)
{
    // The page label and the pill measurement both take their font from here; if they differed,
    // the pill would no longer fit the drawn title.
    if (mewlark)
        return juce::Font (20.0f, juce::Font::bold);
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), 13.2f, juce::Font::plain).withTypefaceStyle ("Medium");
}

juce::Rectangle<float> getTitlePillBounds (const juce::String& title, bool mewlark, juce::Rectangle<int> labelBounds)
{
    const auto font = getPageTitleFont (mewlark);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, title, 0.0f, 0.0f);

    juce::Rectangle<float> ink;
    bool any = false;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto& glyph = glyphs.getGlyph (i);
        // Every box takes the full height of the font instead of the letter's own outline, so the
        // pill is equally high for all titles.
        const juce::Rectangle<float> box (glyph.getLeft(), glyph.getBaselineY() - font.getAscent(),
                                          glyph.getRight() - glyph.getLeft(), font.getHeight());
        if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
            continue;
        // The first box is taken as it is, so the default rectangle at the origin plays no part in
        // the union.
        ink = any ? ink.getUnion (box) : box;
        any = true;
    }

    const float tw = ink.getWidth(), th = ink.getHeight();
    const float w = mewlark ? tw + 10.0f : tw + 7.0f;
    // The minimum matters when there are no glyphs to measure: an empty title gives a pill of 10 x
    // 16 in Mewlark and 7 x 11 in the base edition.
    const float h = mewlark ? juce::jmax (th + 4.0f, 16.0f) : juce::jmax (th + 2.0f, 11.0f);
    return juce::Rectangle<float> (w, h).withCentre (labelBounds.toFloat().getCentre());
}
