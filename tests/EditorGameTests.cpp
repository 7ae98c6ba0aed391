// The game's scoring on a real editor at 100 %: sparks striking knobs, the events their groups
// earn, the score button tick by tick and the knobs' game colours and flashes.
#include "EditorGameTestSupport.h"
#include "EngineTestSupport.h"
#include "HighScores.h"
#include "QuibPalette.h"
#include "UiTestSupport.h"

namespace
{
    using A = EditorTestAccess;
    using G = EditorGameTestAccess;
    using GameTest::knobPoint;
    using GameTest::normalised;
    using GameTest::setNormalised;

    // Shorthand for the tests that need just the game's edition. The tests that also compare the
    // other edition, or other sizes, build EditorFixture themselves.
    struct Game : EditorFixture
    {
        Game() : EditorFixture (TestEdition::torvex) {}

        DualModeKnob* knob (int k) { return &A::knob (e(), k); }
        // 0 means that no voice-over was asked for, as the event cases with voice-overs off
        // expect.
        int voiceOver() { return ProcessorTestAccess::takeVoiceOverRequest (*processor); }
    };

    // The pointer leads into the knob's own string, so it is good only while the knob lives and
    // its mainParameterId stays unchanged.
    const char* idOf (DualModeKnob* knob) { return knob->mainParameterId.toRawUTF8(); }
}

// Each row of the table plays one hit on a fresh editor and then checks every trace it leaves: the
// parameter, the spark's velocity, the score in the editor and in the state, and the record of the
// spark's group.
TEST (EditorGame, SparkHits)
{
    // The editor's generator gets this same seed, so its first draw can be worked out in advance.
    // The two bullseye rows need it, as their strength varies with a random number.
    constexpr juce::int64 seed = 77;
    const float pinnedDraw = juce::Random (seed).nextFloat();

    const struct Case
    {
        const char* name;
        bool game;
        int page;
        // Differs from struck in the granular row: knob 0 is hidden on that page, so the spark in
        // its circle strikes knob 4 instead.
        int aimedAt;        // the knob whose circle the spark is in
        int struck;         // the knob expected to take the hit; -1 for none
        float damage;
        float before;
        float dx, dy;       // position in radii from the circle's centre
        // A struck spark leaves with 0.82 of its speed, heading away from the centre: { 0, -50 }
        // from below becomes { 0, 41 }. One already moving away is slowed but not turned, and at
        // the exact centre there is no direction to bounce in, so the velocity stays.
        juce::Point<float> velocity, velocityAfter;
        // A plain hit scales the value by 5 % per point of damage, up in the upper half and down
        // in the lower: 0.5 * 1.05 = 0.525, and with damage 2 struck low 0.5 * 0.9 = 0.45. 0.97 *
        // 1.05 passes 1 and is held there. Nearer the centre the bullseye takes 10 to 15 %
        // instead, and the centre itself counts as low.
        float after;
        // Set only when the hit itself brings the knob to an end. Reaching 1 is extreme alone,
        // reaching 0 is both, and a knob that already stood at 0 is neither.
        bool extreme, zeroed;
    } cases[] {
        { "plain hit high, damage 1", true, EditorPage::filter, 11, 11, 1.0f, 0.5f, 0.6f, -0.6f, { -100, 100 }, { 82, -82 }, 0.525f, false, false },
        { "plain hit low, damage 1", true, EditorPage::filter, 11, 11, 1.0f, 0.5f, 0.0f, 0.7f, { 0, -50 }, { 0, 41 }, 0.475f, false, false },
        { "moving away keeps its way", true, EditorPage::filter, 11, 11, 1.0f, 0.5f, 0.6f, -0.6f, { 100, -100 }, { 82, -82 }, 0.525f, false, false },
        { "damage 0 scores, moves nothing", true, EditorPage::filter, 11, 11, 0.0f, 0.5f, 0.0f, 0.7f, { 0, -50 }, { 0, 41 }, 0.5f, false, false },
        { "plain hit low, damage 2", true, EditorPage::filter, 11, 11, 2.0f, 0.5f, 0.0f, 0.7f, { 0, -50 }, { 0, 41 }, 0.45f, false, false },
        { "bullseye high, damage 2", true, EditorPage::filter, 11, 11, 2.0f, 0.5f, 0.0f, -0.3f, { 0, 50 }, { 0, -41 },
          0.5f * (1.0f + (0.1f + 0.05f * pinnedDraw) * 2.0f), false, false },
        { "centre: velocity kept", true, EditorPage::filter, 11, 11, 1.0f, 0.5f, 0.0f, 0.0f, { 30, 40 }, { 30, 40 },
          0.5f * (1.0f - (0.1f + 0.05f * pinnedDraw)), false, false },
        { "0.97 struck high goes to 1", true, EditorPage::filter, 11, 11, 1.0f, 0.97f, 0.0f, -0.7f, { 0, 50 }, { 0, -41 }, 1.0f, true, false },
        { "0.004 struck high snaps to 0", true, EditorPage::filter, 11, 11, 1.0f, 0.004f, 0.0f, -0.7f, { 0, 50 }, { 0, -41 }, 0.0f, true, true },
        { "0 cannot be knocked down again", true, EditorPage::filter, 11, 11, 1.0f, 0.0f, 0.0f, -0.7f, { 0, 50 }, { 0, -41 }, 0.0f, false, false },
        { "the limiter is never struck", true, EditorPage::output, 34, -1, 1.0f, 0.5f, 0.0f, 0.0f, { 1, 1 }, { 1, 1 }, 0.5f, false, false },
        { "the output knob is never struck", true, EditorPage::output, 35, -1, 1.0f, 0.5f, 0.0f, 0.0f, { 1, 1 }, { 1, 1 }, 0.5f, false, false },
        { "a hidden knob is passed over", true, EditorPage::granular, 0, 4, 1.0f, 0.5f, 0.0f, 0.7f, { 0, -50 }, { 0, 41 }, 0.475f, false, false },
        { "just outside the circle", true, EditorPage::filter, 11, -1, 1.0f, 0.5f, 0.0f, 1.02f, { 1, 1 }, { 1, 1 }, 0.5f, false, false },
        { "outside the game sparks pass", false, EditorPage::filter, 11, -1, 1.0f, 0.5f, 0.0f, 0.0f, { 1, 1 }, { 1, 1 }, 0.5f, false, false },
    };

    // The fixture is rebuilt per row because score, group records and parameter values would
    // otherwise carry over into the next one.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorFixture f (c.game ? TestEdition::torvex : TestEdition::mewlark);
        f.e().setPage (c.page);
        // Restarts the sequence so that the next draw equals pinnedDraw. Any draw added between
        // here and the hit would shift the bullseye results.
        G::editorRandom (f.e()).setSeed (seed);
        setParameter (*f.processor, "torvexSparkDamage", c.damage);

        // The knob shows its main parameter (the game's patch has some alternates on).
        auto& targetKnob = A::knob (f.e(), c.struck >= 0 ? c.struck : c.aimedAt);
        targetKnob.setAltMode (false, true);
        const auto* id = idOf (&targetKnob);
        setNormalised (*f.processor, id, c.before);
        // Read back instead of taken from the table, so that a miss is compared with what the
        // parameter really holds after any rounding of its own.
        const auto before = normalised (*f.processor, id);
        const int scoreBefore = A::torvexScore (f.e());

        // A copy, because the hit rewrites the velocity it is given and the table is const.
        auto velocity = c.velocity;
        const bool hit = G::hit (f.e(), knobPoint (f.e(), c.aimedAt, c.dx, c.dy), velocity, 7);

        EXPECT_EQ (hit, c.struck >= 0);
        // The tolerance is smaller than the least move in the table, 0.004 down to 0, so a knob
        // that failed to move cannot pass for one that did.
        EXPECT_NEAR (normalised (*f.processor, id), c.struck >= 0 ? c.after : before, 0.0011f);
        EXPECT_NEAR (velocity.x, c.velocityAfter.x, 0.01f);
        EXPECT_NEAR (velocity.y, c.velocityAfter.y, 0.01f);
        // A hit is worth one point whatever the damage: the row with damage 0 scores too.
        EXPECT_EQ (A::torvexScore (f.e()), scoreBefore + (hit ? 1 : 0));
        EXPECT_EQ ((int) stateOf (*f.processor).getProperty (StateKeys::torvexCurrentScore), A::torvexScore (f.e()));

        auto& groups = G::sparkGroups (f.e());
        // A miss must not even create an empty record, and without one there is nothing further to
        // compare.
        if (! hit)
        {
            EXPECT_TRUE (groups.empty());
            continue;
        }

        // Asserted rather than expected, since the at() below throws when the group has no record.
        ASSERT_EQ (groups.count (7), 1u);
        const auto& record = groups.at (7);
        auto* struck = &A::knob (f.e(), c.struck);
        // Goes through all pages to show that the hit is listed under the page it happened on and
        // under no other.
        for (int page = 0; page < EditorPage::count; ++page)
            EXPECT_EQ (record.pageHits[(size_t) page], page == c.page ? std::vector<DualModeKnob*> { struck }
                                                                       : std::vector<DualModeKnob*> {}) << "page " << page;
        EXPECT_EQ (record.extremeKnobs, c.extreme ? std::vector<DualModeKnob*> { struck } : std::vector<DualModeKnob*> {});
        EXPECT_EQ (record.zeroedKnobs, c.zeroed ? std::vector<DualModeKnob*> { struck } : std::vector<DualModeKnob*> {});
    }
}

TEST (EditorGame, AGroupRecordsEachKnobOncePerPage)
{
    Game g;
    g.e().setPage (EditorPage::filter);
    // With damage 0 the hits still score and are recorded, but no knob drifts towards an end while
    // it is struck repeatedly.
    setParameter (*g.processor, "torvexSparkDamage", 0.0f);

    juce::Point<float> v;
    // Knob 8 is struck twice but listed once, in the place of its first hit. The score counts
    // both: four hits here and one on the reverb page make 5.
    for (int k : { 8, 9, 8, 10 })
        ASSERT_TRUE (G::hit (g.e(), knobPoint (g.e(), k, 0.5f, 0.5f), v, 3));
    // The same group goes on after the page change, and its new hit starts a separate list. Four
    // knobs spread over two pages therefore do not add up to four on one page.
    g.e().setPage (EditorPage::reverb);
    ASSERT_TRUE (G::hit (g.e(), knobPoint (g.e(), 24, 0.5f, 0.5f), v, 3));

    const auto& record = G::sparkGroups (g.e()).at (3);
    EXPECT_EQ (record.pageHits[EditorPage::filter], (std::vector<DualModeKnob*> { g.knob (8), g.knob (9), g.knob (10) }));
    EXPECT_EQ (record.pageHits[EditorPage::reverb], (std::vector<DualModeKnob*> { g.knob (24) }));
    EXPECT_EQ (A::torvexScore (g.e()), 5);
}

// Fills in a group's record by hand and finishes the group, so each combination of events can be
// tested without aiming sparks. The rows also settle which event wins when several are due: a game
// over shuts out the others, even while it is itself cooling down.
TEST (EditorGame, GroupEvents)
{
    // Separate bits, so that a row can combine them, as zeroed | fourOnFilter does.
    enum Hits { fourOnFilter = 1, zeroed = 2, extreme = 4, fiveOnFilter = 8 };
    const struct Case
    {
        const char* name;
        int hits;
        bool voiceOvers;
        int cooldownRunning;        // 0 none, 1 game over, 2 the 4,000, 3 the 10,000
        int eventCountBefore;
        int scoreBefore;
        // Four on a page adds 4,000 and a knob at an end 10,000. The fifth such end adds 100,000
        // more: 100 + 10,000 + 100,000 = 110,100. A game over takes 50,000 down to 999, but 1,000
        // and 800 to 0.
        int expectedScore;          // before the group's own hit points
        // 0 none, 1 four on a page, 2 a knob at an end, 3 game over.
        int expectedVoiceOver;
        // 0 none, 1 red on the zeroed knob, 2 green on the four, 3 rainbow on the knob at an end.
        int expectedFlashKind;
        // 0 stands for unchanged: the checks below then expect eventCountBefore. Only a knob at an
        // end raises the count.
        int expectedEventCount;
        // 0 none, 1 for the 4,000, 2 for the 10,000, 3 for game over, 4 when the extra 100,000 is
        // added.
        int expectedScoreFlash;
    } cases[] {
        { "four knobs on a page", fourOnFilter, true, 0, 0, 100, 4100, 1, 2, 0, 1 },
        { "five knobs: the first four flash", fiveOnFilter, true, 0, 0, 100, 4100, 1, 2, 0, 1 },
        { "four, voice-overs off", fourOnFilter, false, 0, 0, 100, 4100, 0, 2, 0, 1 },
        { "four, its cooldown running", fourOnFilter, true, 2, 0, 100, 100, 0, 0, 0, 0 },
        { "a knob to an end", extreme, true, 0, 0, 100, 10100, 2, 3, 1, 2 },
        { "the fifth extreme adds 100,000", extreme, true, 0, 4, 100, 110100, 2, 3, 5, 4 },
        { "extreme, its cooldown running", extreme, true, 3, 0, 100, 100, 0, 0, 0, 0 },
        { "knock-down plus four: game over only", zeroed | fourOnFilter, true, 0, 0, 50000, 999, 3, 1, 0, 3 },
        { "game over at 1000", zeroed, true, 0, 0, 1000, 0, 3, 1, 0, 3 },
        { "game over at 800", zeroed, false, 0, 0, 800, 0, 0, 1, 0, 3 },
        { "game over cooling down: nothing, not even the four", zeroed | fourOnFilter, true, 1, 0, 50000, 50000, 0, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Game g;
        g.e().setPage (EditorPage::filter);
        A::voiceoversEnabled (g.e()) = c.voiceOvers;
        A::highScoreEventCount (g.e()) = c.eventCountBefore;
        if (c.cooldownRunning == 1) G::gameOverCooldown (g.e()) = 5;
        if (c.cooldownRunning == 2) G::award4000Cooldown (g.e()) = 5;
        if (c.cooldownRunning == 3) G::award10000Cooldown (g.e()) = 5;

        // The record of the group, as its hits would leave it.
        auto& record = G::sparkGroups (g.e())[11];
        // The five-knob row takes these four first and then adds knob 12, so the order shows which
        // knobs come within the first four.
        if (c.hits & (fourOnFilter | fiveOnFilter))
            record.pageHits[EditorPage::filter] = { g.knob (8), g.knob (9), g.knob (10), g.knob (11) };
        if (c.hits & fiveOnFilter)
            record.pageHits[EditorPage::filter].push_back (g.knob (12));
        // Both lists are filled because a real hit that reaches 0 enters the knob in both. The row
        // thus also shows that the game over keeps the 10,000 from being paid for the same knob.
        if (c.hits & zeroed)
            record.zeroedKnobs = record.extremeKnobs = { g.knob (9) };
        // Knob 10 stands before knob 8 on purpose: the flash is expected on the first one
        // recorded, not on the one with the lowest number.
        if (c.hits & extreme)
            record.extremeKnobs = { g.knob (10), g.knob (8) };
        A::torvexScore (g.e()) = c.scoreBefore;
        // The state is set along with the editor's copy, because rows that award nothing expect to
        // find the old score in both.
        stateOf (*g.processor).setProperty (StateKeys::torvexCurrentScore, c.scoreBefore, nullptr);

        G::groupFinished (g.e(), 11);

        // The record goes in every row, including those where a cooldown held the event back, so
        // it cannot pay out later.
        EXPECT_TRUE (G::sparkGroups (g.e()).empty());
        EXPECT_EQ (A::torvexScore (g.e()), c.expectedScore);
        EXPECT_EQ ((int) stateOf (*g.processor).getProperty (StateKeys::torvexCurrentScore), c.expectedScore);
        EXPECT_EQ (g.voiceOver(), c.expectedVoiceOver);
        EXPECT_EQ (A::highScoreEventCount (g.e()), c.expectedEventCount > 0 ? c.expectedEventCount : c.eventCountBefore);
        EXPECT_EQ ((int) stateOf (*g.processor).getProperty (StateKeys::torvexHighScoreEventCount),
                   c.expectedEventCount > 0 ? c.expectedEventCount : c.eventCountBefore);
        EXPECT_EQ (G::scoreFlashKind (g.e()), c.expectedScoreFlash);
        EXPECT_EQ (G::knobFlashCount (g.e()), c.expectedFlashKind == 0 ? 0u : 1u);

        // The flash shows on its first tick on exactly the knobs it names.
        if (c.expectedFlashKind != 0)
        {
            const auto flashed = c.expectedFlashKind == 2 ? std::vector<int> { 8, 9, 10, 11 }
                               : c.expectedFlashKind == 1 ? std::vector<int> { 9 } : std::vector<int> { 10 };
            // Taken before the update, as the comparison below needs the colours the knobs have
            // without a flash.
            const auto own = G::knobColours (g.e());
            G::updateKnobHitFlashes (g.e());
            // Knob 12 is looked at too: in the five-knob row it must keep its own colour.
            for (int k : { 8, 9, 10, 11, 12 })
            {
                const bool isFlashed = std::find (flashed.begin(), flashed.end(), k) != flashed.end();
                const auto expected = isFlashed ? GameRules::knobFlashColour (c.expectedFlashKind, 1, own.at (g.knob (k)))
                                                : own.at (g.knob (k));
                EXPECT_EQ (GameTest::outline (*g.knob (k)), expected) << "knob " << k;
            }
        }
    }
}

TEST (EditorGame, GameOverFilesTheFinalScoreFirst)
{
    // Must come before the editor is built, since a new editor reads the file and an old list
    // could then supply the entries checked below.
    getHighScoresFile().deleteFile();
    Game g;
    A::playerName (g.e()) = "Mira";
    A::torvexScore (g.e()) = 50000;
    G::sparkGroups (g.e())[2].zeroedKnobs = { g.knob (0) };

    G::groupFinished (g.e(), 2);
    EXPECT_EQ (A::torvexScore (g.e()), 999);
    // The score is already down to 999, yet the list holds 50,000. Filing after the reduction
    // would lose the player's final score.
    EXPECT_EQ ((int) stateOf (*g.processor).getProperty ("torvexTopScore1"), 50000);

    // The next point leaves the player's best in the list.
    G::addScoreEvent (g.e(), 1, 0);
    // 999 + 1. The lower score is filed under the same name and must not replace Mira's 50,000.
    EXPECT_EQ (A::torvexScore (g.e()), 1000);
    EXPECT_EQ ((int) stateOf (*g.processor).getProperty ("torvexTopScore1"), 50000);
    EXPECT_EQ (stateOf (*g.processor).getProperty ("torvexTopName1").toString(), juce::String ("Mira"));
    EXPECT_TRUE (getHighScoresFile().loadFileAsString().contains ("<ENTRY score=\"50000\" name=\"Mira\"/>"));

    // A group without a record, and any group outside the game, does nothing.
    G::groupFinished (g.e(), 99);
    A::torvexActive (g.e()) = false;
    G::sparkGroups (g.e())[3].zeroedKnobs = { g.knob (0) };
    G::groupFinished (g.e(), 3);
    EXPECT_EQ (A::torvexScore (g.e()), 1000);
    // The record of group 3 is dropped although the game is off, so it does not wait there for the
    // game to come back on.
    EXPECT_TRUE (G::sparkGroups (g.e()).empty());
}

TEST (EditorGame, ScoreSaturates)
{
    Game g;
    // The score stays within 0 and 99,999,999, the largest number of eight digits. The last row
    // would overflow an int if the points were simply added before limiting.
    for (const auto& [start, points, expected] : { std::tuple { 99999990, 100000, 99999999 }, { 5, -10, 0 },
                                                   { 99999999, 2147483647, 99999999 } })
    {
        A::torvexScore (g.e()) = start;
        G::addScoreEvent (g.e(), points, 0);
        EXPECT_EQ (A::torvexScore (g.e()), expected) << start << " + " << points;
    }
}

TEST (EditorGame, ScoreButtonTickByTick)
{
    Game g;
    auto& button = A::scoreButton (g.e());
    const auto text = [&button] { return button.getButtonText(); };
    const auto colour = [&button] { return button.findColour (juce::TextButton::textColourOffId); };

    // INCORRECT blinks full and dim red every 6 ticks, for its 120 ticks.
    G::incorrectFlashTicks (g.e()) = 120;
    for (int t = 0; t < 120; ++t)
    {
        // The ticks left before this update decide the brightness: 120 / 6 = 20 is even and full,
        // 119 to 114 give 19 and are dim, 113 to 108 give 18 and are full again.
        const int left = 120 - t;
        G::updateScoreDisplay (g.e());
        ASSERT_EQ (text(), juce::String ("INCORRECT"));
        ASSERT_EQ (colour().getAlpha(), (left / 6) % 2 == 1 ? 89 : 255) << "ticks left " << left;
    }

    // The banner: a three-letter name gives a 16-character text shown for 180 ticks.
    G::bannerText (g.e()) = "WELCOME BACK BOB";
    G::bannerTick (g.e()) = 0;
    G::bannerTicksLeft (g.e()) = GameRules::bannerDuration ("WELCOME BACK BOB");
    EXPECT_EQ (G::bannerTicksLeft (g.e()), 180);
    EXPECT_EQ (GameRules::bannerDuration (juce::String::repeatedString ("X", 40)), 224);
    // The text moves one place left every 4 ticks through a window of 8, starting behind 8 blanks.
    // At tick 64 it has moved 16 places, 8 of them blanks, so the window begins at the text's
    // ninth character: "BACK BOB". From tick 96 on the window is empty.
    const std::map<int, juce::String> slices { { 0, "        " }, { 4, "       W" }, { 35, "WELCOME " },
                                               { 64, "BACK BOB" }, { 80, " BOB    " },
                                               { 95, "B       " }, { 179, "        " } };
    // Exactly as many updates as the banner lasts, so that the next one below already belongs to
    // the score.
    for (int t = 0; t < 180; ++t)
    {
        G::updateScoreDisplay (g.e());
        ASSERT_EQ (colour(), GameRules::bannerColour);
        if (const auto found = slices.find (t); found != slices.end())
        {
            EXPECT_EQ (text(), found->second) << "tick " << t;
        }
    }

    // Then the score rolls: an eighth of the gap, at least 1, in a green flash.
    A::torvexScore (g.e()) = 1000;
    A::displayedScore (g.e()) = 0;
    G::scoreFlashKind (g.e()) = 1;
    G::scoreFlashTicks (g.e()) = 6;
    // The gap is divided as whole numbers: 1000 / 8 = 125, then 875 / 8 = 109 gives 234, 766 / 8 =
    // 95 gives 329, and so on. The flash is dim for its first two updates here and full for the
    // next three.
    for (const auto& [shown, alpha] : { std::pair { 125, 115 }, { 234, 115 }, { 329, 255 }, { 412, 255 }, { 485, 255 } })
    {
        G::updateScoreDisplay (g.e());
        EXPECT_EQ (text(), GameRules::formatScore (shown));
        EXPECT_EQ (colour(), juce::Colour (0xff00ff00).withAlpha ((juce::uint8) alpha)) << shown;
    }
    EXPECT_EQ (text(), juce::String ("00000485"));

    // Once the gap is under 8 an eighth of it rounds to 0, and only the least step of 1 brings the
    // display to its goal. 200 updates leave ample room for that.
    for (int t = 0; t < 200; ++t)
        G::updateScoreDisplay (g.e());
    EXPECT_EQ (text(), juce::String ("00001000"));
    EXPECT_EQ (colour(), QuibPalette::textColour);
    EXPECT_EQ (G::scoreFlashKind (g.e()), 0);
}

TEST (EditorGame, ScoreFlashColours)
{
    // Neighbouring ticks pin the edge of a blink: kind 2 is full at 10 and dim at 9, kind 3 full
    // at 120 and dim at 119. Kind 0 gives its plain colour even with ticks left.
    const struct { int kind, ticksLeft; juce::uint32 argb; } cases[] {
        { 1, 90, 0xff00ff00 }, { 1, 5, 0x7300ff00 }, { 2, 9, 0x73ff00ff }, { 2, 10, 0xffff00ff },
        { 3, 120, 0xffff0000 }, { 3, 119, 0x6bff0000 }, { 0, 10, 0xffe2ebff },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GameRules::scoreFlashColour (c.kind, c.ticksLeft).getARGB(), c.argb) << c.kind << " at " << c.ticksLeft;

    // The rainbow's hue turns by 0.037 per tick.
    const auto rainbow = GameRules::scoreFlashColour (4, 10);
    EXPECT_NEAR (rainbow.getHue(), 0.37f, 0.005f);
    EXPECT_EQ (rainbow.getAlpha(), 255);
}

TEST (EditorGame, ScoreButtonShowsOnlyInTheGameWithTheScoreboard)
{
    for (const auto& [game, scoreboard] : { std::pair { true, true }, { true, false }, { false, true } })
    {
        EditorFixture f (game ? TestEdition::torvex : TestEdition::mewlark);
        A::scoreboardEnabled (f.e()) = scoreboard;
        A::torvexScore (f.e()) = 100;
        G::scoreFlashTicks (f.e()) = 10;
        G::scoreFlashKind (f.e()) = 2;

        // One tick takes the display from 0 to 100 / 8 = 12, rounded down, and the flash from 10
        // to 9 ticks.
        f.tick();
        EXPECT_EQ (A::scoreButton (f.e()).isVisible(), game && scoreboard);
        // The roll and the flash advance whether or not the button shows.
        EXPECT_EQ (A::displayedScore (f.e()), 12);
        EXPECT_EQ (G::scoreFlashTicks (f.e()), 9);
    }
}

TEST (EditorGame, KnobFlashesAndColours)
{
    Game g;
    G::editorRandom (g.e()).setSeed (5);
    G::randomiseKnobColours (g.e());

    // The golden-ratio rainbow, drawn in the order of the rules.
    juce::Random reference (5);
    // One draw for the starting hue, then saturation and brightness for each knob in turn. The
    // comparison holds only while the editor draws in this same order.
    const auto start = reference.nextFloat();
    for (int k = 0; k < EditorKnobs::count; ++k)
    {
        const auto s = reference.nextFloat();
        const auto b = reference.nextFloat();
        ASSERT_EQ (G::knobColours (g.e()).at (g.knob (k)), GameRules::gameKnobColour (k, start, s, b)) << k;
        ASSERT_EQ (GameTest::outline (*g.knob (k)), GameRules::gameKnobColour (k, start, s, b));
    }

    const auto outline = [&g] (int k) { return GameTest::outline (*g.knob (k)); };
    const auto own = [&g] (int k) { return G::knobColours (g.e()).at (g.knob (k)); };

    // Red on knob 0, rainbow on knob 1, green on 2 and 0: each blink shows its colour when
    // t / 6 is even; knob 0 ends in the colour of the flash applied last.
    G::addKnobFlash (g.e(), { g.knob (0) }, GameRules::redFlash);
    G::addKnobFlash (g.e(), { g.knob (1) }, GameRules::rainbowFlash);
    G::addKnobFlash (g.e(), { g.knob (2), g.knob (0) }, GameRules::greenFlash);
    G::addKnobFlash (g.e(), {}, GameRules::greenFlash);
    G::addKnobFlash (g.e(), { g.knob (3) }, 9);     // kind clamped to the rainbow
    // Five calls but four flashes: the one with an empty list adds nothing.
    EXPECT_EQ (G::knobFlashCount (g.e()), 4u);

    // Counts from 1 because the first update already shows a flash at t = 1.
    for (int t = 1; t <= 300; ++t)
    {
        G::updateKnobHitFlashes (g.e());
        if (t < 60)
        {
            // Ticks 1 to 5 show the flash, 6 to 11 the knob's own colour. Red and green on knob 0
            // run in step, so the green added later covers the red whenever both are lit.
            const bool on = (t / 6) % 2 == 0;
            ASSERT_EQ (outline (0), on ? juce::Colour (0xff37ff5f) : own (0)) << t;
            ASSERT_EQ (outline (2), on ? juce::Colour (0xff37ff5f) : own (2)) << t;
        }
        else
        {
            ASSERT_EQ (outline (0), own (0)) << t;
            ASSERT_EQ (outline (2), own (2)) << t;
        }

        // The rainbow is still full at 180 and then fades evenly until 300: at 240 half of the 120
        // ticks are left, giving 128, and at 299 one is left, 255 / 120, or about 2.
        if (t == 180 || t == 240 || t == 299)
        {
            EXPECT_EQ (outline (1).getAlpha(), t == 180 ? 255 : t == 240 ? 128 : 2) << t;
        }
        if (t == 60)
        {
            // Red and green have ended together, and the two rainbows remain.
            EXPECT_EQ (G::knobFlashCount (g.e()), 2u);
        }
    }
    EXPECT_EQ (outline (1), own (1));
    EXPECT_EQ (outline (3), own (3));
    EXPECT_EQ (G::knobFlashCount (g.e()), 0u);

    // Five or more knobs in a green flash: only the first four.
    G::addKnobFlash (g.e(), { g.knob (4), g.knob (5), g.knob (6), g.knob (7), g.knob (8) }, GameRules::greenFlash);
    G::updateKnobHitFlashes (g.e());
    EXPECT_EQ (outline (7), juce::Colour (0xff37ff5f));
    EXPECT_EQ (outline (8), own (8));

    // Reset: every coloured knob back to the accent, no map, no flashes.
    G::resetKnobColours (g.e());
    for (int k = 0; k < EditorKnobs::count; ++k)
        ASSERT_EQ (outline (k), QuibPalette::accentColour) << k;
    EXPECT_TRUE (G::knobColours (g.e()).empty());
    EXPECT_EQ (G::knobFlashCount (g.e()), 0u);
}

TEST (EditorGame, KnobFlashColoursWithoutGameColours)
{
    // A knob outside the colour map blinks against the accent colour.
    const struct { int kind, t; juce::uint32 argb; } cases[] {
        { 1, 1, 0xffff2323 }, { 1, 6, 0xff4be0ff }, { 1, 12, 0xffff2323 }, { 2, 59, 0xff4be0ff }, { 2, 60, 0xff37ff5f },
    };
    // The colour alone knows no end: kind 2 at t = 60 is lit again, as 60 / 6 is even. When a
    // flash stops is a separate question, answered by knobFlashEnds below.
    for (const auto& c : cases)
        EXPECT_EQ (GameRules::knobFlashColour (c.kind, c.t, QuibPalette::accentColour).getARGB(), c.argb) << c.kind << " " << c.t;

    // The last tick of a flash already counts as its end: 60 for red and green, 300 for the
    // rainbow.
    for (const auto& [kind, t, ends] : { std::tuple { 1, 59, false }, { 1, 60, true }, { 2, 60, true }, { 3, 299, false }, { 3, 300, true } })
        EXPECT_EQ (GameRules::knobFlashEnds (kind, t), ends) << kind << " " << t;

    // The rainbow's hue runs along 7.5 f^2 + 1.5 f.
    EXPECT_NEAR (GameRules::knobFlashColour (3, 30, {}).getHue(), std::fmod (7.5f * 0.01f + 0.15f, 1.0f), 0.005f);
    EXPECT_EQ (GameRules::knobFlashColour (3, 300, {}).getAlpha(), 0);
}

TEST (EditorGame, ClearingSparksForgetsTheirGroups)
{
    Game g;
    // A record with no hits in it, to show that clearing drops records as well as the sparks
    // themselves.
    G::sparkGroups (g.e())[4] = {};
    A::sparkOverlay (g.e()).emitSparks ({ 10, 10 }, { 20, 10 }, juce::Colours::red, 5, 1, 1, 1, 1, 0.5f, 1);

    G::clearSparks (g.e());
    EXPECT_TRUE (G::sparkGroups (g.e()).empty());
    EXPECT_TRUE (A::sparkOverlay (g.e()).getSparks().empty());

    // Turning the sparks off in the state clears them on the next tick, records included.
    G::sparkGroups (g.e())[5] = {};
    stateOf (*g.processor).setProperty (StateKeys::sparksOn, false, nullptr);
    g.tick();
    EXPECT_TRUE (G::sparkGroups (g.e()).empty());
}

TEST (EditorGame, SparkNudgesWriteInsideAnOpenGesture)
{
    // Counts the gestures the host sees per parameter, and how deep they nest.
    struct GestureLog : juce::AudioProcessorListener
    {
        // These two are pure virtual in the listener and need a body, though only the gestures
        // matter here.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            ++begins[index];
            // A depth of 2 would mean that a gesture was begun while another on the same parameter
            // was still open.
            maxDepth = std::max (maxDepth, ++depth[index]);
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { --depth[index]; }

        std::map<int, int> begins, depth;
        int maxDepth = 0;
    };

    const auto indexOf = [] (QuiboltAudioProcessor& p, const char* id)
    {
        return p.getParameterState().getParameter (id)->getParameterIndex();
    };

    // Someone may already be holding the parameter when a spark strikes. The nudge must then write
    // within that gesture, and open one of its own only when nobody holds it.
    for (const auto* holder : { "mini display", "the knob's own drag", "nobody" })
    {
        SCOPED_TRACE (holder);
        Game g;
        UiTest::ScopedDesktopWindow window (g.e());
        g.e().setPage (EditorPage::main);
        setParameter (*g.processor, "torvexSparkDamage", 1.0f);
        for (int k : { 2, 3 })
            g.knob (k)->setAltMode (false, true);   // drop time (not synced) and curve
        GestureLog log;
        // Added before the mouse goes down, so that the holder's own gesture is logged and a
        // second one on top of it shows as depth 2.
        g.processor->addListener (&log);

        auto& display = A::miniDisplay (g.e());
        auto& dial = g.knob (2)->slider;
        const auto centre = [] (juce::Component& c) { return c.getLocalBounds().getCentre().toFloat(); };
        if (juce::String (holder) == "mini display")
            display.mouseDown (UiTest::mouseEvent (display, centre (display), UiTest::leftButton));
        if (juce::String (holder) == "the knob's own drag")
        {
            dial.mouseDown (UiTest::mouseEvent (dial, centre (dial), UiTest::leftButton));
            dial.mouseDrag (UiTest::mouseEvent (dial, centre (dial) + juce::Point<float> (0, -6), UiTest::leftButton,
                                                1, centre (dial), true));
        }
        // A copy taken after the holder's gestures have begun, so that the differences below count
        // only those begun by the sparks.
        auto before = log.begins;

        // Knobs 2 (drop time) and 3 (curve): the parameters the mini display holds.
        juce::Point<float> v;
        for (int k : { 2, 3 })
            ASSERT_TRUE (G::hit (g.e(), knobPoint (g.e(), k, 0.0f, -0.7f), v, 1));

        const bool displayHolds = juce::String (holder) == "mini display";
        const bool knobHolds = juce::String (holder) == "the knob's own drag";
        const auto dropTime = indexOf (*g.processor, "dropTime"), curve = indexOf (*g.processor, "curve");
        // The mini display holds both parameters, while the knob's own drag holds only the drop
        // time. In that second case the curve still needs a gesture of its own.
        EXPECT_EQ (log.begins[dropTime] - before[dropTime], displayHolds || knobHolds ? 0 : 1);
        EXPECT_EQ (log.begins[curve] - before[curve], displayHolds ? 0 : 1);
        EXPECT_LE (log.maxDepth, 1);

        if (displayHolds)
            display.mouseUp (UiTest::mouseEvent (display, centre (display), {}));
        if (knobHolds)
            dial.mouseUp (UiTest::mouseEvent (dial, centre (dial), {}));
        // The processor keeps only a pointer to the log, which is destroyed before the processor
        // is, so it must be taken off here. Doing so after the mouse is released lets the log see
        // the last gestures end.
        g.processor->removeListener (&log);
        for (const auto& [index, depth] : log.depth)
            EXPECT_EQ (depth, 0) << "parameter " << index;
    }
}

TEST (EditorGame, GalleryOfTheGameAtThreeSizes)
{
    for (int percent : { 100, 150, 200 })
    {
        EditorFixture f (TestEdition::torvex, percent);
        G::stopTimer (f.e());
        f.e().setPage (EditorPage::filter);
        // The editor, the audition effects and the overlay each have their own generator. All
        // three are seeded so that the picture comes out the same on every run.
        G::editorRandom (f.e()).setSeed (8);
        G::auditionRandom (f.e()).setSeed (8);
        A::sparkOverlay (f.e()).setRandomSeed (8);
        setParameter (*f.processor, "torvexSparkAmount", 2.0f);
        for (int t = 0; t < 40; ++t)
        {
            // New effects at ticks 0, 10, 20 and 30, so the picture holds sparks of different
            // ages.
            if (t % 10 == 0)
                G::showAuditionEffects (f.e());
            A::sparkOverlay (f.e()).timerCallback();
            f.tick();
        }
        G::addKnobFlash (f.e(), { &A::knob (f.e(), 8), &A::knob (f.e(), 9), &A::knob (f.e(), 10), &A::knob (f.e(), 11) },
                         GameRules::greenFlash);
        // Set after the loop, as the ticks above would have used the banner up.
        G::bannerText (f.e()) = "WELCOME BACK MIRA";
        G::bannerTick (f.e()) = 40;
        G::bannerTicksLeft (f.e()) = 100;
        f.tick();

        const auto image = UiTest::paintToImage (f.e());
        UiTest::writeToGallery (image, "game-filter-" + juce::String (percent));

        // The banner's green shows inside the score button.
        const auto button = A::scoreButton (f.e()).getBounds();
        int green = 0;
        for (int y = button.getY(); y < button.getBottom(); ++y)
            for (int x = button.getX(); x < button.getRight(); ++x)
                green += UiTest::near (image.getPixelAt (x, y), GameRules::bannerColour, 40) ? 1 : 0;
        // The least number of green pixels grows with the size: 10, 15 and 20.
        EXPECT_GT (green, 10 * percent / 100) << percent;
        // The tick shows the slice for 40 before it moves on: 10 places in, less the 8 leading
        // blanks, starts at the third character, "LCOME BA".
        EXPECT_EQ (A::scoreButton (f.e()).getButtonText(), GameRules::bannerSlice ("WELCOME BACK MIRA", 40));
    }
}
