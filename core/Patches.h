#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Sets the value of the first PARAM child of the patch whose id is parameterId; does
    nothing when no child has that id. */
void setPatchParameterValue (juce::ValueTree& patch, const juce::String& parameterId, float value);

/** True when a stored parameter value is a finite number: a finite numeric value, or text
    that is a complete decimal number ("0.25", "-3", "1e-3") with a finite value. "nan", "inf",
    "abc" and "" are not. Values that fail this are never applied to a parameter. */
bool isFiniteParameterValue (const juce::var& value);

/** The patch as a complete XML document in the default text format; empty for an empty
    patch. */
juce::String patchToXmlText (const juce::ValueTree& patch);

/** The inverse of patchToXmlText: the empty tree for empty or unparsable text. */
juce::ValueTree parsePatchXml (const juce::var& xmlText);
