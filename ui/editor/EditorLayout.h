#pragma once

// The editor's pages and layout as data: which pages each edition offers, which knobs and
// controls a page shows, the knob table, and every control's rectangle at a given window
// size. Free functions of plain values, so they are testable without a window; the editor's
// resized() and page layout only apply what these return.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <bitset>
#include <optional>
#include <vector>

/** The editor's pages. */
namespace EditorPage
{
    enum : int
    {
        main = 0,
        granular,
        filter,
        delay,
        reverb,
        micromod,
        sparks,
        output
    };

    constexpr int count = 8;
}

/** What decides the pages on offer: the Mewlark edition, and the game mode inside it. */
struct PageRules
{
    bool mewlark = false;
    bool torvexActive = false; // counts only inside the Mewlark edition

    bool gameOn() const noexcept { return mewlark && torvexActive; }
};

//==============================================================================
// Pages

/** "MAIN", "GRANULAR", ... "OUTPUT"; "MAIN" for a value outside 0..7. */
juce::String getPageTitle (int page);

/** The page a request for `page` shows: in the base edition anything but MAIN and OUTPUT
    becomes MAIN; in Mewlark SPARKS becomes OUTPUT outside the game; other values pass. */
int resolvePage (int page, PageRules rules);

/** The next (direction >= 0) or previous page from `from`, wrapping and skipping SPARKS
    outside the game; nothing in the base edition, which has no page buttons. */
std::optional<int> steppedPage (int from, int direction, PageRules rules);

/** The pages the navigation menu lists, in order. */
std::vector<int> getNavigationPages (PageRules rules);

struct PageMenuItem
{
    int id = 0;
    juce::String text;
    bool ticked = false;
};

/** One item per listed page: id = position + 1, the page's title, ticked on `currentPage`. */
std::vector<PageMenuItem> getPageMenuItems (const std::vector<int>& pages, int currentPage);

/** The page a menu result chooses; nothing for 0 (dismissed) or an id past the list. */
std::optional<int> pageForMenuResult (const std::vector<int>& pages, int result);

//==============================================================================
// Knobs

namespace EditorKnobs
{
    constexpr int count = 60;

    /** One knob: its main parameter and label, its alternate parameter and label, and the
        flag parameter that stores its mode (empty strings where it has none). */
    struct Row
    {
        const char* mainId;
        const char* mainLabel;
        const char* altId;
        const char* altLabel;
        const char* flagId;
    };

    const std::array<Row, count>& table();

    /** The output knob, whose alternate stands for the Mewlark edition. */
    constexpr int output = 35;
    /** The four compact delay knobs 12..15 and the eight left/right ones 16..23. */
    constexpr int firstCompactDelay = 12, firstStereoDelay = 16, lastStereoDelay = 23;
    /** The 24 MICROMOD knobs, four per source. */
    constexpr int firstMicromod = 36, lastMicromod = 59;
    constexpr int micromodSources = 6;

    /** A page's four knobs on the slots top left, bottom left, top right, bottom right. */
    struct Group
    {
        int page;
        int micromodSource; // -1 outside MICROMOD
        std::array<int, 4> knobs;
    };

    /** The thirteen groups of four: one per page, MICROMOD once per source. */
    const std::array<Group, 13>& groups();

    /** The first of the four knobs of a MICROMOD source; LFO 1's for a value outside 0..5. */
    int firstKnobOfMicromodSource (int source);

    /** The knobs whose mode the timer keeps in line with their own flag parameter, in the
        timer's order: knob 2 in every edition; the Mewlark list (knob 12 .. knob 27) before
        knob 14's stereo switch, the left/right pairs after it. */
    constexpr int dropTimeKnob = 2;
    const std::vector<int>& mewlarkFlagSyncedKnobs();
    const std::vector<int>& stereoDelayFlagSyncedKnobs();
}

/** The knobs a page shows once its layout has run. DELAY: the compact four while
    `delayStereoMix` < 0.999 and the eight L/R knobs while it is > 0.001; SPARKS only in the
    game; MICROMOD the four of `micromodSource`. */
std::bitset<EditorKnobs::count> getKnobsShown (int page, PageRules rules, float delayStereoMix, int micromodSource);

/** The controls other than the knobs that a page shows. */
struct ControlVisibility
{
    bool pageButtons = false;    // paws: previous and next page (Mewlark)
    bool navButtons = false;     // MAIN/OUTPUT arrows (base edition)
    bool miniDisplay = false;
    bool dualityButton = false;
    bool scoreButton = false;
    bool filterTypeBox = false;
    bool delayButtons = false;   // PING PONG and SYNC/FREE
    bool micromodSourceBox = false;
};

ControlVisibility getControlsShown (int page, PageRules rules, bool scoreboardEnabled);

/** The colour of the page and corner icons: the accent, in the game each page's own. */
juce::Colour getPageIconColour (int page, PageRules rules);

/** The mini display's tooltip for the edition. */
juce::String getMiniDisplayTooltip (PageRules rules);

//==============================================================================
// Sizes and rectangles

/** The design grid, and the window at 100 %. */
constexpr int designWidth = 470, designHeight = 236;
constexpr int baseWindowWidth = 705, baseWindowHeight = 354;

/** 150 and 200 stay, anything else is 100. */
int validUiScale (int percent) noexcept;
juce::Point<int> getEditorSize (int percent);

/** A window moved, not resized, so that it lies within the screen's work area; one larger
    than the area has its top-left corner at the area's, where its title bar stays in reach. */
juce::Rectangle<int> keepWindowInArea (juce::Rectangle<int> window, juce::Rectangle<int> workArea) noexcept;

/** A rectangle of design units at a window of width x height pixels, each coordinate
    rounded (ties to even). */
juce::Rectangle<int> designRectangle (double x, double y, double w, double h, int width, int height);

/** The audition orb's square: centred, at 44.5 % of the height in the base edition and
    30.6 % in Mewlark, `orbPositionMix` crossfading between them. */
juce::Rectangle<int> getOrbBounds (int width, int height, float orbPositionMix);

struct EditorLayout
{
    juce::Rectangle<int> logo;
    std::array<juce::Rectangle<int>, EditorKnobs::count> knobs;
    juce::Rectangle<int> pageLabel, pageMenuButton;
    juce::Rectangle<int> miniDisplay, filterTypeBox, micromodSourceBox;
    juce::Rectangle<int> delaySyncButton, pingPongButton, dualityButton;
    juce::Rectangle<int> orb;
    juce::Rectangle<int> panicButton, dragButton;
    juce::Rectangle<int> previousPageButton, nextPageButton, navLeftButton, navRightButton;
    juce::Rectangle<int> scoreButton;
    juce::Rectangle<int> overlays;
};

EditorLayout computeEditorLayout (int width, int height, bool mewlark, float orbPositionMix);

//==============================================================================
// The page title

/** The title's font: bold 20 in Mewlark, the sans-serif "Medium" at 13.2 in the base
    edition (Debian's DejaVu Sans has no Medium and gives Book). */
juce::Font getPageTitleFont (bool mewlark);

/** The dark pill behind the title, centred on the label's bounds: its size follows the
    union of the title's glyph boxes in the title font. */
juce::Rectangle<float> getTitlePillBounds (const juce::String& title, bool mewlark, juce::Rectangle<int> labelBounds);
