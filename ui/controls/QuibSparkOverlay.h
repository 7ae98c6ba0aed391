#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

/** A transparent, click-through layer over the whole editor that animates sparks: small
    glowing particles with trails, launched in groups, falling under gravity, bouncing off the
    overlay's edges (shrinking or growing at each bounce) and fading out.

    The editor launches groups with emitSparks. While the game runs it also sets the two
    callbacks: onSparkHit asks, for every moving spark on every tick, whether it strikes
    something, and onGroupFinished reports a group whose last spark has gone.

    The physics step is fixed at 1/60 s per timer tick, and the timer runs exactly while
    sparks exist. Message thread only. */
class QuibSparkOverlay : public juce::Component,
                         public juce::Timer
{
public:
    /** One particle. Overlay pixels and seconds; y grows downwards. */
    struct Spark
    {
        juce::Point<float> origin;       // launch point
        juce::Point<float> position;
        juce::Point<float> velocity;     // pixels per second
        juce::Colour colour;
        float age = 0.0f;                // seconds since launch
        float fadeTime = -1.0f;          // seconds spent fading; -1 while not fading
        float lifetime = 1.0f;           // seconds after which the spark expires
        float distanceTravelled = 0.0f;  // path length so far
        float size = 1.0f;               // drawing size factor
        int bounces = 0;                 // wall bounces counted
        int bounceLimit = 1;             // bounces after which fading starts
        int hitCooldown = 0;             // ticks to wait before the next hit test
        int groupId = 0;
    };

    /** Asked once per tick for every spark that is not cooling down, with the spark's position
        after its move and its velocity, which the callback may change. Returns true when the
        spark struck something; the spark then skips its next seven hit tests. The callback
        may emit or clear sparks: sparks it emits first move in the next tick, and a clear
        ends the tick at once. */
    std::function<bool (juce::Point<float> position, juce::Point<float>& velocity, int groupId)> onSparkHit;

    /** Called once when the tick has removed the last spark of a group (after the removal).
        Groups ended by clearSparks are never reported. */
    std::function<void (int groupId)> onGroupFinished;

    /** Called at the end of every tick that had sparks to move, after its last callback,
        also when a callback ended the tick early. */
    std::function<void()> onTickFinished;

    QuibSparkOverlay();
    ~QuibSparkOverlay() override;

    /** Launches one group of sparks and returns its id. Sparks start at originA (the share
        originABias of them, flying leftwards) or originB (flying rightwards). The arguments
        are clamped: count 1..120, speed 0.25..3, minBounces 1..4, maxBounces minBounces..4,
        lifetimeScale 0.05..3, originABias 0.05..0.95, colourVariety 0.05..3 (below 1 it mixes
        a fixed cyan towards colour, above 1 it mixes colour towards a random hue). */
    int emitSparks (juce::Point<float> originA, juce::Point<float> originB, juce::Colour colour, int count,
                    float speed, int minBounces, int maxBounces, float lifetimeScale, float originABias,
                    float colourVariety);

    /** Removes every spark and group at once, without reporting the groups; stops the timer. */
    void clearSparks();

    void paint (juce::Graphics&) override;

    /** One physics step of 1/60 s. */
    void timerCallback() override;

    //==============================================================================
    /** The live sparks in launch (and drawing) order. */
    const std::vector<Spark>& getSparks() const noexcept { return sparks; }

    /** Replaces the live sparks, as if they had been launched in that order, and rebuilds the
        group counts from their group ids; the timer then runs when the list is not empty.
        Like clearSparks, it reports no group and ends a tick that is running. */
    void setSparks (std::vector<Spark> newSparks);

    /** The generator starts time-seeded; a fixed seed makes the launches repeatable. */
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    /** The id the next group gets (1 at construction; values below 1 become 1). */
    void setNextGroupId (int id) noexcept { nextGroupId = juce::jmax (1, id); }
    int getNextGroupId() const noexcept { return nextGroupId; }

private:
    static bool isExpired (const Spark&) noexcept;
    /** The tick's work: moves, hit tests, bounces, expiry and the finished groups. */
    void stepSparks();

    std::vector<Spark> sparks;
    std::map<int, int> groupCounts;   // group id -> sparks of the group still alive
    int nextGroupId = 1;
    juce::Random random;

    // Bumped whenever the spark list is thrown away, so a tick whose callback cleared the
    // overlay stops instead of working on sparks that are no longer the ones it started with.
    juce::uint32 clearGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibSparkOverlay)
};
