/*
 * Draws and runs a rotary dial with a value band and a label, which can switch between a main and
 * an alternate parameter. Whenever the shown parameter changes, refreshDisplayedParameter drops
 * the old binding and makes a new one: a slider attachment for most parameters, a hand-written
 * mapping for the LFO divisions, whose dial order differs from their stored order. Typed values,
 * menu choices and division moves reach the parameter as plain values inside a change gesture. The
 * timer then brings in what no callback reports, such as a division changed from outside, a new
 * filter type or a press elsewhere on the screen. The value field's visible flag decides whether a
 * focus loss commits the typed text, so the order of hiding and losing focus matters throughout.
 */
#include "DualModeKnob.h"

#include "ChoiceLists.h"
#include "KnobProperties.h"
#include "KnobValueText.h"
#include "OnScreen.h"
#include "ParameterLayoutTable.h"
#include "QuibPalette.h"
#include "QuiboltAudioProcessor.h"
#include "RealtimePointer.h"
#include "StateKeys.h"

#include <cstring>
#include <utility>

namespace
{
    // Layout is written in units of a 72 by 88 knob; resized and the text lines scale it by the
    // real width and height separately, so a knob 144 wide and 88 high stretches sideways only.
    constexpr float designWidth = 72.0f;
    constexpr float designHeight = 88.0f;
    constexpr float valueFontHeight = 17.6f;
    constexpr float labelFontHeight = 18.0f;
    // Our fonts are wider than the ones the knob was designed with: the longest list entry
    // ("Cavernous Nebulonic Void") needs 46 % to show whole in the band at 100 %.
    constexpr float valueTextMinimumScale = 0.45f;
    constexpr float labelMinimumScale = 0.58f;
    // Used both as the top dial position and as the division index that sits at dial position 0.
    constexpr int lastDivisionPosition = 19;

    const juce::Colour bandFillColour { 0xc2000000u };
    constexpr juce::uint8 bandOutlineAlpha = 0xb8;

    namespace Props = KnobProperties;

    // These parameters are bound by hand in refreshDisplayedParameter, since a slider attachment
    // would put stored index 0 at the dial's start.
    bool isLfoDivision (const juce::String& id)
    {
        return id == ParamIDs::lfo1Division || id == ParamIDs::lfo2Division
            || id == ParamIDs::lfo3Division || id == ParamIDs::lfo4Division;
    }

    /** The target list index of an LFO's own rate, for that LFO's target ID; -1 for any other. */
    int ownRateTarget (const juce::String& id)
    {
        // The numbers are indices into the modulation target list, the same four as in the "LFO
        // RATES" menu group, and must move with that list.
        if (id == ParamIDs::lfo1Target) return 12;
        if (id == ParamIDs::lfo2Target) return 13;
        if (id == ParamIDs::lfo3Target) return 20;
        if (id == ParamIDs::lfo4Target) return 21;
        return -1;
    }

    // For example, 7 units at a scale of 1.5 make 10.5, which becomes 10.
    int scaled (float designUnits, float scale)
    {
        return juce::roundToInt (designUnits * scale);   // halves to even
    }

    // A property that was never set reads as a void var, so the fallback stands for the state
    // before the first write.
    double numberProperty (const juce::Component& c, const juce::Identifier& name, double fallback)
    {
        const auto& v = c.getProperties()[name];
        return v.isVoid() ? fallback : (double) v;
    }

    /** Writes the number and repaints when it moves by 1e-4 or more from the stored one. */
    void setNumberPropertyOnChange (juce::Component& c, const juce::Identifier& name, float value, double fallback)
    {
        // With nothing stored yet the comparison is against the fallback, so setting the default
        // on a fresh knob neither stores nor repaints.
        if (std::abs (value - numberProperty (c, name, fallback)) < 1.0e-4)
            return;

        c.getProperties().set (name, (double) value);
        c.repaint();
    }

    // A var holds no unsigned 32-bit number, so colours are stored as int and cast back; an opaque
    // colour is negative while stored, and the casts keep its bits.
    juce::uint32 colourProperty (const juce::Component& c, const juce::Identifier& name, juce::Colour fallback)
    {
        const auto& v = c.getProperties()[name];
        return v.isVoid() ? fallback.getARGB() : (juce::uint32) (int) v;
    }

    void setColourProperty (juce::Component& c, const juce::Identifier& name, juce::Colour colour)
    {
        c.getProperties().set (name, (int) colour.getARGB());
    }

    // An initializer_list only points at its numbers. They last here because the groups are
    // initialised at namespace scope; a group filled from a temporary list elsewhere would dangle.
    struct TargetGroup
    {
        const char* name;
        std::initializer_list<int> targets;
    };

    // Each target index from 0 to 26 appears in exactly one group, and the order inside the braces
    // is the order in the menu. A target added to the list has to be added here too, or the menu
    // cannot offer it.
    const TargetGroup targetGroups[] = {
        { "DROP / CORE", { 0, 3, 7, 6 } },
        { "FILTER",      { 1, 2, 23, 24, 25, 26 } },
        { "GRANULAR",    { 8, 9, 16, 17, 18, 19 } },
        { "DELAY",       { 4, 10, 14, 15, 22 } },
        { "REVERB",      { 5, 11 } },
        { "LFO RATES",   { 12, 13, 20, 21 } },
    };

    // A dismissed popup menu returns 0, which would be mistaken for target 0 without the offset;
    // target 12 gets item ID 112.
    constexpr int targetMenuIdOffset = 100;
}

//==============================================================================
void setParameterById (QuiboltAudioProcessor& processor, const juce::String& parameterId, float plainValue)
{
    // Takes a plain value, such as a list index or hertz, and converts it to the host's 0..1
    // range. It opens and closes a gesture of its own, so it must not be called for a parameter
    // whose gesture is already open. An unknown ID does nothing.
    if (auto* parameter = processor.getParameterState().getParameter (parameterId))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        parameter->endChangeGesture();
    }
}

// Returns the plain value, not the normalised one; the fallback is used only when the ID is
// unknown.
float getParameterValueById (QuiboltAudioProcessor& processor, const juce::String& parameterId, float fallback)
{
    if (auto* raw = processor.getParameterState().getRawParameterValue (parameterId))
        return raw->load();
    return fallback;
}

//==============================================================================
int DualModeKnob::divisionIndexToDialPosition (int index) noexcept
{
    // The last index, 19, comes first on the dial and the others move up by one: 19 goes to
    // position 0, 0 to 1, 3 to 4 and 18 to 19. A negative index is treated as 0.
    if (index < 0)
        return 1;
    return index >= lastDivisionPosition ? 0 : index + 1;
}

int DualModeKnob::dialPositionToDivisionIndex (int position) noexcept
{
    // The inverse of divisionIndexToDialPosition for positions 0 to 19: 0 gives 19 and 4 gives 3.
    // The two must change together, or the timer would move the dial away from the division the
    // user just picked.
    if (position <= 0)
        return lastDivisionPosition;
    return position >= 20 ? 18 : position - 1;
}

//==============================================================================
DualModeKnob::DualModeKnob (QuiboltAudioProcessor& p, juce::String mainId, juce::String mainText,
                            juce::String altId, juce::String altText, juce::String flagId)
    : processor (p),
      mainParameterId (std::move (mainId)),
      mainLabel (std::move (mainText)),
      altParameterId (std::move (altId)),
      altLabel (std::move (altText)),
      altFlagParameterId (std::move (flagId))
{
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRotaryParameters (3.9269910f, 8.6393805f, true);   // 1.25 pi to 2.75 pi
    // A drag of 150 pixels covers the whole range.
    slider.setMouseDragSensitivity (150);
    slider.setLookAndFeel (&knobLookAndFeel);

    if (const auto ownRate = ownRateTarget (mainParameterId); ownRate >= 0)
        slider.getProperties().set (Props::disallowedLfoRate, ownRate);

    slider.onValueChange = [this] { handleValueChange(); };
    slider.onDragStart = [this]
    {
        // hasOpenGesture reads this flag. For an attached parameter the attachment opens the
        // gesture itself and beginDivisionGesture returns at once; only a division dial needs the
        // call.
        dialDragActive = true;
        beginDivisionGesture();
    };
    slider.onDragEnd = [this]
    {
        dialDragActive = false;
        endDivisionGesture();
    };
    addAndMakeVisible (slider);

    valueEditor.setJustification (juce::Justification::centred);
    valueEditor.setSelectAllWhenFocused (true);
    valueEditor.setFont (juce::Font (valueFontHeight));
    valueEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xf0000000u));
    valueEditor.setColour (juce::TextEditor::textColourId, QuibPalette::textColour);
    valueEditor.setColour (juce::TextEditor::outlineColourId, QuibPalette::accentColour);
    valueEditor.setColour (juce::TextEditor::focusedOutlineColourId, QuibPalette::secondaryAccentColour);
    valueEditor.onReturnKey = [this] { commitTypedValue(); };
    // Escape discards the typed text: hideValueEditor clears the visible flag first, so the focus
    // loss that follows finds the field hidden and commits nothing.
    valueEditor.onEscapeKey = [this]
    {
        hideValueEditor();
        repaint();
    };
    valueEditor.onFocusLost = [this]
    {
        fieldHoldsFocus = false;
        if (valueEditor.isVisible())
            commitTypedValue();
    };
    addChildComponent (valueEditor);

    // The mode is restored from the stored flag without a callback or a write back; the refresh at
    // the end of the constructor then binds the parameter that belongs to it.
    if (altFlagParameterId.isNotEmpty())
        altMode = getParameterValueById (processor, altFlagParameterId, 0.0f) >= 0.5f;

    slider.onRightClick = [this] { handleRightClick(); };
    slider.onDoubleClick = [this] { resetDisplayedParameterToDefault(); };

    // Comes last because it needs altMode, and because binding an attachment already sends the
    // dial's first value through the callbacks set above.
    refreshDisplayedParameter();
}

DualModeKnob::~DualModeKnob()
{
    // The press watcher is taken off the window before this knob goes, and a division gesture
    // still open is closed so that the host is not left with an unfinished one. The slider must
    // also let go of the look-and-feel, which is a member of this knob.
    watchPresses (false);
    endDivisionGesture();
    slider.setLookAndFeel (nullptr);
    parameterAttachment.reset();
}

//==============================================================================
juce::String DualModeKnob::getDisplayedParameterId() const
{
    // Without an alternate ID the main parameter stays on show, even if the flag parameter started
    // the knob in alternate mode.
    return altMode && altParameterId.isNotEmpty() ? altParameterId : mainParameterId;
}

juce::RangedAudioParameter* DualModeKnob::getDisplayedParameter() const
{
    return processor.getParameterState().getParameter (getDisplayedParameterId());
}

bool DualModeKnob::isMewlark() const
{
    return processor.isMewlarkModeEnabled();
}

int DualModeKnob::getFilterTypeIndex() const
{
    // Clamped to 0..7, where 6 and 7 select the comb and vowel wording in getDisplayedLabel.
    return juce::jlimit (0, 7, juce::roundToInt (getParameterValueById (processor, ParamIDs::filterType, 0.0f)));
}

bool DualModeKnob::labelFollowsFilterType() const
{
    // Both branches test the main ID: the cutoff knob changes its wording in main mode, the filter
    // mix knob in alternate mode. In those cases the label passed to the constructor is not shown.
    return altMode ? mainParameterId == ParamIDs::filterMix : mainParameterId == ParamIDs::filterCutoff;
}

juce::String DualModeKnob::getDisplayedLabel() const
{
    if (labelFollowsFilterType())
    {
        const auto type = getFilterTypeIndex();

        if (! altMode)
            return type == 6 ? "Comb Frequency" : type == 7 ? "Vowel Morph" : "Cutoff";

        return type == 6 ? "Comb Feedback" : type == 7 ? "Vowel Spread" : "Drive Saturation";
    }

    return altMode && altParameterId.isNotEmpty() ? altLabel : mainLabel;
}

juce::String DualModeKnob::getValueText() const
{
    // Painting asks for this text each time, so it is formatted again only when the parameter, its
    // value or the edition changes. The raw pointer is looked up again only when the displayed ID
    // differs from the cached one.
    auto& cache = valueTextCache;
    const auto id = getDisplayedParameterId();
    if (cache.parameterId != id)
    {
        cache.parameterId = id;
        cache.raw = processor.getParameterState().getRawParameterValue (id);
        cache.valid = false;
    }
    const auto value = cache.raw != nullptr ? cache.raw->load() : 0.0f;
    const bool mewlark = isMewlark();
    // The bits are compared rather than the numbers, so a NaN counts as unchanged instead of being
    // formatted on every call.
    if (! cache.valid || std::memcmp (&value, &cache.value, sizeof (value)) != 0 || mewlark != cache.mewlark)
    {
        cache.text = KnobValueText::getValueText (id, value, mewlark);
        cache.value = value;
        cache.mewlark = mewlark;
        cache.valid = true;
    }
    return cache.text;
}

juce::String DualModeKnob::getHelpText() const
{
    const bool torvex = processor.getParameterState().state.getProperty (StateKeys::torvexMode, false);
    return KnobValueText::getHelpText (getDisplayedParameterId(),
                                       { mainParameterId, mainLabel, altParameterId, altLabel, altMode },
                                       isMewlark(), torvex);
}

bool DualModeKnob::parseValueText (const juce::String& text)
{
    // The text is read in the units of the displayed parameter and the current edition. False
    // means that nothing was written, which commitTypedValue uses to keep the field open.
    const auto id = getDisplayedParameterId();
    const auto value = KnobValueText::parseValueText (id, text, isMewlark());

    if (! value.has_value() || getDisplayedParameter() == nullptr)
        return false;

    setParameterById (processor, id, *value);
    return true;
}

void DualModeKnob::commitTypedValue()
{
    // Reached by Return and by a focus loss while the field is visible. Text that cannot be read
    // leaves the field open with its contents selected, ready to be typed over.
    const auto text = valueEditor.getText();

    // Confirming the shown text must not write its rounded reading back ("12.3kHz" for 12345 Hz).
    if (text.trim() == shownValueText || parseValueText (text))
        hideValueEditor();
    else
        valueEditor.selectAll();

    repaint();
}

//==============================================================================
void DualModeKnob::refreshDisplayedParameter()
{
    // The gesture ends first, while its parameter is still remembered, and the attachment goes
    // before the dial gets a new range and value, so that neither reaches the parameter being
    // left.
    endDivisionGesture();
    parameterAttachment.reset();
    slider.getProperties().set (Props::alternate, altMode);

    // The attachment gives the dial its parameter's default; a dial without one returns nowhere.
    slider.setDoubleClickReturnValue (false, 0.0);

    const auto id = getDisplayedParameterId();

    if (! isLfoDivision (id))
    {
        // Must be cleared before the attachment is made: the attachment sends its initial value
        // through handleValueChange, which would otherwise take it for a dial position and write a
        // division index into the new parameter.
        usesDivisionIndexMapping = false;

        if (auto* parameter = getDisplayedParameter())
            parameterAttachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, slider,
                                                                                     &processor.getUndoManager());
    }
    else
    {
        // The interval of 0 lets the dial turn smoothly between positions; handleValueChange
        // rounds, so a dial at 4.4 stands for position 4 and division index 3.
        usesDivisionIndexMapping = true;
        // A fresh range: setRange would keep the skew of the parameter bound before.
        slider.setNormalisableRange ({ 0.0, (double) lastDivisionPosition, 0.0 });
        const auto index = juce::roundToInt (getParameterValueById (processor, id, 0.0f));
        setDialPositionSilently (divisionIndexToDialPosition (index));

        if (auto* parameter = getDisplayedParameter())
        {
            // The default goes through the same mapping as the value: a default index of 5 returns
            // the dial to position 6.
            const auto defaultIndex = juce::roundToInt (parameter->convertFrom0to1 (parameter->getDefaultValue()));
            slider.setDoubleClickReturnValue (true, divisionIndexToDialPosition (defaultIndex));
        }
    }

    // Runs after the binding, because a new attachment gives the dial the parameter's own range
    // and would undo a narrower one set earlier.
    updateWaveformRange();
    updateTooltip();
    repaint();
}

void DualModeKnob::setDialPositionSilently (double position)
{
    // The position comes from the parameter, so it must not be written back. The flag is restored
    // to its previous value when the function returns.
    const juce::ScopedValueSetter<bool> suppress (suppressValueCallback, true);
    slider.setValue (position, juce::dontSendNotification);
}

void DualModeKnob::updateWaveformRange()
{
    if (getDisplayedParameterId() != ParamIDs::waveform)
        return;

    // The list is counted once, on the first call, because the timer comes through here on every
    // active tick.
    static const auto choices = getWaveformChoices().size();
    // The base edition stops at index 9. In Mewlark mode the dial reaches the end of the list,
    // provided the list has at least 11 entries: with 14 choices the top is 13.
    const int top = isMewlark() && choices >= 11 ? choices - 1 : 9;

    // The usual way out on a tick; without it each one would reset the dial and repaint.
    if (slider.getMinimum() == 0.0 && slider.getMaximum() == (double) top)
        return;

    slider.setNormalisableRange ({ 0.0, (double) top, 1.0 });
    // Only the dial is clamped. A stored index of 12 shows at 9 in the base edition while the
    // parameter keeps 12, so switching to Mewlark brings it back.
    const auto stored = juce::roundToInt (getParameterValueById (processor, ParamIDs::waveform, 0.0f));
    setDialPositionSilently (juce::jlimit (0, top, stored));

    // The band's text changes with the range ("H3" in the base edition), not only the dial.
    repaint();
}

void DualModeKnob::updateTooltip()
{
    const auto text = getHelpText();
    // The slider covers the upper part of the knob and is asked for its own tooltip there, so both
    // components need the text.
    setTooltip (text);
    slider.setTooltip (text);
}

//==============================================================================
void DualModeKnob::handleValueChange()
{
    if (usesDivisionIndexMapping && ! suppressValueCallback)
    {
        const auto index = dialPositionToDivisionIndex (juce::roundToInt (slider.getValue()));

        // Inside the drag's gesture only a new division is written; any other move writes
        // in a gesture of its own.
        if (auto* parameter = divisionGestureParameter)
        {
            // The dial moves continuously, so many moves land on the same division: going from 4.1
            // to 4.4 stays at index 3 and sends the host nothing.
            if (juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue())) != index)
                parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
        }
        else
        {
            setParameterById (processor, getDisplayedParameterId(), (float) index);
        }
    }

    if (valueEditor.isVisible())
    {
        // A change from outside reaches the bound dial before the parameter state's raw value
        // follows it, so the field takes the value the dial was just given.
        const auto id = getDisplayedParameterId();
        const auto value = parameterAttachment != nullptr ? (float) slider.getValue()
                                                          : getParameterValueById (processor, id, 0.0f);
        // Refreshed together with the field, so that confirming untouched text after an outside
        // change still counts as no edit. Text being typed is replaced.
        shownValueText = KnobValueText::getValueText (id, value, isMewlark());
        valueEditor.setText (shownValueText, juce::dontSendNotification);
    }

    repaint();
}

void DualModeKnob::beginDivisionGesture()
{
    // Attached parameters have their gesture opened by the attachment, and a second call during a
    // drag must not nest another one.
    if (! usesDivisionIndexMapping || divisionGestureParameter != nullptr)
        return;

    if (auto* parameter = getDisplayedParameter())
    {
        parameter->beginChangeGesture();
        // The parameter itself is kept, so the gesture ends on the one it began on even if the
        // knob shows another by then.
        divisionGestureParameter = parameter;
    }
}

void DualModeKnob::endDivisionGesture()
{
    // The pointer is cleared before the gesture ends, so repeated calls from the drag end, a
    // refresh or the destructor close it only once.
    if (auto* parameter = std::exchange (divisionGestureParameter, nullptr))
        parameter->endChangeGesture();
}

void DualModeKnob::handleRightClick()
{
    // The choice rests on the ID's spelling: any displayed parameter with "Target" in its ID gets
    // the menu, and a right click then does not switch modes.
    if (getDisplayedParameterId().contains ("Target"))
        showGroupedTargetMenu();
    else
        toggleAltMode();
}

void DualModeKnob::toggleAltMode()
{
    if (altParameterId.isEmpty())
        return;

    altMode = ! altMode;
    // The mode and binding are already new when the flag is written, so a setAltMode call
    // answering that write with the same mode finds nothing to rebind.
    refreshDisplayedParameter();

    if (altFlagParameterId.isNotEmpty())
        setParameterById (processor, altFlagParameterId, altMode ? 1.0f : 0.0f);

    if (onAltModeChanged != nullptr)
        onAltModeChanged (altMode);
}

void DualModeKnob::setAltMode (bool mode, bool updateFlagParameter)
{
    // A knob without an alternate parameter stays in main mode whatever is asked. Unlike
    // toggleAltMode this does not call onAltModeChanged, so an owner can pass the mode on from
    // that callback without a loop.
    const bool newMode = mode && altParameterId.isNotEmpty();

    if (newMode != altMode)
    {
        altMode = newMode;
        refreshDisplayedParameter();
    }

    // Written on request even when the mode did not change, which brings a differing flag back
    // into line with the knob.
    if (updateFlagParameter && altFlagParameterId.isNotEmpty())
        setParameterById (processor, altFlagParameterId, altMode ? 1.0f : 0.0f);
}

void DualModeKnob::setOnAltModeChanged (std::function<void (bool)> callback)
{
    onAltModeChanged = std::move (callback);
}

//==============================================================================
void DualModeKnob::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown())
        return;

    if (! isInValueBand (e.y))
        return;

    if (getDisplayedParameterId().contains ("Target"))
        showGroupedTargetMenu();
    else
        showValueEditor();
}

void DualModeKnob::showValueEditor()
{
    // commitTypedValue compares against this text, so it must be exactly what the field is given.
    shownValueText = getValueText();
    valueEditor.setText (shownValueText, juce::dontSendNotification);
    valueEditor.setVisible (true);
    valueEditor.toFront (false);
    valueEditor.grabKeyboardFocus();
    valueEditor.selectAll();
    // The focus request can fail, so the result is read back. closeValueEditorAfterPressOutside
    // needs to tell a field that lost the focus from one that never had it.
    fieldHoldsFocus = valueEditor.hasKeyboardFocus (true);
    watchPresses (true);
}

void DualModeKnob::hideValueEditor()
{
    watchPresses (false);
    // The visible flag drops before the focus goes, so the focus loss commits nothing.
    valueEditor.setVisible (false);
}

bool DualModeKnob::isInValueBand (int y) const
{
    const auto sy = (float) getHeight() / designHeight;
    // The same 61 to 75 units that resized gives the field, both ends included; at twice the
    // design height this is y 122 to 150.
    return y >= scaled (61.0f, sy) && y <= scaled (75.0f, sy);
}

void DualModeKnob::watchPresses (bool shouldWatch)
{
    // The whole window, so that a press anywhere in it closes the field on the press itself,
    // however short; the tick sees only presses that last until it runs.
    auto* host = shouldWatch ? getTopLevelComponent() : nullptr;
    // Also covers a second call to stop, when both are null, so the listener is neither added nor
    // removed twice.
    if (host == pressWatcherHost.getComponent())
        return;

    // The host is held weakly and reads as null once its window is gone, so no listener is removed
    // from a deleted component.
    if (auto* previous = pressWatcherHost.getComponent())
        previous->removeMouseListener (&pressWatcher);

    pressWatcherHost = host;

    // The second argument asks for the events of all nested children too, without which presses on
    // other controls would go unnoticed.
    if (host != nullptr)
        host->addMouseListener (&pressWatcher, true);
}

void DualModeKnob::handlePressWhileEditing (const juce::MouseEvent& e)
{
    if (! valueEditor.isVisible())
        return;

    // A press on the field keeps it (and gives it the focus back); one on the band is the
    // press that opened it.
    if (e.eventComponent == &valueEditor || valueEditor.isParentOf (e.eventComponent))
    {
        // A press on the field may give it the focus that it failed to get on opening; once set,
        // the flag stays until the focus is lost.
        fieldHoldsFocus = fieldHoldsFocus || valueEditor.hasKeyboardFocus (true);
        return;
    }

    // The event's y is relative to the component that was pressed, so the band test only holds
    // when that is this knob.
    if (e.eventComponent == this && isInValueBand (e.y))
        return;

    closeValueEditorAfterPressOutside();
}

void DualModeKnob::closeValueEditorAfterPressOutside()
{
    // A press that took the keyboard focus from the field commits the typed text through the
    // field's focus loss, which is on its way; any other press closes it without a write.
    if (fieldHoldsFocus && ! valueEditor.hasKeyboardFocus (true))
        return;

    hideValueEditor();
    repaint();
}

//==============================================================================
int DualModeKnob::getDisallowedTarget() const
{
    // Uses the displayed ID, so it gives -1 while the knob shows anything but an LFO target.
    return ownRateTarget (getDisplayedParameterId());
}

juce::PopupMenu DualModeKnob::createGroupedTargetMenu() const
{
    const auto names = getModTargetChoices();
    const auto disallowed = getDisallowedTarget();
    const auto current = juce::roundToInt (getParameterValueById (processor, getDisplayedParameterId(), 0.0f));

    juce::PopupMenu menu;

    for (const auto& group : targetGroups)
    {
        juce::PopupMenu sub;

        // An LFO's own rate is listed but cannot be picked: on the first LFO's target knob item
        // 112 is disabled. The current target is ticked.
        for (const auto target : group.targets)
            sub.addItem (target + targetMenuIdOffset, names[target], target != disallowed, target == current);

        menu.addSubMenu (group.name, sub);
    }

    return menu;
}

std::function<void (int)> DualModeKnob::makeTargetMenuCallback()
{
    // The result goes to the parameter shown when the menu opened, and only while the knob lives.
    return [safeThis = juce::Component::SafePointer<DualModeKnob> (this), id = getDisplayedParameterId()] (int result)
    {
        // Dismissing the menu gives 0 and fails this test; a result of 103 stores target 3.
        if (safeThis != nullptr && result >= targetMenuIdOffset)
            setParameterById (safeThis->processor, id, (float) (result - targetMenuIdOffset));
    };
}

void DualModeKnob::showGroupedTargetMenu()
{
    createGroupedTargetMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                             makeTargetMenuCallback());
}

//==============================================================================
void DualModeKnob::resetDisplayedParameterToDefault()
{
    // The default is already normalised and goes straight to the parameter. An attached dial
    // follows through its attachment, a division dial on the next active timer tick.
    if (auto* parameter = getDisplayedParameter())
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
        parameter->endChangeGesture();
    }
}

float DualModeKnob::getDisplayedParameterValue() const
{
    // Normalised to 0..1, unlike getParameterValueById, which returns plain units.
    if (auto* parameter = getDisplayedParameter())
        return parameter->getValue();
    return 0.0f;
}

bool DualModeKnob::hasOpenGesture() const noexcept
{
    // A drag alone is not enough: without an attachment or a remembered division parameter no
    // gesture was opened.
    return dialDragActive && (parameterAttachment != nullptr || divisionGestureParameter != nullptr);
}

void DualModeKnob::nudgeDisplayedParameter (float fraction, bool gestureOpenElsewhere)
{
    auto* parameter = getDisplayedParameter();
    if (parameter == nullptr)
        return;

    // The step is proportional to the normalised value: 0.5 with a fraction of 0.1 becomes 0.55. A
    // parameter at 0 therefore stays at 0.
    const auto v = parameter->getValue();
    const auto moved = v + v * fraction;
    float target;

    // Results close to an end snap onto it, 0.004 to 0 and 0.996 to 1, because proportional steps
    // alone would creep towards 0 without reaching it.
    if (moved < 0.0f || juce::jmin (moved, 1.0f) <= 0.005f)
        target = 0.0f;
    else if (moved >= 0.995f)
        target = 1.0f;
    else
        target = juce::jmin (moved, 1.0f);

    // While the user drags this dial, its attachment holds the parameter's gesture open; a
    // gesture must not nest inside that one or another control's.
    if (gestureOpenElsewhere || hasOpenGesture())
    {
        parameter->setValueNotifyingHost (target);
        return;
    }

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (target);
    parameter->endChangeGesture();
}

//==============================================================================
void DualModeKnob::setModulationDisplay (float amount, float pulse)
{
    const auto a = juce::jlimit (0.0f, 1.0f, amount);
    // The pulse is rounded to 32nds, so 0.4 becomes 13/32 or 0.40625 and tiny changes cause no
    // repaint. With almost no modulation it is held at 0, so an idle knob is not redrawn by a
    // running pulse.
    const auto p = a <= 0.001f ? 0.0f : (float) std::nearbyint (juce::jlimit (0.0f, 1.0f, pulse) * 32.0f) / 32.0f;

    if (std::abs (a - numberProperty (slider, Props::modAmount, 0.0)) < 1.0e-4
        && std::abs (p - numberProperty (slider, Props::modPulse, 0.0)) < 1.0e-4)
        return;

    slider.getProperties().set (Props::modAmount, (double) a);
    slider.getProperties().set (Props::modPulse, (double) p);
    slider.repaint();
}

void DualModeKnob::setOutlineColour (juce::Colour colour)
{
    // An outline never set counts as the accent colour, so setting that colour first does nothing.
    if (colourProperty (slider, Props::outlineColour, QuibPalette::accentColour) == colour.getARGB())
        return;

    setColourProperty (slider, Props::outlineColour, colour);
    slider.repaint();
}

void DualModeKnob::setEyeColour (juce::Colour colour)
{
    // The override flag is tested as well as the colour, because clearEyeColour leaves the old
    // colour stored; setting the same one again must still switch it back on.
    if ((bool) slider.getProperties()[Props::eyeOverride]
        && colourProperty (slider, Props::eyeColour, QuibPalette::alternateEyeColour) == colour.getARGB())
        return;

    slider.getProperties().set (Props::eyeOverride, true);
    setColourProperty (slider, Props::eyeColour, colour);
    slider.repaint();
}

void DualModeKnob::clearEyeColour()
{
    if (! (bool) slider.getProperties()[Props::eyeOverride])
        return;

    slider.getProperties().set (Props::eyeOverride, false);
    slider.repaint();
}

void DualModeKnob::setVisualScale (float scale)
{
    setNumberPropertyOnChange (slider, Props::visualScale, juce::jlimit (0.0f, 1.25f, scale), 1.0);
}

void DualModeKnob::setMewlarkMix (float mix)
{
    setNumberPropertyOnChange (slider, Props::mewlarkMix, juce::jlimit (0.0f, 1.0f, mix), 0.0);
}

void DualModeKnob::setHoverOpacity (float restOpacity, float hoverOpacity)
{
    slider.setHoverOpacity (restOpacity, hoverOpacity);
}

//==============================================================================
bool DualModeKnob::isOnScreen() const
{
    // Asked for every knob on every tick: see isOnScreenWithoutAsking.
    return isOnScreenWithoutAsking (*this);
}

void DualModeKnob::timerCallback()
{
    // An open field keeps the timer working even when the knob is off screen, so that a press
    // elsewhere can still close it.
    if (! isOnScreen() && ! valueEditor.isVisible())
        return;

    // A press outside the open field closes it without a commit: a press in the knob's own
    // window on the press itself (handlePressWhileEditing), one elsewhere on the screen here,
    // when a tick sees it. The buttons are read only while the field is open (each reading asks
    // the window system); a press held when it opens counts as one that began before, so only
    // a new press closes it.
    const bool buttonDown = valueEditor.isVisible()
                              ? RealtimePointer::read (*this, RealtimePointer::buttons).anyButtonDown
                              : true;

    if (valueEditor.isVisible() && buttonDown && ! mouseWasDown)
    {
        const auto pointer = RealtimePointer::read (*this, RealtimePointer::position).screenPosition;

        if (! valueEditor.getScreenBounds().toFloat().contains (pointer))
            closeValueEditorAfterPressOutside();
    }

    mouseWasDown = buttonDown;
    updateWaveformRange();

    const auto id = getDisplayedParameterId();

    // A division dial has no attachment, so automation and preset changes are fetched here. It is
    // left alone while pressed, or a dial held at 4.4 would jump back to 4 under the mouse.
    if (usesDivisionIndexMapping && ! dialDragActive && ! slider.isMouseButtonDown())
    {
        const auto index = juce::jlimit (0, lastDivisionPosition, juce::roundToInt (getParameterValueById (processor, id, 0.0f)));
        const auto position = divisionIndexToDialPosition (index);

        if (std::abs (slider.getValue() - position) > 0.001)
        {
            setDialPositionSilently (position);
            repaint();
        }
    }

    // An LFO modulating its own rate (from automation or a preset) goes back to the first target.
    if (const auto ownRate = ownRateTarget (id); ownRate >= 0 && juce::roundToInt (slider.getValue()) == ownRate)
        setParameterById (processor, id, 0.0f);

    // The filter type belongs to another parameter, so its change does not call this knob;
    // comparing with the type last painted catches it.
    if (labelFollowsFilterType() && getFilterTypeIndex() != paintedFilterType)
        repaint();
}

//==============================================================================
void DualModeKnob::resized()
{
    const auto sx = (float) getWidth() / designWidth;
    const auto sy = (float) getHeight() / designHeight;

    // At the design size the dial is 58 by 58 with 7 units free on each side, and the field takes
    // x 4, y 61, 64 wide and 14 high.
    slider.setBounds (scaled (7.0f, sx), 0, getWidth() - scaled (14.0f, sx), scaled (58.0f, sy));
    valueEditor.setBounds (scaled (4.0f, sx), scaled (61.0f, sy), getWidth() - scaled (8.0f, sx), scaled (14.0f, sy));
}

void DualModeKnob::paint (juce::Graphics& g)
{
    const auto value = getValueTextLine();
    const auto label = getLabelLine();
    // Remembered for the timer's comparison; -1 when the label does not depend on the filter type.
    paintedFilterType = labelFollowsFilterType() ? getFilterTypeIndex() : -1;

    // Kept over the whole knob: a glyph may reach past its line's box.
    const bool unchanged = pictureValueText == value.text && pictureLabel == label.text && pictureAltMode == altMode;
    if (keepsTextPicture
        && textPicture.paint (g, *this, getLocalBounds(), unchanged,
                              [&] (juce::Graphics& pg, int) { drawTexts (pg, value, label); }))
    {
        // Recorded only after the picture was painted. When it could not be, the texts are drawn
        // directly and these fields still describe the last kept picture.
        pictureValueText = value.text;
        pictureLabel = label.text;
        pictureAltMode = altMode;
        return;
    }

    drawTexts (g, value, label);
}

void DualModeKnob::drawTexts (juce::Graphics& g, const FittedLine& value, const FittedLine& label) const
{
    // Taken from the field's bounds, so the open field covers the painted band exactly.
    const auto band = valueEditor.getBounds();

    g.setColour (bandFillColour);
    g.fillRect (band);

    g.setColour ((altMode ? QuibPalette::accentColour : QuibPalette::textColour).withAlpha (bandOutlineAlpha));
    g.drawRect (band.toFloat(), 1.0f);

    g.setColour (QuibPalette::textColour);
    draw (g, value);

    g.setColour (QuibPalette::accentColour);
    draw (g, label);
}

DualModeKnob::FittedLine DualModeKnob::getValueTextLine() const
{
    const auto sx = (float) getWidth() / designWidth;
    const auto sy = (float) getHeight() / designHeight;
    // At the design width the text starts at x 6 and is 60 wide: the band's 64 less 2 on each
    // side. The limits below keep a very small knob from giving a negative size.
    const auto inset = scaled (2.0f, sx);

    // Fixed font heights at every size, as the editor's labels.
    return { getValueText(), juce::Font (valueFontHeight),
             { scaled (4.0f, sx) + inset, scaled (61.0f, sy),
               juce::jmax (0, getWidth() - scaled (8.0f, sx) - 2 * inset), juce::jmax (0, scaled (14.0f, sy)) },
             valueTextMinimumScale };
}

DualModeKnob::FittedLine DualModeKnob::getLabelLine() const
{
    const auto sx = (float) getWidth() / designWidth;
    const auto sy = (float) getHeight() / designHeight;

    // Clear of the knob's sides, so that the labels of the DELAY page's side-by-side knobs
    // (3 pixels apart at 100 %) keep a gap when they fill their boxes.
    const auto inset = scaled (2.0f, sx);
    return { getDisplayedLabel(), juce::Font (labelFontHeight),
             { inset, scaled (76.0f, sy), juce::jmax (0, getWidth() - 2 * inset), scaled (11.0f, sy) },
             labelMinimumScale };
}

void DualModeKnob::draw (juce::Graphics& g, const FittedLine& line)
{
    g.setFont (line.font);
    g.drawFittedText (line.text, line.area, juce::Justification::centred, 1, line.minimumHorizontalScale);
}

juce::GlyphArrangement DualModeKnob::arrange (const FittedLine& line)
{
    // Must take the same font, box, justification, line count and minimum scale as draw, so that
    // the glyphs reported match the painted ones.
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (line.font, line.text, (float) line.area.getX(), (float) line.area.getY(),
                          (float) line.area.getWidth(), (float) line.area.getHeight(),
                          juce::Justification::centred, 1, line.minimumHorizontalScale);
    return glyphs;
}

juce::GlyphArrangement DualModeKnob::getValueTextGlyphs() const
{
    return arrange (getValueTextLine());
}

juce::GlyphArrangement DualModeKnob::getLabelGlyphs() const
{
    return arrange (getLabelLine());
}
