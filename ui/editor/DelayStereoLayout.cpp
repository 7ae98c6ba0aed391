/*
 * Works out where the twelve knobs sit at a given stereo mix and what each tick of the animated
 * switch changes. Neither function keeps state: the caller feeds the returned mix into the next
 * tick, raises the tick count and carries out the write, fold and finish requests. Both knob sets
 * follow one mix in opposite directions, so one set grows while the other folds away.
 */
#include "DelayStereoLayout.h"

#include "EditorLayout.h"
#include "QuibPalette.h"

namespace
{
    struct Home
    {
        double x, y, w, h;
        bool leftGroup;
    };

    // Knobs 12..23: the compact knobs on their slots, each left/right pair on its compact
    // knob's slot (x, y) at (x - 12, y + 7) and (x + 38, y + 7).
    constexpr std::array<Home, DelayStereo::numKnobs> homes { {
        /* 12 */ { 68, 27, 72, 88, true },   /* 13 */ { 68, 130, 72, 88, true },
        /* 14 */ { 330, 27, 72, 88, false }, /* 15 */ { 330, 130, 72, 88, false },
        /* 16 */ { 56, 34, 48, 75, true },   /* 17 */ { 106, 34, 48, 75, true },
        /* 18 */ { 318, 34, 48, 75, false }, /* 19 */ { 368, 34, 48, 75, false },
        /* 20 */ { 56, 137, 48, 75, true },  /* 21 */ { 106, 137, 48, 75, true },
        /* 22 */ { 318, 137, 48, 75, false },/* 23 */ { 368, 137, 48, 75, false },
    } };
}

std::array<DelayKnobPlacement, DelayStereo::numKnobs> computeDelayKnobLayout (int width, int height, float delayStereoMix,
                                                                               bool onDelayPage)
{
    const double k = delayStereoMix;
    const double leftMeetX = 0.45 * width, rightMeetX = 0.55 * width, meetY = 0.277 * height;

    std::array<DelayKnobPlacement, DelayStereo::numKnobs> placements;
    for (size_t i = 0; i < homes.size(); ++i)
    {
        const auto& home = homes[i];
        const auto r = designRectangle (home.x, home.y, home.w, home.h, width, height);
        const bool compact = i < 4;

        // The compact knobs travel with the mix, the left/right ones against it.
        const double weight = compact ? k : 1.0 - k;
        const double homeX = r.getX() + r.getWidth() / 2, homeY = r.getY() + r.getHeight() / 2;
        // Weight 0 is the home centre, 1 the meeting point. At mix 0.25 a compact knob has gone a
        // quarter of the way, while a left/right knob is still three quarters of the way in.
        const double centreX = homeX + ((home.leftGroup ? leftMeetX : rightMeetX) - homeX) * weight;
        const double centreY = homeY + (meetY - homeY) * weight;

        auto& p = placements[i];
        // The same integer halves were added above, so at weight 0 the rectangle lands exactly on
        // r, odd sizes included. The size stays full; only visualScale shrinks.
        p.bounds = { juce::roundToInt (centreX) - r.getWidth() / 2, juce::roundToInt (centreY) - r.getHeight() / 2,
                     r.getWidth(), r.getHeight() };
        p.visualScale = juce::jlimit (0.0f, 1.0f, compact ? 1.0f - delayStereoMix : delayStereoMix);
        p.visible = onDelayPage && p.visualScale > 0.001f;
    }
    return placements;
}

DelayTransitionTick computeDelayTransitionTick (bool toStereo, int tick, float mix, bool stereoModeOn)
{
    using namespace DelayStereo;
    DelayTransitionTick r;
    r.mix = mix;

    if (toStereo)
    {
        // Blue on ticks 1-3, 8-11 and 16-17, their own colour otherwise; then the knobs move.
        const bool lit = (tick / 4) % 2 == 0 && tick < 18;
        r.eyes = lit ? DelayTransitionTick::Eyes::lit : DelayTransitionTick::Eyes::cleared;
        r.eyeColour = QuibPalette::alternateEyeColour;

        if (tick >= firstMovingTick)
            r.mix = juce::jmin (mix + mixStep, 1.0f);

        // Tested on every tick, so a run that starts at mix 1 ends at once.
        if (r.mix >= 1.0f)
        {
            r.writeStereo = true;
            r.finished = true;
            r.eyes = DelayTransitionTick::Eyes::cleared;
        }
        return r;
    }

    // The sides redden as they fold in.
    r.sideOutline = QuibPalette::accentColour.interpolatedWith (eyeRed, juce::jlimit (0.0f, 1.0f, 1.0f - mix));
    // Here the mix moves from the first tick, with no blinking before it.
    r.mix = juce::jmax (mix - mixStep, 0.0f);

    if (r.mix <= 0.0f)
    {
        // Requested on each tick at mix 0 until the mode reads as mono, so the fold is not
        // repeated after that.
        r.foldSides = stereoModeOn;
        if (tick > lastBlinkTick)
        {
            r.finished = true;
            r.eyes = DelayTransitionTick::Eyes::cleared;
        }
        else
        {
            // Red and blue every ten ticks.
            r.eyes = DelayTransitionTick::Eyes::lit;
            // Ticks 30 to 39 give 3, odd, so red; 40 to 49 give 4, so blue.
            r.eyeColour = (tick / 10) % 2 == 1 ? eyeRed : QuibPalette::alternateEyeColour;
        }
    }
    return r;
}
