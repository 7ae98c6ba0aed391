/*
 * Simulates and paints the sparks. A launch or a replaced list fills the spark vector and starts
 * the timer; each tick then moves the sparks, offers them to the hit callback, bounces them off
 * the edges, removes the expired ones and reports the groups that ended. The timer stops once the
 * vector is empty, and painting only reads it. The counts per group must follow the vector
 * exactly, and the generation counter tells a running tick that a callback has thrown the list
 * away.
 */
#include "QuibSparkOverlay.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr float ticksPerSecond = 60.0f;
    // Speeds are in pixels per second, so 1.2 on each of 60 ticks is an acceleration of 72 pixels
    // per second squared.
    constexpr float gravityPerTick = 1.2f;     // added to the downward speed on every tick
    constexpr float wallDamping = 0.76f;
    constexpr float floorDamping = 0.72f;
    constexpr float airDamping = 0.995f;       // per tick, once a spark has bounced
    constexpr float fadeSeconds = 0.72f;
    constexpr int hitCooldownTicks = 8;
    constexpr int maxSparksPerGroup = 120;

    const juce::Colour lowVarietyColour { 0xff69dcffu };

    /** Keeps one coordinate inside 0..limit, sending its speed back inwards: damped by the
        wall factor at 0 and by farEdgeDamping at the limit. True when it clamped. */
    bool bounceOffEdges (float& position, float& speed, float limit, float farEdgeDamping)
    {
        // The absolute value, not a plain sign change, makes the speed point inwards whatever it
        // was before. Position -3 with speed -200 becomes position 0 with speed 152.
        if (position <= 0.0f)
        {
            position = 0.0f;
            speed = std::abs (speed) * wallDamping;
            return true;
        }

        if (position >= limit)
        {
            position = limit;
            speed = -std::abs (speed) * farEdgeDamping;
            return true;
        }

        return false;
    }
}

QuibSparkOverlay::QuibSparkOverlay()
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

QuibSparkOverlay::~QuibSparkOverlay() = default;

int QuibSparkOverlay::emitSparks (juce::Point<float> originA, juce::Point<float> originB, juce::Colour colour,
                                  int count, float speed, int minBounces, int maxBounces, float lifetimeScale,
                                  float originABias, float colourVariety)
{
    count = juce::jlimit (1, maxSparksPerGroup, count);
    speed = juce::jlimit (0.25f, 3.0f, speed);
    // minBounces is clamped first because it is the lower limit for maxBounces: a request of 3 and
    // 1 becomes 3 and 3.
    minBounces = juce::jlimit (1, 4, minBounces);
    maxBounces = juce::jlimit (minBounces, 4, maxBounces);
    lifetimeScale = juce::jlimit (0.05f, 3.0f, lifetimeScale);
    originABias = juce::jlimit (0.05f, 0.95f, originABias);
    colourVariety = juce::jlimit (0.05f, 3.0f, colourVariety);

    const int id = nextGroupId;
    // Wraps to 1 at the largest int, which avoids signed overflow and keeps the ids positive.
    nextGroupId = id == std::numeric_limits<int>::max() ? 1 : id + 1;
    groupCounts[id] = count;

    sparks.reserve (sparks.size() + (size_t) count);

    for (int i = 0; i < count; ++i)
    {
        // The draws happen in exactly this order, so a seeded overlay launches the same sparks.
        const bool fromA = random.nextFloat() < originABias;
        // Up to 0.95 radians, about 54 degrees, to either side of straight right; adding pi below
        // turns the same fan to the left.
        auto angle = (2.0f * random.nextFloat() - 1.0f) * 0.95f;
        if (fromA)
            angle += juce::MathConstants<float>::pi;
        const auto magnitude = (330.0f + 360.0f * random.nextFloat()) * speed;

        Spark spark;
        spark.origin = fromA ? originA : originB;
        spark.position = spark.origin;
        // At speed 1 the magnitude lies between 330 and 690. The extra -25 tilts the launch
        // slightly upwards, since y grows downwards.
        spark.velocity = { std::cos (angle) * magnitude, std::sin (angle) * magnitude - 25.0f * speed };

        // The two mixes meet at variety 1, where the plain colour results. 0.05 gives pure cyan,
        // 0.525 an even mix of cyan and colour, and 3 the pure random hue. Only the second branch
        // draws a random number, so crossing 1 also changes the later draws of a seeded run.
        if (colourVariety < 1.0f)
        {
            spark.colour = lowVarietyColour.interpolatedWith (colour, juce::jlimit (0.0f, 1.0f, (colourVariety - 0.05f) / 0.95f));
        }
        else
        {
            const juce::Colour hue (random.nextFloat(), 0.92f, 1.0f, (juce::uint8) 255);
            spark.colour = colour.interpolatedWith (hue, juce::jlimit (0.0f, 1.0f, (colourVariety - 1.0f) * 0.5f));
        }

        // Sparks that may bounce more than once live 4 to 6 seconds, the others 1.8 to 3, before
        // scaling.
        spark.lifetime = (maxBounces > 1 ? 4.0f + 2.0f * random.nextFloat()
                                         : 1.8f + 1.2f * random.nextFloat()) * lifetimeScale;
        // nextInt excludes its argument, so the + 1 lets maxBounces itself come up. With equal
        // limits it adds 0.
        spark.bounceLimit = minBounces + random.nextInt (maxBounces - minBounces + 1);
        spark.groupId = id;
        sparks.push_back (spark);
    }

    // A running timer is left alone, because starting it again would restart its countdown and
    // delay the next tick.
    if (! isTimerRunning())
        startTimer (16);
    repaint();
    return id;
}

void QuibSparkOverlay::clearSparks()
{
    sparks.clear();
    groupCounts.clear();
    ++clearGeneration;
    stopTimer();
    repaint();
}

void QuibSparkOverlay::setSparks (std::vector<Spark> newSparks)
{
    sparks = std::move (newSparks);
    groupCounts.clear();
    // A missing id starts at 0, so each count ends as the number of sparks with that id. The next
    // id to hand out is not touched here; setNextGroupId sets it.
    for (const auto& spark : sparks)
        ++groupCounts[spark.groupId];
    ++clearGeneration;

    if (sparks.empty())
        stopTimer();
    else if (! isTimerRunning())
        startTimer (16);
    repaint();
}

bool QuibSparkOverlay::isExpired (const Spark& spark) noexcept
{
    // A spark can expire by age without ever having faded; the -1 of a spark that is not fading
    // never meets the second test. The group counting and the removal both use this test and so
    // agree on which sparks go.
    return spark.age >= spark.lifetime || spark.fadeTime >= fadeSeconds;
}

void QuibSparkOverlay::timerCallback()
{
    if (sparks.empty())
        return;

    stepSparks();

    if (onTickFinished != nullptr)
        onTickFinished();
}

void QuibSparkOverlay::stepSparks()
{
    // At least 1, so the far edge stays beyond 0 even when the overlay has no size.
    const auto maxX = (float) juce::jmax (getWidth() - 1, 1);
    const auto maxY = (float) juce::jmax (getHeight() - 1, 1);
    const auto generation = clearGeneration;

    // The callbacks may emit sparks (which can move the vector's storage) or clear the
    // overlay, so sparks are reached by index and no reference is held across a call. Only
    // the sparks that existed when the tick began move in it.
    const auto moving = sparks.size();

    for (size_t i = 0; i < moving && i < sparks.size(); ++i)
    {
        {
            auto& spark = sparks[i];
            // Gravity is added before the move, so the step uses the new speed: a downward speed
            // of 58.8 becomes 60 and moves the spark 1 pixel.
            spark.velocity.y += gravityPerTick;
            const auto step = spark.velocity / ticksPerSecond;
            spark.position += step;
            spark.distanceTravelled += step.getDistanceFromOrigin();
            spark.age += 1.0f / ticksPerSecond;

            if (spark.hitCooldown > 0)
                --spark.hitCooldown;
        }

        if (onSparkHit != nullptr && sparks[i].hitCooldown <= 0)
        {
            // The callback gets a local copy to change, because a reference into the vector would
            // dangle if it emitted sparks and the storage moved.
            auto velocity = sparks[i].velocity;
            const bool hit = onSparkHit (sparks[i].position, velocity, sparks[i].groupId);

            // Whatever bumped the generation has already repainted and set the timer, so nothing
            // is left to do here.
            if (clearGeneration != generation || i >= sparks.size())
                return;

            sparks[i].velocity = velocity;
            if (hit)
                sparks[i].hitCooldown = hitCooldownTicks;
        }

        auto& spark = sparks[i];
        // Both axes are clamped before the results are combined; calling the second inside the ||
        // would skip it whenever the first clamped. The hit test ran earlier, so its position may
        // lie outside the edges.
        const bool clampedX = bounceOffEdges (spark.position.x, spark.velocity.x, maxX, wallDamping);
        const bool clampedY = bounceOffEdges (spark.position.y, spark.velocity.y, maxY, floorDamping);

        // A corner touches both walls in one tick and counts as one bounce.
        if ((clampedX || clampedY) && spark.fadeTime < 0.0f)
        {
            // With a limit of 1 the first bounce starts the fade. Otherwise the size is multiplied
            // by 0.7 to 1.32. Once fading, a spark still bounces but is no longer counted or
            // resized.
            if (++spark.bounces >= spark.bounceLimit)
                spark.fadeTime = 0.0f;
            else
                spark.size *= 0.7f + 0.62f * random.nextFloat();
        }

        if (spark.fadeTime >= 0.0f)
            spark.fadeTime += 1.0f / ticksPerSecond;

        // Over 60 ticks this leaves about 74 % of the speed.
        if (spark.bounces > 0)
            spark.velocity *= airDamping;
    }

    // Ids are collected first and reported after the removal, since a callback may emit or clear
    // and so change both containers being walked here.
    std::vector<int> finishedGroups;

    for (const auto& spark : sparks)
    {
        if (! isExpired (spark))
            continue;

        const auto group = groupCounts.find (spark.groupId);
        if (group != groupCounts.end() && --group->second <= 0)
        {
            finishedGroups.push_back (spark.groupId);
            groupCounts.erase (group);
        }
    }

    sparks.erase (std::remove_if (sparks.begin(), sparks.end(), isExpired), sparks.end());

    for (const auto id : finishedGroups)
    {
        if (onGroupFinished == nullptr)
            break;

        onGroupFinished (id);

        if (clearGeneration != generation)
            return;
    }

    // Checked after the callbacks, which may have launched new sparks that need the timer.
    if (sparks.empty())
        stopTimer();
    repaint();
}

void QuibSparkOverlay::paint (juce::Graphics& g)
{
    const auto halfWidth = juce::jmax (0.5f * (float) getWidth(), 1.0f);

    for (const auto& spark : sparks)
    {
        const bool fading = spark.fadeTime >= 0.0f;
        // Before the fade a spark loses at most 8 % of its opacity over its whole lifetime; the
        // fade then runs from full to nothing in fadeSeconds.
        const auto elapsed = fading ? spark.fadeTime / fadeSeconds : 0.08f * spark.age / spark.lifetime;
        const auto a = juce::jlimit (0.0f, 1.0f, 1.0f - elapsed);
        if (a <= 0.001f)
            continue;

        const auto speed = spark.velocity.getDistanceFromOrigin();
        // 13 pixels plus 0.029 seconds of travel, capped at 28: speed 500 gives 27.5 pixels. The
        // test below avoids dividing by zero for a spark at rest.
        const auto trailLength = juce::jmin (0.029f * speed, 28.0f) + 13.0f;
        const auto tail = speed > 0.001f ? spark.position - spark.velocity * (trailLength / speed) : spark.position;

        const auto fadeShrink = fading ? 0.18f + 0.82f * a : 1.0f;
        // The radius grows from 1.1 to 2.4 over the first half overlay width travelled, then is
        // scaled by size and fade.
        const auto r = (1.1f + 1.3f * juce::jlimit (0.0f, 1.0f, spark.distanceTravelled / halfWidth))
                     * spark.size * fadeShrink;

        const juce::Line<float> trail (tail, spark.position);
        const auto c = spark.colour;

        // Drawn from wide and faint to narrow and bright, so the core stays on top. A radius of 2
        // gives widths of 7, 3.2 and 1.4.
        g.setColour (c.withAlpha (0.1f * a));
        g.drawLine (trail, r + 5.0f);
        g.setColour (c.withAlpha (0.34f * a));
        g.drawLine (trail, 0.5f * r + 2.2f);
        g.setColour (c.brighter (0.45f).withAlpha (0.94f * a));
        g.drawLine (trail, 0.25f * r + 0.9f);

        const auto glow = 3.2f * r;
        g.setColour (c.withAlpha (0.18f * a));
        g.fillEllipse (spark.position.x - glow, spark.position.y - glow, 2.0f * glow, 2.0f * glow);
        g.setColour (c.brighter (0.65f).withAlpha (0.98f * a));
        g.fillEllipse (spark.position.x - r, spark.position.y - r, 2.0f * r, 2.0f * r);
    }
}
