#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "FramePixels.h"

#include <functional>

class QuiboltAudioProcessor;

/** The small screen that draws the drop: its pitch curve (shape and curve amount) over a faint
    picture of the sound source, four cycles of the oscillator shape or the trimmed recording
    of the cat row. It is also a control: a sideways drag changes the drop time (the note
    division when the drop time was synchronised at the press), a vertical drag the curve, and
    a right press calls onRightClick (the editor's display menu).

    A left press opens change gestures on `curve` and on the horizontal parameter and holds
    them until the release (or the display's destruction); hasOpenGesture tells others who
    write these parameters meanwhile to write inside them. Every 100 ms the display repaints
    when a value it draws has changed since it last painted. */
class QuibMiniDisplay : public juce::Component,
                        public juce::SettableTooltipClient,
                        public juce::Timer
{
public:
    explicit QuibMiniDisplay (QuiboltAudioProcessor& processor);
    ~QuibMiniDisplay() override;

    std::function<void()> onRightClick;

    /** True while a drag holds an open change gesture on the parameter with this ID
        (`curve`, and `dropTime` or `dropDivision`). */
    bool hasOpenGesture (const juce::String& parameterID) const;

    /** True between a left press and its release. */
    bool isDragging() const noexcept { return dragging; }

    /** The source picture of oscillator shape `shape` (clamped to 0..9) at position t (0..1)
        across the display, which shows four cycles: -1..1. */
    static float oscillatorPictureValue (int shape, float t) noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    /** What a paint draws from: the rounded curve shape and source waveform, the curve amount
        and the edition. */
    struct DrawnValues
    {
        int dropShape = 0;
        int waveform = 0;
        float curve = -0.75f;
        bool mewlark = false;

        bool operator== (const DrawnValues& other) const noexcept
        {
            return dropShape == other.dropShape && waveform == other.waveform && curve == other.curve
                && mewlark == other.mewlark;
        }
        bool operator!= (const DrawnValues& other) const noexcept { return ! operator== (other); }
    };

    DrawnValues readDrawnValues() const noexcept;
    float sourceValue (const DrawnValues&, float t) const noexcept;
    void writeValue (juce::RangedAudioParameter*, float value);
    void endGestures();

    QuiboltAudioProcessor& processor;
    bool dragging = false;
    int pressX = 0, pressY = 0;
    float curveAtPress = -0.75f;
    float dropTimeAtPress = 2.43f;
    int divisionAtPress = 6;
    juce::RangedAudioParameter* horizontalParameter = nullptr;
    juce::RangedAudioParameter* curveParameter = nullptr;

    // The values of the last paint or repaint request; the tick repaints when they change.
    DrawnValues drawnValues;
    bool hasDrawnValues = false;

    // The strokes of the source picture and the curve as Graphics::strokePath makes them,
    // made again only when a drawn value, the size or the physical scale (which sets their
    // precision) changes: the game repaints the whole window on every tick.
    struct Strokes
    {
        bool made = false;
        DrawnValues values;
        int width = 0, height = 0;
        float physicalScale = 0.0f;
        juce::Path source, curveGlow, curve;
    };
    Strokes strokes;

    void makeStrokes (const DrawnValues&, float physicalScale);
    /** The whole display for these values, its strokes made for `physicalScale`. */
    void drawDisplay (juce::Graphics&, const DrawnValues&, float physicalScale);

    // The display drawn once at a whole-number physical scale, drawn again while the drawn
    // values, the size and the scale stay: the game draws it on every tick.
    FramePixels::KeptPicture picture;
    DrawnValues pictureValues;
    bool keepsPicture = true;   // false: drawn directly every time (for the tests' comparison)

    friend struct MiniDisplayTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibMiniDisplay)
};
