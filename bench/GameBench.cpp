// The game's share of a 16 ms frame: one tick with 120 sparks in flight, many of them striking
// knobs (the tick writes the high-score file once); one hit alone; a 100-spark audition burst.
#include "BenchSupport.h"

#include "../tests/EditorGameTestSupport.h"

namespace
{
    using A = EditorTestAccess;
    using G = EditorGameTestAccess;

    /** A game editor on FILTER with its own timer stopped, the damage at 1. */
    struct GameBench
    {
        GameBench() : fixture (TestEdition::torvex)
        {
            G::stopTimer (fixture.e());
            fixture.e().setPage (EditorPage::filter);
            bench::setParameter (*fixture.processor, "torvexSparkDamage", 1.0f);
        }

        ~GameBench() { bench::forgetLastEdition(); }

        QuiboltAudioProcessorEditor& e() { return fixture.e(); }

        EditorFixture fixture;
    };

    /** 120 sparks of one group: every `inKnobs`-th one inside a knob's circle (moving into it),
        the others in open space. */
    std::vector<QuibSparkOverlay::Spark> sparksFor (QuiboltAudioProcessorEditor& e, int inKnobs)
    {
        std::vector<QuibSparkOverlay::Spark> sparks;
        juce::Random random (3);
        for (int i = 0; i < 120; ++i)
        {
            QuibSparkOverlay::Spark s;
            const bool inKnob = inKnobs > 0 && i % inKnobs == 0;
            s.position = inKnob ? GameTest::knobPoint (e, 8 + i % 4, 0.3f * random.nextFloat(), -0.3f * random.nextFloat())
                                : juce::Point<float> (300.0f + 100.0f * random.nextFloat(), 20.0f + 300.0f * random.nextFloat());
            s.origin = s.position;
            s.velocity = { 200.0f * (random.nextFloat() - 0.5f), 120.0f * (random.nextFloat() - 0.5f) };
            s.colour = juce::Colours::orange;
            s.lifetime = 100.0f;
            s.bounceLimit = 4;
            s.groupId = 1;
            sparks.push_back (s);
        }
        return sparks;
    }
}

/** One game tick with 120 sparks: the spark overlay's step with its hit tests (every spark
    (1), every fourth (4) or none (0) striking a knob, each hit nudging it, scoring and
    merging the high-score list), the file written once at the step's end, then the editor's
    timer tick with the game frame. */
static void GameTickWith120Sparks (benchmark::State& state)
{
    GameBench bench;
    auto& overlay = A::sparkOverlay (bench.e());
    const auto sparks = sparksFor (bench.e(), (int) state.range (0));
    int hits = 0;

    bench::runAsFrameShare (state, [&]
    {
        overlay.setSparks (sparks);
        const int before = A::torvexScore (bench.e());
        overlay.timerCallback();
        A::tick (bench.e());
        hits += A::torvexScore (bench.e()) - before;
    });

    state.counters["hits_per_tick"] = (double) hits / (double) std::max<benchmark::IterationCount> (1, state.iterations());
}
BENCHMARK (GameTickWith120Sparks)->ArgName ("every")->Arg (0)->Arg (4)->Arg (1)->Unit (benchmark::kMillisecond);

/** One spark hit outside a spark tick: the nudge, the point, the merge into the high-score
    list with the file as it is on disk, the file rewrite and the About panel's lines. */
static void GameOneHit (benchmark::State& state)
{
    GameBench bench;
    A::playerName (bench.e()) = "Bench";
    const auto point = GameTest::knobPoint (bench.e(), 9, 0.2f, 0.5f);
    const auto* id = A::knob (bench.e(), 9).getDisplayedParameterId().toRawUTF8();

    bench::runAsFrameShare (state, [&]
    {
        GameTest::setNormalised (*bench.fixture.processor, id, 0.5f);
        juce::Point<float> velocity (10.0f, -10.0f);
        benchmark::DoNotOptimize (G::hit (bench.e(), point, velocity, 1));
    });
}
BENCHMARK (GameOneHit)->Unit (benchmark::kMicrosecond);

/** An audition in the game that launches 100 sparks (amount 2, the largest tier). */
static void GameAuditionBurst100 (benchmark::State& state)
{
    GameBench bench;
    bench::setParameter (*bench.fixture.processor, "torvexSparkAmount", 2.0f);
    auto& overlay = A::sparkOverlay (bench.e());

    // A seed whose first draws pick the largest burst: r < 6, then 30 + 20.
    juce::int64 seed = 1;
    for (;; ++seed)
    {
        juce::Random r (seed);
        if (r.nextInt (300) < 6 && r.nextInt (21) == 20)
            break;
    }

    size_t launched = 0;
    bench::runAsFrameShare (state, [&]
    {
        overlay.clearSparks();
        G::auditionRandom (bench.e()).setSeed (seed);
        G::showAuditionEffects (bench.e());
        launched = overlay.getSparks().size();
    });
    state.counters["sparks"] = (double) launched;
}
BENCHMARK (GameAuditionBurst100)->Unit (benchmark::kMicrosecond);

