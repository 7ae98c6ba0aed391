/*
 * Animates a dial's drawing opacity and filters its mouse input and values. Entering or leaving
 * starts a fade from the current opacity, the timer advances it along an eased curve, and each
 * step is written to the component's properties followed by a repaint. Right presses and left
 * double clicks go to callbacks instead of the base slider, and snapValue moves a value off the
 * forbidden number.
 */
#include "QuibSlider.h"

#include "KnobProperties.h"
#include "RealtimePointer.h"

#include <cmath>

namespace
{
    constexpr int fadeTimerIntervalMs = 8;
    constexpr double fadeStepMs = 8.333333;   // the fade's step length in its step count
    constexpr int enterFadeMs = 45;
    constexpr int exitFadeMs = 80;
}

QuibSlider::QuibSlider() = default;

QuibSlider::~QuibSlider()
{
    stopTimer();
}

void QuibSlider::setHoverOpacity (float rest, float hover)
{
    restOpacity = juce::jlimit (0.0f, 1.0f, rest);
    hoverOpacity = juce::jlimit (0.0f, 1.0f, hover);
    hoverFadeEnabled = std::abs (restOpacity - hoverOpacity) > 1.0e-4f;

    const bool over = RealtimePointer::read (*this, RealtimePointer::over).overComponent;
    // All three opacities agree and the step count is 0, so no part of an earlier fade survives
    // the change.
    currentOpacity = fadeStartOpacity = fadeTargetOpacity = over ? hoverOpacity : restOpacity;
    fadeStep = fadeStepCount = 0;
    stopTimer();

    // The look-and-feel applies the fade; the component itself stays opaque.
    setAlpha (1.0f);
    publishOpacity();
}

void QuibSlider::startOpacityFade (float target, int durationMs)
{
    // Starting at the opacity shown now lets an exit interrupt a half-finished entry without a
    // jump.
    fadeStartOpacity = currentOpacity;
    fadeTargetOpacity = juce::jlimit (0.0f, 1.0f, target);
    fadeStep = 0;
    // 45 ms gives 5 steps (5.4 rounded) and 80 ms gives 10 (9.6 rounded). The minimum of 1 makes a
    // zero duration finish on the first tick.
    fadeStepCount = juce::jmax (1, (int) std::nearbyint ((double) durationMs / fadeStepMs));
    startTimer (fadeTimerIntervalMs);
}

void QuibSlider::timerCallback()
{
    if (! hoverFadeEnabled || fadeStepCount <= 0)
    {
        stopTimer();
        return;
    }

    ++fadeStep;
    const auto t = juce::jlimit (0.0f, 1.0f, (float) fadeStep / (float) fadeStepCount);
    // Smoothstep easing: slow at both ends, so step 2 of 5 (t = 0.4) has covered 0.352 of the way.
    currentOpacity = fadeStartOpacity + (fadeTargetOpacity - fadeStartOpacity) * t * t * (3.0f - 2.0f * t);
    publishOpacity();

    if (t >= 1.0f)
    {
        currentOpacity = fadeTargetOpacity;
        publishOpacity();
        stopTimer();
    }
}

void QuibSlider::publishOpacity()
{
    getProperties().set (KnobProperties::visualOpacity, (double) currentOpacity);
    repaint();
}

//==============================================================================
void QuibSlider::mouseEnter (const juce::MouseEvent& e)
{
    Slider::mouseEnter (e);
    if (hoverFadeEnabled)
        startOpacityFade (hoverOpacity, enterFadeMs);
}

void QuibSlider::mouseExit (const juce::MouseEvent& e)
{
    Slider::mouseExit (e);
    if (hoverFadeEnabled)
        startOpacityFade (restOpacity, exitFadeMs);
}

void QuibSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
    {
        Slider::mouseDown (e);
        return;
    }

    if (onRightClick != nullptr)
        onRightClick();
}

void QuibSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown())
    {
        Slider::mouseDoubleClick (e);
        return;
    }

    if (onDoubleClick != nullptr)
        onDoubleClick();
}

double QuibSlider::snapValue (double attemptedValue, DragMode)
{
    // A missing property must become -1, since 0 is itself a value that can be forbidden.
    const auto& property = getProperties()[KnobProperties::disallowedLfoRate];
    const int disallowed = property.isVoid() ? -1 : (int) property;

    if (disallowed < 0 || juce::roundToInt (attemptedValue) != disallowed)
        return attemptedValue;

    // Step off the forbidden value in the direction of travel. 21 is the highest forbidden
    // value, so an upward step from it falls back down as well.
    if (attemptedValue >= getValue() && disallowed + 1 <= 21)
        return disallowed + 1;

    // Moving down lands one below, except that 0 has nothing below it and gives 1.
    return disallowed - 1 >= 0 ? disallowed - 1 : disallowed + 1;
}
