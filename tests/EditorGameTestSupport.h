/*
 * Opens the editor's game to tests through static functions: some pass a call on to a handler,
 * others return a reference to a member, so a test can set a counter or seed a generator right
 * before it runs a step. The glitch values travel together as one copied struct, which glitch
 * reads and setGlitch writes back. The helpers in GameTest add a point on a knob, a parameter's
 * normalised value and a knob's outline colour. Nothing here holds state of its own; it all stays
 * in the editor passed in.
 */
#pragma once

// White-box access to the editor's game for its tests and benchmarks: the hit handlers, the
// score, the flashes, the game frame, the audition effects and the player-name dialog.

#include "EditorTestSupport.h"
#include "GameRules.h"
#include "KnobProperties.h"
#include "QuibPalette.h"

#include <vector>

struct EditorGameTestAccess
{
    using Editor = QuiboltAudioProcessorEditor;
    using Record = Editor::SparkGroupRecord;

    /** Stops the editor's own timer, so that only the test's ticks move the game. */
    static void stopTimer (Editor& e) { e.stopTimer(); }

    // Returns whether a knob took the hit. The velocity is changed in place when the spark
    // bounces, so a caller that needs the old one must keep a copy.
    static bool hit (Editor& e, juce::Point<float> position, juce::Point<float>& velocity, int groupId)
    {
        return e.handleSparkHit (position, velocity, groupId);
    }
    static void groupFinished (Editor& e, int groupId) { e.handleSparkGroupFinished (groupId); }
    static void addScoreEvent (Editor& e, int points, int kind) { e.addScoreEvent (points, kind); }
    static void updateScoreDisplay (Editor& e) { e.updateScoreDisplay(); }
    static void addKnobFlash (Editor& e, std::vector<DualModeKnob*> knobs, int kind) { e.addKnobFlash (std::move (knobs), kind); }
    static void updateKnobHitFlashes (Editor& e) { e.updateKnobHitFlashes(); }
    static void randomiseKnobColours (Editor& e) { e.randomiseKnobColours(); }
    static void resetKnobColours (Editor& e) { e.resetKnobColours(); }
    static void updateTorvexFrame (Editor& e) { e.updateTorvexFrame(); }
    static void showAuditionEffects (Editor& e) { e.showAuditionEffects(); }
    static void clearSparks (Editor& e) { e.clearSparks(); }
    static void promptForPlayerName (Editor& e) { e.promptForTorvexPlayerName(); }
    static void takePendingUnlockKeys (Editor& e) { e.takePendingUnlockKeys(); }
    static void removePendingUnlockKeys (Editor& e) { e.removePendingUnlockKeys(); }
    static void writePendingUnlockKeys (Editor& e) { e.writePendingUnlockKeys(); }
    // The editor keeps ownership of the dialog, so the pointer must not be deleted or kept after
    // the dialog closes. It is null when the editor holds no dialog.
    static juce::AlertWindow* nameDialog (Editor& e) { return e.nameDialog.get(); }

    // A reference to the live map: indexing it with a new id creates an empty record, which is how
    // tests set up a group without firing sparks.
    static std::map<int, Record>& sparkGroups (Editor& e) { return e.sparkGroups; }
    static std::map<DualModeKnob*, juce::Colour>& knobColours (Editor& e) { return e.knobColours; }
    static size_t knobFlashCount (const Editor& e) { return e.knobFlashes.size(); }
    static juce::Random& editorRandom (Editor& e) { return e.editorRandom; }
    static juce::Random& auditionRandom (Editor& e) { return e.auditionRandom; }

    static int& scoreFlashKind (Editor& e) { return e.scoreFlashKind; }
    static int& scoreFlashTicks (Editor& e) { return e.scoreFlashTicks; }
    static int& incorrectFlashTicks (Editor& e) { return e.incorrectFlashTicks; }
    static juce::String& bannerText (Editor& e) { return e.bannerText; }
    static int& bannerTick (Editor& e) { return e.bannerTick; }
    static int& bannerTicksLeft (Editor& e) { return e.bannerTicksLeft; }
    static int& award4000Cooldown (Editor& e) { return e.award4000Cooldown; }
    static int& award10000Cooldown (Editor& e) { return e.award10000Cooldown; }
    static int& gameOverCooldown (Editor& e) { return e.gameOverCooldown; }

    static bool& orbFlashActive (Editor& e) { return e.orbFlashActive; }
    static int& orbFlashTicks (Editor& e) { return e.orbFlashTicks; }
    static juce::Colour orbFlashColour (const Editor& e) { return e.orbFlashColour; }

    static int& torvexFrameTicks (Editor& e) { return e.torvexFrameTicks; }
    static int& damageGraceTicks (Editor& e) { return e.damageGraceTicks; }
    static float& lastSparkAmount (Editor& e) { return e.lastSparkAmount; }
    static bool& reallyWinningArmed (Editor& e) { return e.reallyWinningArmed; }
    static float& altBackgroundTarget (Editor& e) { return e.altBackgroundTarget; }
    static bool& entrySoundPending (Editor& e) { return e.torvexEntrySoundPending; }
    static juce::int64& entrySoundSequence (Editor& e) { return e.torvexEntrySoundSequence; }
    static int& entryNumber (Editor& e) { return e.torvexEntryNumber; }
    static bool& exitTransitionActive (Editor& e) { return e.torvexExitTransitionActive; }
    static int& exitTransitionTicks (Editor& e) { return e.torvexExitTransitionTicks; }

    /** The glitch frame as the game frame leaves it. */
    struct Glitch
    {
        float hue = 0.0f, targetHue = 0.0f, phase = 0.0f, intensity = 0.0f;
        int modeTicks = 0, flashTicks = 0, burstTicks = 0, hueJumps = 0;
        bool fast = false;
    };
    static Glitch glitch (const Editor& e)
    {
        // The values are matched to the fields by position. Four neighbouring ints would swap
        // without any compile error, so this list and the struct must keep the same order.
        return { e.glitchHue, e.glitchTargetHue, e.glitchPhase, e.glitchIntensity,
                 e.glitchModeTicks, e.glitchFlashTicks, e.glitchBurstTicks, e.glitchHueJumps, e.glitchFastMode };
    }
    // Writes all nine values, including those the caller left at their defaults, so a partly
    // filled struct sets the rest to zero and calm mode.
    static void setGlitch (Editor& e, const Glitch& g)
    {
        e.glitchHue = g.hue;
        e.glitchTargetHue = g.targetHue;
        e.glitchPhase = g.phase;
        e.glitchIntensity = g.intensity;
        e.glitchModeTicks = g.modeTicks;
        e.glitchFlashTicks = g.flashTicks;
        e.glitchBurstTicks = g.burstTicks;
        e.glitchHueJumps = g.hueJumps;
        e.glitchFastMode = g.fast;
    }
};

namespace GameTest
{
    using G = EditorGameTestAccess;

    /** The centre of the circle that sparks strike on knob k, moved by (dx, dy) radii. */
    inline juce::Point<float> knobPoint (QuiboltAudioProcessorEditor& e, int k, float dx = 0.0f, float dy = 0.0f)
    {
        // The circle is worked out from the knob's current bounds, so the point follows the
        // editor's scale. Negative dy lies above the centre: dy = -0.7 is high on the dial, and dy
        // = 1.02 just misses it below.
        const auto target = GameRules::getKnobTarget (EditorTestAccess::knob (e, k).getBounds());
        return target.centre + juce::Point<float> (dx, dy) * target.radius;
    }

    /** The normalised value of a parameter. */
    inline float normalised (QuiboltAudioProcessor& p, const char* id)
    {
        return p.getParameterState().getParameter (id)->getValue();
    }

    // Takes the 0 to 1 value, not the parameter's own units, and tells the host about the change.
    // The id must belong to an existing parameter, since the lookup result is used directly.
    inline void setNormalised (QuiboltAudioProcessor& p, const char* id, float value)
    {
        p.getParameterState().getParameter (id)->setValueNotifyingHost (value);
    }

    /** The outline colour a knob's dial is drawn with (the accent colour until one is set). */
    inline juce::Colour outline (const DualModeKnob& knob)
    {
        // The colour is stored as a signed int, so an opaque one such as 0xff37ff5f reads back
        // negative. The cast through int to uint32 restores the same 32 bits.
        const auto& v = knob.slider.getProperties()[KnobProperties::outlineColour];
        return v.isVoid() ? QuibPalette::accentColour : juce::Colour ((juce::uint32) (int) v);
    }
}
