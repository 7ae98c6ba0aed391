/*
 * Shows the drop curve over a picture of the waveform, and turns left drags into parameter changes
 * wrapped in host gestures. A press stores the start values and opens the gestures, drags write
 * values worked out from that start, and endGestures closes them on release, on a new press or on
 * destruction. Separately, a timer compares the parameters with the values last drawn and asks for
 * a repaint when they differ. paint then draws through the kept picture or directly, using stroked
 * paths that are rebuilt when their inputs change.
 */
#include "QuibMiniDisplay.h"

#include "DropVoice.h"
#include "OnScreen.h"
#include "ParameterLayoutTable.h"
#include "QuibPalette.h"
#include "QuiboltAudioProcessor.h"

#include <cmath>

namespace
{
    constexpr int numPathPoints = 72;
    // Valid division indexes are 0 to 18.
    constexpr int numNoteDivisions = 19;
    constexpr double pixelsPerDivision = 18.0;
    constexpr double pixelsPerDoubling = 120.0;
    // The whole curve range from -1 to 1 takes 180 px of vertical drag.
    constexpr float pixelsPerCurveUnit = 90.0f;
    constexpr float minDropTime = 0.05f, maxDropTime = 30.0f;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    // The relaxed load orders nothing between parameters, so two values read one after the other
    // may come from different moments.
    float readRaw (const std::atomic<float>* value, float fallback) noexcept
    {
        return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
    }

    /** A drag event carries the buttons of its press: a right button pressed during a left drag
        shows only in the modifiers of the latest mouse event. */
    bool isRightButtonHeld (const juce::MouseEvent& e) noexcept
    {
        return e.mods.isRightButtonDown() || juce::ModifierKeys::currentModifiers.isRightButtonDown();
    }
}

QuibMiniDisplay::QuibMiniDisplay (QuiboltAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    setTooltip ("Mini display: drag horizontally for Drop Time/Sync Time, vertically for Drop Curve. "
                "Right-click for Init, Factory/User presets, UI Size and About.");
    startTimer (100);
}

QuibMiniDisplay::~QuibMiniDisplay()
{
    stopTimer();
    // Closed mid-drag (the editor went away): the host must still see each gesture end.
    endGestures();
}

// During a drag this is true for the curve and for the one horizontal parameter the press chose: a
// drag on dropDivision reports false for dropTime.
bool QuibMiniDisplay::hasOpenGesture (const juce::String& parameterID) const
{
    const auto holds = [&parameterID] (const juce::RangedAudioParameter* parameter)
    {
        return parameter != nullptr && parameter->getParameterID() == parameterID;
    };

    return dragging && (holds (curveParameter) || holds (horizontalParameter));
}

//==============================================================================
void QuibMiniDisplay::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        if (onRightClick)
            onRightClick();
        return;
    }

    if (! e.mods.isLeftButtonDown())
        return;

    // A press that arrives while a gesture is open closes that one first, so none nests.
    endGestures();

    const auto& raw = processor.getRawParameterValues();
    auto& state = processor.getParameterState();

    // Drags are measured from here rather than from the previous event, so rounding and clamping
    // never add up, and moving back along an axis brings its value back.
    pressX = e.x;
    pressY = e.y;
    curveAtPress = readRaw (raw.curve, -0.75f);
    dropTimeAtPress = readRaw (raw.dropTime, 2.43f);
    divisionAtPress = juce::roundToInt (readRaw (raw.dropDivision, 6.0f));

    curveParameter = state.getParameter (ParamIDs::curve);
    horizontalParameter = readRaw (raw.dropSync, 0.0f) >= 0.5f ? state.getParameter (ParamIDs::dropDivision)
                                                               : state.getParameter (ParamIDs::dropTime);

    // Both gestures open at once because the direction isn't known yet and may change during the
    // drag; one of them may end without a write.
    if (curveParameter != nullptr)
        curveParameter->beginChangeGesture();
    if (horizontalParameter != nullptr)
        horizontalParameter->beginChangeGesture();

    dragging = true;
}

void QuibMiniDisplay::mouseDrag (const juce::MouseEvent& e)
{
    // Holding the right button pauses the writes, but the gestures stay open until endGestures
    // runs.
    if (! dragging || isRightButtonHeld (e))
        return;

    const auto dx = e.x - pressX;
    const auto dy = e.y - pressY;

    // The axis is chosen anew on each event by the larger distance from the press, and a tie
    // counts as horizontal. The other axis keeps the value it was last given.
    if (std::abs (dx) < std::abs (dy))
    {
        // Screen y grows downwards, so dragging up raises the curve: from -0.75, 45 px up gives
        // -0.75 + 0.5 = -0.25.
        writeValue (curveParameter, juce::jlimit (-1.0f, 1.0f, curveAtPress - (float) dy / pixelsPerCurveUnit));
        return;
    }

    if (horizontalParameter == nullptr)
        return;

    // The press chose the mode; a dropSync change meanwhile (automation, undo) must not make
    // an index out of seconds or seconds out of an index.
    if (horizontalParameter->getParameterID() == ParamIDs::dropDivision)
    {
        // Rounds to the nearest whole step: 40 px is 2.22 divisions, so index 6 becomes 8. In the
        // default rounding mode halves go to even, so 9 px still gives 0.
        const auto step = (int) std::nearbyint ((double) dx / pixelsPerDivision);
        writeValue (horizontalParameter, (float) juce::jlimit (0, numNoteDivisions - 1, divisionAtPress + step));
    }
    else
    {
        // Equal distances multiply the time equally: from 2.43 s, 120 px right gives 4.86 s and
        // 120 px left gives 1.215 s.
        const auto time = (double) dropTimeAtPress * std::exp2 ((double) dx / pixelsPerDoubling);
        writeValue (horizontalParameter, juce::jlimit (minDropTime, maxDropTime, (float) time));
    }
}

void QuibMiniDisplay::mouseUp (const juce::MouseEvent&)
{
    endGestures();
}

void QuibMiniDisplay::writeValue (juce::RangedAudioParameter* parameter, float value)
{
    // The host is given normalised values, so the plain value is mapped to 0..1 first.
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void QuibMiniDisplay::endGestures()
{
    // Makes repeated calls harmless: a release after a right press, or destruction with no drag
    // open, must not end a gesture that never began.
    if (! dragging)
        return;

    if (curveParameter != nullptr)
        curveParameter->endChangeGesture();
    if (horizontalParameter != nullptr)
        horizontalParameter->endChangeGesture();

    curveParameter = nullptr;
    horizontalParameter = nullptr;
    dragging = false;
}

//==============================================================================
void QuibMiniDisplay::timerCallback()
{
    // While the display is off screen drawnValues is left alone, so a change made then still
    // differs on a later tick and gets its repaint once the display is showing.
    const auto now = readDrawnValues();

    if (hasDrawnValues && now == drawnValues)
        return;

    // Asked without the window system, as the knobs' ticks do: during automation of a drawn
    // value this runs on every tick.
    if (isOnScreenWithoutAsking (*this))
    {
        // Recorded here too, so a display that never gets painted (covered) asks only once.
        drawnValues = now;
        hasDrawnValues = true;
        repaint();
    }
}

QuibMiniDisplay::DrawnValues QuibMiniDisplay::readDrawnValues() const noexcept
{
    const auto& raw = processor.getRawParameterValues();
    DrawnValues v;
    v.mewlark = processor.isMewlarkModeEnabled();
    // Limited before the comparison, so a change beyond the range that lands on the same index
    // causes no repaint.
    v.dropShape = juce::jlimit (0, 5, juce::roundToInt (readRaw (raw.dropShape, 0.0f)));
    v.waveform = juce::roundToInt (readRaw (raw.waveform, 0.0f));
    // The base edition plays no cat row, and neither does its picture.
    if (! v.mewlark)
        v.waveform = juce::jlimit (0, 9, v.waveform);
    v.curve = readRaw (raw.curve, -0.75f);
    return v;
}

float QuibMiniDisplay::oscillatorPictureValue (int shape, float t) noexcept
{
    // Four cycles span the display and m is the position within one: t = 0.3 is 1.2 cycles, so m =
    // 0.2.
    const auto cycles = 4.0f * t;
    const auto m = cycles - std::floor (cycles);
    const auto a = twoPi * m;

    switch (juce::jlimit (0, 9, shape))
    {
        case 0:  return std::sin (a);
        // Starts each cycle at -1, crosses 0 at m = 0.25 and peaks at 1 in the middle.
        case 1:  return 1.0f - 4.0f * std::abs (m - 0.5f);
        case 2:  return 2.0f * m - 1.0f;
        case 3:  return m < 0.5f ? 1.0f : -1.0f;
        // A fixed formula that looks irregular: the same t gives the same value, so redrawing
        // doesn't make the line flicker.
        case 4:  return std::sin (8.0f * std::sin (71.0f * m) + 123.456f * m);
        case 5:  return m < 0.25f ? 1.0f : -1.0f;
        case 6:  return m < 0.125f ? 1.0f : -1.0f;
        case 7:  return foldTriangle (2.35f * std::sin (a));
        case 8:  return juce::jlimit (-1.0f, 1.0f, 0.76f * std::sin (a) + 0.32f * std::sin (2.0f * a));
        default: return juce::jlimit (-1.0f, 1.0f, 0.72f * std::sin (a) + 0.28f * std::sin (3.0f * a));
    }
}

float QuibMiniDisplay::sourceValue (const DrawnValues& values, float t) const noexcept
{
    // Cat rows are shown once across the display; indexes past the rows read 0.
    return values.waveform < 10 ? oscillatorPictureValue (values.waveform, t)
                                : processor.readCatSample (values.waveform, t);
}

void QuibMiniDisplay::paint (juce::Graphics& g)
{
    const auto values = readDrawnValues();
    // Recorded from the same reading that is drawn, so the next tick compares against what this
    // paint shows.
    drawnValues = values;
    hasDrawnValues = true;

    // At a whole-number scale the display is a kept picture, drawn again while the drawn
    // values, the size and the scale stay; at any other scale it is drawn directly.
    if (keepsPicture
        && picture.paint (g, *this, getLocalBounds(), pictureValues == values,
                          [&] (juce::Graphics& pg, int scale) { drawDisplay (pg, values, (float) scale); }))
    {
        // Set only on success; after a direct draw it must go on describing what the picture was
        // last made from.
        pictureValues = values;
        return;
    }

    drawDisplay (g, values, g.getInternalContext().getPhysicalPixelScaleFactor());
}

void QuibMiniDisplay::drawDisplay (juce::Graphics& g, const DrawnValues& values, float scale)
{
    const auto w = juce::jmax (0.0f, (float) getWidth() - 1.0f);
    const auto h = juce::jmax (0.0f, (float) getHeight() - 1.0f);
    // The half-pixel inset puts the 1 px border on whole pixels at scale 1 instead of smearing it
    // over two.
    const juce::Rectangle<float> area (0.5f, 0.5f, w, h);

    g.setColour (QuibPalette::panelColour.withAlpha (0.9f));
    g.fillRoundedRectangle (area, 2.0f);

    g.setColour (QuibPalette::secondaryAccentColour.withAlpha (0.2f));
    const auto gridBottom = area.getBottom() - 2.0f;
    // On a very low display the line would have no length or a negative one, so the grid is left
    // out.
    if (gridBottom > 2.5f)
        for (int i = 1; i <= 3; ++i)
            g.drawVerticalLine ((int) (0.5f + w * (float) i / 4.0f), 2.5f, gridBottom);

    g.setColour (QuibPalette::accentColour.withAlpha (0.12f));
    const auto centreRight = area.getRight() - 2.0f;
    if (centreRight > 2.5f)
        g.drawHorizontalLine (juce::roundToInt (0.5f + h / 2.0f), 2.5f, centreRight);

    // The made flag forces the first build, when the other fields hold nothing that was ever
    // drawn.
    if (! strokes.made || strokes.values != values || strokes.width != getWidth() || strokes.height != getHeight()
        || ! juce::approximatelyEqual (strokes.physicalScale, scale))
        makeStrokes (values, scale);

    g.setColour (QuibPalette::textColour.withAlpha (0.62f));
    g.fillPath (strokes.source);
    g.setColour (QuibPalette::secondaryAccentColour.withAlpha (0.28f));
    g.fillPath (strokes.curveGlow);
    g.setColour (QuibPalette::accentColour.withAlpha (0.92f));
    g.fillPath (strokes.curve);

    // Drawn last, so the border lies over the background's edge and anything that reaches it.
    g.setColour (QuibPalette::accentColour.withAlpha (0.62f));
    g.drawRoundedRectangle (area, 2.0f, 1.0f);
}

void QuibMiniDisplay::makeStrokes (const DrawnValues& values, float physicalScale)
{
    const auto w = juce::jmax (0.0f, (float) getWidth() - 1.0f);
    const auto h = juce::jmax (0.0f, (float) getHeight() - 1.0f);
    const auto x0 = 3.5f, y0 = 3.5f;
    // Keeps the curve 3 px inside the area on every side, and never gives a tiny display a
    // negative size.
    const auto iw = juce::jmax (0.0f, w - 6.0f), ih = juce::jmax (0.0f, h - 6.0f);
    const auto centreY = 0.5f + h / 2.0f;
    // The exponent as the parameter snapshot derives it, so the picture is the sound's curve.
    const auto exponent = std::exp2 (2.5f * juce::jlimit (-1.0f, 1.0f, values.curve));

    juce::Path curvePath, sourcePath;
    for (int n = 0; n < numPathPoints; ++n)
    {
        // Dividing by 71 rather than 72 makes the last point land exactly on t = 1, the right end.
        const auto t = (float) n / (float) (numPathPoints - 1);
        const auto x = x0 + iw * t;
        // Weight 0 lies at the top and weight 1 at the bottom.
        const auto curveY = y0 + ih * dropCurveWeight (values.dropShape, t, values.curve, exponent);
        // A value of 1 rises a fifth of the height above the centre: 12 px when h is 60. With
        // about 18 points per oscillator cycle, jumps appear as steep slopes.
        const auto sourceY = centreY - h * sourceValue (values, t) * 0.2f;

        if (n == 0)
        {
            curvePath.startNewSubPath (x, curveY);
            sourcePath.startNewSubPath (x, sourceY);
        }
        else
        {
            curvePath.lineTo (x, curveY);
            sourcePath.lineTo (x, sourceY);
        }
    }

    strokes.source.clear();
    strokes.curveGlow.clear();
    strokes.curve.clear();
    juce::PathStrokeType (1.0f).createStrokedPath (strokes.source, sourcePath, {}, physicalScale);
    // The glow and the line above it are stroked from the same path, so they stay aligned.
    juce::PathStrokeType (3.0f).createStrokedPath (strokes.curveGlow, curvePath, {}, physicalScale);
    juce::PathStrokeType (1.1f).createStrokedPath (strokes.curve, curvePath, {}, physicalScale);
    // These record what the paths were made from; an input of makeStrokes missing here and in
    // drawDisplay's check would leave old strokes on show.
    strokes.made = true;
    strokes.values = values;
    strokes.width = getWidth();
    strokes.height = getHeight();
    strokes.physicalScale = physicalScale;
}
