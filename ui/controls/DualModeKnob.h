#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "FramePixels.h"
#include "KnobProperties.h"
#include "QuibKnobLookAndFeel.h"
#include "QuibSlider.h"

#include <functional>
#include <memory>

class QuiboltAudioProcessor;

/** Writes a plain value to a parameter by ID inside one change gesture (begin, set with host
    notification, end); the parameter's range snaps the value. An unknown ID does nothing. */
void setParameterById (QuiboltAudioProcessor& processor, const juce::String& parameterId, float plainValue);

/** The parameter's current plain value (its raw atomic value), or `fallback` for an unknown ID. */
float getParameterValueById (QuiboltAudioProcessor& processor, const juce::String& parameterId, float fallback);

//==============================================================================
/** The knob through which the user edits nearly every parameter: a rotary dial, a value band
    under it that shows the value and turns into a text field on a left click, and a label.

    A knob carries a main parameter and optionally an alternate one; a right click on the dial
    switches between them, and an optional bool flag parameter stores which one is shown. The
    shown parameter is the alternate one while `altMode` is set (and there is one), else the main
    one. Knobs showing a modulation target open a grouped target menu instead of a text field.

    The knob reads and writes parameters only through the processor's parameter state, on the
    message thread. Its own timer never runs: the owner calls timerCallback on each of its ticks
    while the knob is showing. Design size 72 x 88; everything inside scales with the bounds.

    The owner may set `altMode` itself and then call refreshDisplayedParameter, and may write the
    dial's look properties (KnobProperties.h, meanings in QuibKnobLookAndFeel.h) on `slider`
    directly, repainting the slider. */
class DualModeKnob : public juce::Component,
                     public juce::SettableTooltipClient,
                     public juce::Timer
{
public:
    DualModeKnob (QuiboltAudioProcessor& processor, juce::String mainParameterId, juce::String mainLabel,
                  juce::String altParameterId, juce::String altLabel, juce::String altFlagParameterId);
    ~DualModeKnob() override;

    //==============================================================================
    /** The alternate parameter's ID while `altMode` is set and there is one, else the main one. */
    juce::String getDisplayedParameterId() const;
    /** The label line's text; the filter's cutoff and context labels follow the filter type. */
    juce::String getDisplayedLabel() const;

    /** The shown value as the band prints it. */
    juce::String getValueText() const;
    /** The tooltip of the shown parameter. */
    juce::String getHelpText() const;
    /** Typed text to the shown parameter; false (nothing written) when it is not understood. */
    bool parseValueText (const juce::String& text);
    /** Return and focus loss in the text field: writes and closes, or keeps it open with its
        text selected when the text is refused. Unedited text closes it without a write. */
    void commitTypedValue();

    /** Binds the dial to the shown parameter again (after `altMode` changed). */
    void refreshDisplayedParameter();

    /** Owner-side mode change (only a knob with an alternate parameter can be in alternate mode);
        writes the flag parameter when asked to. Never calls the alternate-mode callback. */
    void setAltMode (bool mode, bool updateFlagParameter);
    /** User-side mode change (right click): flips the mode, writes the flag parameter, and calls
        the alternate-mode callback. Nothing for a knob without an alternate parameter. */
    void toggleAltMode();
    /** The callback after a user toggle, with the new mode. */
    void setOnAltModeChanged (std::function<void (bool)> callback);

    void showValueEditor();
    void showGroupedTargetMenu();
    void resetDisplayedParameterToDefault();

    /** The shown parameter's normalised value 0..1; 0 for an unknown ID. */
    float getDisplayedParameterValue() const;
    /** Moves the shown parameter's normalised value v to v + v * fraction, snapped to 0 at or
        below 0.005 and to 1 from 0.995, inside a change gesture: the drag's while one runs, one
        that another control holds open when `gestureOpenElsewhere`, else one of its own. */
    void nudgeDisplayedParameter (float fraction, bool gestureOpenElsewhere = false);

    /** True while a drag of the dial holds the shown parameter's change gesture open (the
        attachment's, or the division dial's own from press to release). */
    bool hasOpenGesture() const noexcept;

    /** The waveform dial's range by edition: the ten shapes in the base edition, the full list
        in Mewlark. */
    void updateWaveformRange();
    /** The help text becomes the tooltip of the knob and the dial. */
    void updateTooltip();

    // The dial's look; each writes only when something changed.
    void setModulationDisplay (float amount, float pulse);
    void setOutlineColour (juce::Colour colour);
    void setEyeColour (juce::Colour colour);
    void clearEyeColour();
    void setVisualScale (float scale);
    void setMewlarkMix (float mix);
    void setHoverOpacity (float restOpacity, float hoverOpacity);

    /** The per-tick update, called by the owner's timer while the knob is showing. */
    void timerCallback() override;

    /** Visible up to a window on the desktop, asked without the window system
        (isOnScreenWithoutAsking), as a tick must. */
    bool isOnScreen() const;

    /** The LFO division dial runs from "1/64" (index 19) at position 0 through the other
        divisions in list order, index k at position k + 1. */
    static int divisionIndexToDialPosition (int divisionIndex) noexcept;
    static int dialPositionToDivisionIndex (int dialPosition) noexcept;

    /** The value text and the label as paint draws them: each on one line in its box, at its
        fixed font height, centred, squeezed horizontally when it is wider than the box (the
        value text down to 45 % of its width, the label to 58 %) and only then cut. */
    juce::GlyphArrangement getValueTextGlyphs() const;
    juce::GlyphArrangement getLabelGlyphs() const;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
private:
    QuiboltAudioProcessor& processor;

public:
    const juce::String mainParameterId;
    const juce::String mainLabel;
    const juce::String altParameterId;   // empty: the knob has no alternate parameter
    const juce::String altLabel;
    const juce::String altFlagParameterId; // empty: the mode is stored nowhere

    /** The alternate parameter is shown. The owner may set it and then refresh the knob. */
    bool altMode = false;

    /** The dial, with its look properties. */
    QuibSlider slider;

private:
    juce::TextEditor valueEditor;
    QuibKnobLookAndFeel knobLookAndFeel;
    std::unique_ptr<juce::SliderParameterAttachment> parameterAttachment;
    std::function<void (bool)> onAltModeChanged;
    bool mouseWasDown = false;
    bool usesDivisionIndexMapping = false;
    bool suppressValueCallback = false;

    juce::String shownValueText;    // what the text field was last given

    /** The band's text for the value it was made from: every paint asks, the value rarely moves. */
    struct ValueTextCache
    {
        juce::String parameterId;
        const std::atomic<float>* raw = nullptr;
        float value = 0.0f;
        bool mewlark = false, valid = false;
        juce::String text;
    };
    mutable ValueTextCache valueTextCache;
    bool dialDragActive = false;    // between the dial's drag start and end
    int paintedFilterType = -1;     // the filter type the label was painted for (-1: not filter-dependent)

    /** The LFO division whose change gesture the dial's drag holds open, from press to release. */
    juce::RangedAudioParameter* divisionGestureParameter = nullptr;

    /** While the text field is open: every press in the knob's window, on the press itself. */
    struct PressWatcher : juce::MouseListener
    {
        explicit PressWatcher (DualModeKnob& k) : knob (k) {}
        void mouseDown (const juce::MouseEvent& e) override { knob.handlePressWhileEditing (e); }
        DualModeKnob& knob;
    };
    PressWatcher pressWatcher { *this };
    juce::Component::SafePointer<juce::Component> pressWatcherHost;   // where it listens
    bool fieldHoldsFocus = false;   // the field has held the keyboard focus since its last focus loss

    /** A text fitted on one line into a box. */
    struct FittedLine
    {
        juce::String text;
        juce::Font font;
        juce::Rectangle<int> area;
        float minimumHorizontalScale;
    };
    FittedLine getValueTextLine() const;
    FittedLine getLabelLine() const;
    static void draw (juce::Graphics&, const FittedLine&);
    /** The value band with its text, and the label under it. */
    void drawTexts (juce::Graphics&, const FittedLine& value, const FittedLine& label) const;

    // The band, its text and the label drawn once at a whole-number physical scale, drawn
    // again while the two texts, the mode (the band's outline) and the size stay: the game
    // draws every shown knob on every tick, and text costs far more than its picture.
    FramePixels::KeptPicture textPicture;
    juce::String pictureValueText, pictureLabel;
    bool pictureAltMode = false;
    bool keepsTextPicture = true;   // false: drawn directly every time (for the tests' comparison)
    static juce::GlyphArrangement arrange (const FittedLine&);

    void handleValueChange();
    void beginDivisionGesture();
    void endDivisionGesture();
    void watchPresses (bool shouldWatch);
    void handlePressWhileEditing (const juce::MouseEvent&);
    void closeValueEditorAfterPressOutside();
    bool isInValueBand (int y) const;
    void handleRightClick();
    void hideValueEditor();
    void setDialPositionSilently (double position);
    juce::RangedAudioParameter* getDisplayedParameter() const;
    int getFilterTypeIndex() const;
    bool labelFollowsFilterType() const;
    int getDisallowedTarget() const;
    juce::PopupMenu createGroupedTargetMenu() const;
    std::function<void (int)> makeTargetMenuCallback();
    bool isMewlark() const;

    friend struct DualModeKnobTestAccess;
    friend struct KnobLookTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DualModeKnob)
};
