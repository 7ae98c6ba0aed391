// The game's scoring: sparks striking knobs, the events their groups earn, the score and its
// button, and the knobs' game colours and hit flashes. The rules themselves are GameRules.h.
#include "QuiboltAudioProcessorEditor.h"

#include "GameRules.h"
#include "QuibPalette.h"
#include "StateKeys.h"

#include <algorithm>

namespace
{
    // Turns spark strikes in the game into knob moves, points and colour flashes. A strike nudges
    // its knob and files it in the record of its spark group; when the group finishes, the record
    // is taken out and settles at most one event, held back by cooldowns that the game frame
    // counts down. Points go through one place that stores the total in the editor state and
    // refreshes the high scores, while the score button rolls its own number toward that total.
    // Flashes wait in a list, advance tick by tick and end on the knob's game colour.
    template <typename List, typename Item>
    void appendIfAbsent (List& list, const Item& item)
    {
        if (std::find (list.begin(), list.end(), item) == list.end())
            list.push_back (item);
    }
}

//==============================================================================
bool QuiboltAudioProcessorEditor::isGestureOpenElsewhere (const DualModeKnob& knob, const juce::String& parameterId) const
{
    if (miniDisplay.hasOpenGesture (parameterId))
        return true;

    // The knob itself is skipped: its own open gesture does not count as elsewhere, but another
    // knob showing the same parameter does.
    for (const auto& other : knobs)
        if (other.get() != &knob && other->hasOpenGesture() && other->getDisplayedParameterId() == parameterId)
            return true;

    return false;
}

// Returns true, with velocity replaced by the bounce, only when a knob was struck; otherwise
// velocity is left untouched.
bool QuiboltAudioProcessorEditor::handleSparkHit (juce::Point<float> position, juce::Point<float>& velocity, int groupId)
{
    if (! torvexActive)
        return false;

    DualModeKnob* knob = nullptr;
    GameRules::Strike strike;
    // The first struck knob in index order wins, and the break leaves its result in strike for the
    // steps below.
    for (size_t k = 0; k < knobs.size(); ++k)
    {
        if (k == 34 || k == EditorKnobs::output || ! knobs[k]->isVisible())
            continue;

        strike = GameRules::testStrike (GameRules::getKnobTarget (knobs[k]->getBounds()), position);
        if (strike.struck)
        {
            knob = knobs[k].get();
            break;
        }
    }

    if (knob == nullptr)
        return false;

    const auto damage = GameRules::clampDamage (read (sparkValues.damage, 1.0f));
    // Only a bullseye draws a random number, so other hits leave the editor's random sequence
    // where it was.
    const auto draw = strike.bullseye ? editorRandom.nextFloat() : 0.0f;
    const auto step = GameRules::hitStep (strike.bullseye, damage, draw);

    // Read before the nudge, because the end and zero tests below compare the values on both sides
    // of it.
    const auto before = knob->getDisplayedParameterValue();
    if (step > GameRules::smallestStep)
        knob->nudgeDisplayedParameter (strike.upperHalf ? step : -step,
                                       isGestureOpenElsewhere (*knob, knob->getDisplayedParameterId()));

    addScoreEvent (1, 0);

    // The first hit of a group creates its record here.
    auto& record = sparkGroups[groupId];
    // Hits are filed under the page open at the moment of the strike, so two on one page and two
    // on another do not make four.
    if (currentPage >= 0 && currentPage < EditorPage::count)
        appendIfAbsent (record.pageHits[(size_t) currentPage], knob);

    const auto after = knob->getDisplayedParameterValue();
    if (GameRules::pushedToEnd (before, after))
        appendIfAbsent (record.extremeKnobs, knob);
    if (GameRules::knockedToZero (before, after))
        appendIfAbsent (record.zeroedKnobs, knob);

    velocity = GameRules::bounceVelocity (velocity, strike);
    return true;
}

void QuiboltAudioProcessorEditor::handleSparkGroupFinished (int groupId)
{
    const auto found = sparkGroups.find (groupId);
    if (found == sparkGroups.end())
        return;

    // Moved out before the erase, which invalidates the iterator. The record goes even when the
    // game has ended.
    const auto record = std::move (found->second);
    sparkGroups.erase (found);

    if (! torvexActive)
        return;

    std::vector<DualModeKnob*> four;
    for (const auto& hits : record.pageHits)
        if (hits.size() >= 4)
        {
            four.assign (hits.begin(), hits.begin() + 4);
            break;
        }

    auto& state = editorState();

    // The order decides: a zeroed knob beats four hits, which beat a knob pushed to its end. A
    // zeroed knob still blocks the other two while its cooldown runs, and the group then earns
    // nothing.
    if (! record.zeroedKnobs.empty())
    {
        // A knob knocked to zero: game over. The final score enters the list before it goes.
        if (gameOverCooldown < 1)
        {
            addKnobFlash ({ record.zeroedKnobs.front() }, GameRules::redFlash);
            updateHighScores();
            torvexScore = GameRules::scoreAfterGameOver (torvexScore);
            state.setProperty (StateKeys::torvexCurrentScore, torvexScore, nullptr);
            scoreFlashKind = 3;
            scoreFlashTicks = 120;
            if (voiceoversEnabled)
                audioProcessor.requestVoiceOver (3);
            gameOverCooldown = 1800;
        }
    }
    else if (! four.empty())
    {
        // Four distinct knobs struck on one page.
        if (award4000Cooldown < 1)
        {
            addKnobFlash (four, GameRules::greenFlash);
            addScoreEvent (4000, 1);
            if (voiceoversEnabled)
                audioProcessor.requestVoiceOver (1);
            award4000Cooldown = 1800;
        }
    }
    else if (! record.extremeKnobs.empty() && award10000Cooldown < 1)
    {
        addKnobFlash ({ record.extremeKnobs.front() }, GameRules::rainbowFlash);
        addScoreEvent (10000, 2);
        highScoreEventCount += 1;
        state.setProperty (StateKeys::torvexHighScoreEventCount, highScoreEventCount, nullptr);
        // On the 5th, 10th or 15th event this asks for 100000 on top of the 10000, and its flash
        // of kind 4 replaces the kind 2 just set.
        if (highScoreEventCount % 5 == 0)
            addScoreEvent (100000, 4);
        if (voiceoversEnabled)
            audioProcessor.requestVoiceOver (2);
        award10000Cooldown = 2700;
    }
}

void QuiboltAudioProcessorEditor::addScoreEvent (int points, int kind)
{
    torvexScore = GameRules::addPoints (torvexScore, points);
    editorState().setProperty (StateKeys::torvexCurrentScore, torvexScore, nullptr);

    // Kind 0, used for the single point of a hit, leaves a running score flash alone.
    if (kind != 0)
    {
        scoreFlashKind = kind;
        scoreFlashTicks = kind == 4 ? 150 : 90;
    }

    updateHighScores();
}

//==============================================================================
void QuiboltAudioProcessorEditor::updateScoreDisplay()
{
    juce::String text;
    juce::Colour colour;

    // The message comes first, then the banner, then the score. What is hidden stands still:
    // neither the score's roll nor its flash advances meanwhile.
    if (incorrectFlashTicks > 0)
    {
        text = "INCORRECT";
        colour = GameRules::incorrectColour (incorrectFlashTicks);
        --incorrectFlashTicks;
    }
    else if (bannerTicksLeft > 0 && bannerText.isNotEmpty())
    {
        text = GameRules::bannerSlice (bannerText, bannerTick);
        colour = GameRules::bannerColour;
        ++bannerTick;
        --bannerTicksLeft;
    }
    else
    {
        displayedScore = GameRules::rollDisplayedScore (displayedScore, torvexScore);

        if (scoreFlashTicks >= 1)
        {
            colour = GameRules::scoreFlashColour (scoreFlashKind, scoreFlashTicks);
            --scoreFlashTicks;
        }
        else
        {
            colour = QuibPalette::textColour;
            scoreFlashKind = 0;
        }

        text = GameRules::formatScore (displayedScore);
    }

    // Each setter repaints only on a change, so a resting score paints nothing.
    scoreButton.setButtonText (text);
    scoreButton.setColour (juce::TextButton::textColourOffId, colour);
    scoreButton.setVisible (torvexActive && scoreboardEnabled);
}

//==============================================================================
void QuiboltAudioProcessorEditor::addKnobFlash (std::vector<DualModeKnob*> flashKnobs, int kind)
{
    if (flashKnobs.empty())
        return;

    kind = juce::jlimit (1, 3, kind);
    if (kind == GameRules::greenFlash && flashKnobs.size() >= 5)
        flashKnobs.resize (4);

    knobFlashes.push_back ({ std::move (flashKnobs), kind, 0 });
}

void QuiboltAudioProcessorEditor::updateKnobHitFlashes()
{
    const auto ownColour = [this] (DualModeKnob* knob)
    {
        const auto found = knobColours.find (knob);
        return found != knobColours.end() ? found->second : QuibPalette::accentColour;
    };

    // The index moves on only when nothing was erased, since an erase shifts the next flash into
    // the same place.
    for (size_t i = 0; i < knobFlashes.size();)
    {
        auto& flash = knobFlashes[i];
        // Counted before use, so a new flash, stored with 0 ticks, shows its first colour at tick
        // 1.
        const int t = ++flash.ticks;

        for (auto* knob : flash.knobs)
            knob->setOutlineColour (GameRules::knobFlashColour (flash.kind, t, ownColour (knob)));

        if (GameRules::knobFlashEnds (flash.kind, t))
        {
            for (auto* knob : flash.knobs)
                knob->setOutlineColour (ownColour (knob));
            knobFlashes.erase (knobFlashes.begin() + (std::ptrdiff_t) i);
        }
        else
        {
            ++i;
        }
    }
}

void QuiboltAudioProcessorEditor::resetKnobColours()
{
    for (const auto& entry : knobColours)
        entry.first->setOutlineColour (QuibPalette::accentColour);

    // Both lists go together: a flash left behind would paint the outlines again on the next
    // update.
    knobColours.clear();
    knobFlashes.clear();
}

void QuiboltAudioProcessorEditor::randomiseKnobColours()
{
    const auto start = editorRandom.nextFloat();
    knobColours.clear();

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        // Named draws fix the order, s before b for each knob; as call arguments their order would
        // be unspecified.
        const auto s = editorRandom.nextFloat();
        const auto b = editorRandom.nextFloat();
        const auto colour = GameRules::gameKnobColour ((int) i, start, s, b);
        knobColours[knobs[i].get()] = colour;
        knobs[i]->setOutlineColour (colour);
    }
}

void QuiboltAudioProcessorEditor::clearSparks()
{
    sparkOverlay.clearSparks();
    clearSparkGroups();
}

void QuiboltAudioProcessorEditor::clearSparkGroups()
{
    // Cleared groups are never reported, so their records would stay for ever.
    sparkGroups.clear();
}

// The index must be valid for knobs. Without a game colour the knob gets the accent colour.
juce::Colour QuiboltAudioProcessorEditor::getKnobOutlineColour (int knob) const
{
    const auto found = knobColours.find (knobs[(size_t) knob].get());
    return found != knobColours.end() ? found->second : QuibPalette::accentColour;
}
