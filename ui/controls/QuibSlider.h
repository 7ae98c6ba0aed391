#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The rotary dial inside every DualModeKnob. A juce::Slider that hands right presses and left
    double clicks to callbacks, fades its drawing opacity in and out as the mouse enters and
    leaves it, and steers the user's values around one forbidden value (an LFO's own rate on
    that LFO's target dial).

    It draws nothing itself. It publishes its opacity as the property KnobProperties::visualOpacity
    (double 0..1), which its look-and-feel reads, and reads KnobProperties::disallowedLfoRate (int;
    absent means no forbidden value), which its owner sets. Its owner configures style and range. */
class QuibSlider : public juce::Slider,
                   public juce::Timer
{
public:
    QuibSlider();
    ~QuibSlider() override;

    /** Called on a press with the right button; the slider's own press does not run. */
    std::function<void()> onRightClick;
    /** Called on a double click with the left button. */
    std::function<void()> onDoubleClick;

    /** The opacities while the mouse is elsewhere and while it is over the dial (each clamped
        to 0..1). Cancels a running fade and shows the one that applies now. When the two are
        equal, entering and leaving change nothing. */
    void setHoverOpacity (float restOpacity, float hoverOpacity);

    /** Fades from the opacity shown now to `target` in steps of 8 ms over about `durationMs`. */
    void startOpacityFade (float target, int durationMs);

    float getCurrentOpacity() const noexcept { return currentOpacity; }

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    double snapValue (double attemptedValue, DragMode) override;
    void timerCallback() override;

private:
    bool hoverFadeEnabled = false;
    float restOpacity = 1.0f;
    float hoverOpacity = 1.0f;
    float currentOpacity = 1.0f;
    float fadeStartOpacity = 1.0f;
    float fadeTargetOpacity = 1.0f;
    int fadeStep = 0;
    int fadeStepCount = 0;

    void publishOpacity();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibSlider)
};
