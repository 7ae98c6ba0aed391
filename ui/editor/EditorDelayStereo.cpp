// The DELAY page's two layouts: four compact knobs or eight left/right ones, the toggles that
// switch between them and carry the values across, and the animated transition.
#include "QuiboltAudioProcessorEditor.h"

#include "ParameterLayoutTable.h"
#include "QuibPalette.h"

namespace
{
    // Each compact parameter and its left and right sides.
    struct SidePair
    {
        const char* compact;
        const char* left;
        const char* right;
    };

    // Both directions of the copy loop over this table, and their buffers take their size from it,
    // so another row would be carried across without further changes there.
    constexpr SidePair sidePairs[] {
        { ParamIDs::delayTime, ParamIDs::delayTimeL, ParamIDs::delayTimeR },
        { ParamIDs::delayMix, ParamIDs::delayMixL, ParamIDs::delayMixR },
        { ParamIDs::delayFeedback, ParamIDs::delayFeedbackL, ParamIDs::delayFeedbackR },
        { ParamIDs::delayDjFilter, ParamIDs::delayDjFilterL, ParamIDs::delayDjFilterR },
    };

    // Both ends are included, so loops over the side knobs run with <=.
    constexpr int firstSideKnob = EditorKnobs::firstStereoDelay, lastSideKnob = EditorKnobs::lastStereoDelay;
}

void QuiboltAudioProcessorEditor::handleDelayStereoToggle (bool toStereo)
{
    // Only starts the change; stepDelayStereoTransition carries it out and finishes it. Knob 14
    // calls this in both directions, and knobs 18 and 19 call it to go back to the compact layout.
    auto& p = audioProcessor;
    const auto* mode = p.getRawParameterValues().delayStereoMode;

    // Into stereo from mono both sides start from the compact values (all read first).
    if (toStereo && (mode == nullptr || read (mode) < 0.5f))
    {
        float values[std::size (sidePairs)];
        for (size_t i = 0; i < std::size (sidePairs); ++i)
            values[i] = getParameterValueById (p, sidePairs[i].compact, 0.0f);
        for (size_t i = 0; i < std::size (sidePairs); ++i)
        {
            setParameterById (p, sidePairs[i].left, values[i]);
            setParameterById (p, sidePairs[i].right, values[i]);
        }
    }

    // The mode parameter itself is written when the transition completes.
    delayStereoState = toStereo ? 1.0f : 0.0f;
    // The tick count starts again, but delayStereoMix is left alone, so a toggle in the middle of
    // a transition turns round from the mix reached so far.
    delayStereoTransitionActive = true;
    delayTransitionToStereo = toStereo;
    delayTransitionTicks = 0;

    // Needed because the request may have come from knob 18 or 19, and knob 14 has to show the
    // same state.
    knobs[14]->setAltMode (toStereo, false);

    if (toStereo)
    {
        for (int k = firstSideKnob; k <= lastSideKnob; ++k)
            knobs[(size_t) k]->setOutlineColour (getKnobOutlineColour (k));
    }
    else
    {
        // Switched off so that these two are ready to be turned on again the next time the stereo
        // layout appears.
        knobs[18]->setAltMode (false, false);
        knobs[19]->setAltMode (false, false);
    }

    updatePageLayout();
}

// The XOR flips the lowest bit: 16 gives 17, 17 gives 16, and 22 gives 23. It works only while
// each pair starts at an even index.
void QuiboltAudioProcessorEditor::followDelayPairToggle (int knob, bool altOn)
{
    // 16/17, 20/21 and 22/23: the partner shows the same; the toggled knob wrote the flag.
    knobs[(size_t) (knob ^ 1)]->setAltMode (altOn, false);
}

void QuiboltAudioProcessorEditor::stepDelayStereoTransition()
{
    auto& p = audioProcessor;
    const bool modeOn = read (p.getRawParameterValues().delayStereoMode) >= 0.5f;

    if (! delayStereoTransitionActive)
    {
        // Nothing is running and the state matches the parameter, so the call ends without
        // touching a knob. This is the usual case.
        if (juce::approximatelyEqual (delayStereoState, modeOn ? 1.0f : 0.0f))
            return;

        // Automation, a preset or an undo changed the mode: animate it, copying nothing.
        delayStereoState = modeOn ? 1.0f : 0.0f;
        delayTransitionToStereo = modeOn;
        delayStereoTransitionActive = true;
        delayTransitionTicks = 0;
    }

    // The count is raised before it is used, so the first step of a transition is tick 1. The
    // result only says what is due; the parameters, colours and layout are changed below.
    const auto tick = computeDelayTransitionTick (delayTransitionToStereo, ++delayTransitionTicks, delayStereoMix, modeOn);

    // A tick without an outline colour leaves the outlines as they are.
    if (tick.sideOutline.has_value())
        for (int k = firstSideKnob; k <= lastSideKnob; ++k)
            knobs[(size_t) k]->setOutlineColour (*tick.sideOutline);

    delayStereoMix = tick.mix;

    if (tick.writeStereo)
        setParameterById (p, ParamIDs::delayStereoMode, 1.0f);

    // Each compact value becomes the mean of its sides: 0.2 on the left and 0.6 on the right give
    // 0.4. All are worked out before the first is written, and the mode changes last, so the
    // compact values are in place once it reads as mono.
    if (tick.foldSides)
    {
        float values[std::size (sidePairs)];
        for (size_t i = 0; i < std::size (sidePairs); ++i)
            values[i] = (getParameterValueById (p, sidePairs[i].left, 0.0f) + getParameterValueById (p, sidePairs[i].right, 0.0f))
                        * 0.5f;
        for (size_t i = 0; i < std::size (sidePairs); ++i)
            setParameterById (p, sidePairs[i].compact, values[i]);
        setParameterById (p, ParamIDs::delayStereoMode, 0.0f);
    }

    // Any state other than these two leaves the eyes unchanged.
    if (tick.eyes == DelayTransitionTick::Eyes::lit)
        updateEyeColours (tick.eyeColour, true);
    else if (tick.eyes == DelayTransitionTick::Eyes::cleared)
        updateEyeColours ({}, false);

    // After a change to the compact layout the side knobs get their own outline colours back,
    // replacing those the animation gave them.
    if (tick.finished)
    {
        delayStereoTransitionActive = false;
        if (! delayTransitionToStereo)
            for (int k = firstSideKnob; k <= lastSideKnob; ++k)
                knobs[(size_t) k]->setOutlineColour (getKnobOutlineColour (k));
    }

    // Done last, so that the layout uses the mix of this tick.
    layoutDelayKnobs();
}

void QuiboltAudioProcessorEditor::layoutDelayKnobs()
{
    // Placement i belongs to knob DelayStereo::firstKnob + i. The page is passed in as well,
    // because the placements also decide which of these knobs are visible.
    const auto placements = computeDelayKnobLayout (getWidth(), getHeight(), delayStereoMix, currentPage == EditorPage::delay);
    for (size_t i = 0; i < placements.size(); ++i)
    {
        auto& knob = *knobs[(size_t) DelayStereo::firstKnob + i];
        knob.setBounds (placements[i].bounds);
        knob.setVisualScale (placements[i].visualScale);
        knob.setVisible (placements[i].visible);
    }
}

void QuiboltAudioProcessorEditor::updateEyeColours (juce::Colour colour, bool on)
{
    // The end of this range is excluded, unlike that of the side knobs, and it covers the knobs
    // that layoutDelayKnobs places.
    for (int k = DelayStereo::firstKnob; k < DelayStereo::firstKnob + DelayStereo::numKnobs; ++k)
    {
        if (on)
            knobs[(size_t) k]->setEyeColour (colour);
        else
            knobs[(size_t) k]->clearEyeColour();
    }
}
