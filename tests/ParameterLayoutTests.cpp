/*
 * Checks that the plug-in's parameter layout reaches the host and the saved state as a hand-typed
 * table says it should. Most tests build a small processor whose parameter state is filled by
 * createParameterLayout(), then compare what that state and the host list report with the table's
 * rows. The row order is itself part of the contract, because the tests turn a row's position
 * straight into a host index. Other tests work without the table: they take centred ranges through
 * makeCentredRange, push in-between values through the host's normalised route, and compare choice
 * lists entry by entry.
 */
#include <gtest/gtest.h>

#include "ChoiceLists.h"
#include "ParameterLayout.h"

#include <cmath>

namespace
{
    // A bare processor that only carries the parameter state, as the instrument's processor does.
    struct LayoutHostProcessor final : juce::AudioProcessor
    {
        // The state object adds every parameter of the layout to this processor as it is built, so
        // getParameters() is already filled when the constructor ends. There is no undo manager
        // (nullptr), and "PARAMETERS" becomes the type of the state tree, which the fresh-state
        // test looks for.
        LayoutHostProcessor() : parameters (*this, nullptr, "PARAMETERS", createParameterLayout()) {}

        using juce::AudioProcessor::processBlock;

        // From here on the overrides give the smallest answers that make the class concrete. The
        // tests look at parameters only, so no audio, editor or program behaviour is needed.
        const juce::String getName() const override { return "LayoutHost"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return true; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        // Saving and loading stay empty because the fresh-state test takes its tree directly from
        // the parameter state with copyState().
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}

        // Public so that tests can look parameters up by ID. It refers back to the processor that
        // owns it, so the two must live and die together, which membership ensures.
        juce::AudioProcessorValueTreeState parameters;
    };

    // Selects the concrete JUCE class a row must have: F is checked as AudioParameterFloat, C as
    // AudioParameterChoice and B as AudioParameterBool. F also covers whole-number parameters such
    // as startPitch, which are floats with an interval of 1.
    enum Kind { F, C, B };

    // One row of the expected layout, in plain units rather than the host's 0 to 1 scale. The
    // fields are filled by position in the table below, so their order here must not change
    // without reordering every row.
    struct ExpectedParameter
    {
        // Kept as a typed number so that a row that is inserted, lost or moved shows up: the first
        // test compares it with the row's real place in the array.
        int position; // 1-based host order
        const char* id;
        const char* name;
        Kind kind;
        // The limits are compared exactly with the range the host sees. An interval of 0 means a
        // continuous range with no snapping; choices and switches use 1.
        float minValue, maxValue, interval;
        // The plain value that has to land on 0.5 of the host scale. As 0 is taken to mean linear,
        // a range skewed around 0 itself cannot be written in this table.
        float centre;       // 0: linear range (skew 1)
        float defaultValue; // plain value, choice index, or 0/1
        // 0 for F and B rows. For C rows it has to be maxValue + 1, as the range runs over the
        // indices: waveform has 30 choices and a maximum of 29.
        int numChoices;
    };

    // Typed independently of the layout's own table: position, ID, name, kind, min, max, interval,
    // skew centre (0 = linear), default, number of choices.
    const ExpectedParameter expectedParameters[] =
    {
        {   1, "startPitch",             "Start Pitch",                      F,   -72.0f,    36.0f,  1.0f,   0.0f,  -12.0f,  0 },
        {   2, "waveform",               "Waveform",                         C,     0.0f,    29.0f,  1.0f,   0.0f,    0.0f, 30 },
        {   3, "endPitch",               "End Pitch",                        F,   -84.0f,    24.0f,  1.0f,   0.0f,  -48.0f,  0 },
        {   4, "octave",                 "Octave",                           F,    -3.0f,     3.0f,  1.0f,   0.0f,    0.0f,  0 },
        {   5, "dropTime",               "Drop Time",                        F,    0.05f,    30.0f,  0.0f,  2.43f,   2.43f,  0 },
        {   6, "dropSync",               "Drop Time Sync",                   B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {   7, "dropDivision",           "Drop Division",                    C,     0.0f,    18.0f,  1.0f,   0.0f,    6.0f, 19 },
        {   8, "curve",                  "Drop Curve",                       F,    -1.0f,     1.0f, 0.001f,   0.0f,  -0.75f,  0 },
        {   9, "dropShape",              "Curve Type",                       C,     0.0f,     5.0f,  1.0f,   0.0f,    0.0f,  6 },
        {  10, "attackTime",             "Attack",                           F,     0.0f,     2.0f,  0.0f,  0.08f,  0.008f,  0 },
        {  11, "attackCurve",            "Attack Curve",                     F,    -1.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  12, "releaseTime",            "Release",                          F,    0.01f,     5.0f,  0.0f,  0.32f,    0.1f,  0 },
        {  13, "releaseCurve",           "Release Curve",                    F,    -1.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  14, "outputGain",             "Output",                           F,   -24.0f,     6.0f, 0.01f,   0.0f,   -7.5f,  0 },
        {  15, "limiterAmount",          "Limiter",                          F,     0.0f,     1.0f, 0.001f,   0.0f,    0.5f,  0 },
        {  16, "limiterMode",            "Limiter Mode",                     C,     0.0f,     2.0f,  1.0f,   0.0f,    2.0f,  3 },
        {  17, "grainAttack",            "Grain Attack",                     F,   0.001f,     0.2f,  0.0f, 0.016f,  0.016f,  0 },
        {  18, "grainHold",              "Grain Hold",                       F,   0.001f,    0.25f,  0.0f, 0.032f,  0.032f,  0 },
        {  19, "grainSpacing",           "Grain Spacing",                    F,    25.0f,   300.0f,  0.1f,   0.0f,  100.0f,  0 },
        {  20, "waveSpacing",            "Wave Spacing",                     F,  -300.0f,   300.0f,  0.1f,   0.0f,  100.0f,  0 },
        {  21, "grainAttackAlt",         "Grain Attack Alternate",           B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  22, "grainSpacingAlt",        "Grain Spacing Alternate",          B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  23, "grainHoldAlt",           "Grain Hold Alternate",             B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  24, "waveSpacingAlt",         "Wave Spacing Alternate",           B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  25, "grainPitchJitter",       "Pitch Jitter",                     F,     0.0f,    24.0f, 0.01f,   0.0f,    0.0f,  0 },
        {  26, "grainScan",              "Scan",                             F,    -1.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  27, "grainSpread",            "Spread",                           F,     0.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  28, "grainDensity",           "Density",                          F,    25.0f,   400.0f,  0.1f,   0.0f,  100.0f,  0 },
        {  29, "filterCutoff",           "Filter Cutoff",                    F,    20.0f, 20000.0f,  0.0f, 1000.0f, 20000.0f,  0 },
        {  30, "filterResonance",        "Filter Resonance",                 F,     0.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  31, "filterDrive",            "Filter Drive",                     F,     0.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  32, "filterMix",              "Filter Mix",                       F,     0.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  33, "filterType",             "Filter Type",                      C,     0.0f,     7.0f,  1.0f,   0.0f,    0.0f,  8 },
        {  34, "filterCutoffAlt",        "Filter Cutoff Alternate",          B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  35, "filterResonanceAlt",     "Filter Resonance Alternate",       B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  36, "filterDriveAlt",         "Filter Drive Alternate",           B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  37, "filterMixAlt",           "Filter Mix Alternate",             B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  38, "filterAutoModAmount",    "Filter Auto Mod Amount",           F,     0.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  39, "filterAutoModRate",      "Filter Auto Mod Rate",             F,   -13.0f,    20.0f, 0.01f,   0.0f,    0.0f,  0 },
        {  40, "filterAutoModShape",     "Filter Auto Mod Shape",            C,     0.0f,     4.0f,  1.0f,   0.0f,    0.0f,  5 },
        {  41, "filterContext",          "Filter Context",                   F,     0.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  42, "delayTime",              "Delay Time",                       F,   0.005f,     2.0f,  0.0f,  0.25f,   0.25f,  0 },
        {  43, "delaySync",              "Delay Sync",                       B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  44, "delayDivision",          "Delay Division",                   C,     0.0f,    18.0f,  1.0f,   0.0f,    4.0f, 19 },
        {  45, "delayFeedback",          "Delay Feedback",                   F,     0.0f,    0.95f, 0.001f,   0.0f,   0.25f,  0 },
        {  46, "delayMix",               "Delay Mix",                        F,     0.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  47, "delayDjFilter",          "Delay DJ Filter",                  F,    -1.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  48, "delayPingPong",          "Delay Ping Pong",                  B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  49, "delayStereoMode",        "Delay Stereo Mode",                B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  50, "delayTimeStereoAlt",     "Delay Time Stereo Alternate",      B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  51, "delayFeedbackStereoAlt", "Delay Feedback Stereo Alternate",  B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  52, "delayDjStereoAlt",       "Delay DJ Stereo Alternate",        B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  53, "delayTimeL",             "Delay Left Time",                  F,   0.005f,     2.0f,  0.0f,  0.25f,   0.25f,  0 },
        {  54, "delayTimeR",             "Delay Right Time",                 F,   0.005f,     2.0f,  0.0f, 0.375f,  0.375f,  0 },
        {  55, "delayMixL",              "Delay Left Mix",                   F,     0.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  56, "delayMixR",              "Delay Right Mix",                  F,     0.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  57, "delayFeedbackL",         "Delay Left Feedback",              F,     0.0f,    0.95f, 0.001f,   0.0f,   0.25f,  0 },
        {  58, "delayFeedbackR",         "Delay Right Feedback",             F,     0.0f,    0.95f, 0.001f,   0.0f,   0.25f,  0 },
        {  59, "delayDjFilterL",         "Delay Left DJ Filter",             F,    -1.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  60, "delayDjFilterR",         "Delay Right DJ Filter",            F,    -1.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  61, "delayPanL",              "Delay Left Pan",                   F,    -1.0f,     1.0f, 0.001f,   0.0f,   -1.0f,  0 },
        {  62, "delayPanR",              "Delay Right Pan",                  F,    -1.0f,     1.0f, 0.001f,   0.0f,    1.0f,  0 },
        {  63, "delaySmoothingL",        "Delay Left Smoothing",             C,     0.0f,     2.0f,  1.0f,   0.0f,    0.0f,  3 },
        {  64, "delaySmoothingR",        "Delay Right Smoothing",            C,     0.0f,     2.0f,  1.0f,   0.0f,    0.0f,  3 },
        {  65, "delayWarbleL",           "Delay Left Warble",                F,     0.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  66, "delayWarbleR",           "Delay Right Warble",               F,     0.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  67, "reverbSize",             "Reverb Size",                      F,     0.0f,     1.0f, 0.001f,   0.0f,   0.35f,  0 },
        {  68, "reverbDecay",            "Reverb Decay",                     F,     0.1f,    20.0f,  0.0f,   1.8f,    1.8f,  0 },
        {  69, "reverbRoom",             "Reverb Room",                      C,     0.0f,    11.0f,  1.0f,   0.0f,    0.0f, 12 },
        {  70, "reverbMix",              "Reverb Mix",                       F,     0.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  71, "reverbSizeAlt",          "Reverb Size Alternate",            B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  72, "reverbRoomAlt",          "Reverb Room Alternate",            B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  73, "reverbDecayAlt",         "Reverb Decay Alternate",           B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  74, "reverbMixAlt",           "Reverb Mix Alternate",             B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  75, "reverbBend",             "Reverb Bend",                      F,   -12.0f,    12.0f, 0.01f,   0.0f,    0.0f,  0 },
        {  76, "reverbPredelay",         "Reverb Predelay",                  F,     0.0f,     0.5f, 0.001f,   0.0f,    0.0f,  0 },
        {  77, "reverbDamp",             "Reverb Damp",                      F,     0.0f,     1.0f, 0.001f,   0.0f,   0.45f,  0 },
        {  78, "reverbWidth",            "Reverb Huuuge Ay",                 F,     0.0f,     2.0f, 0.001f,   0.0f,    1.0f,  0 },
        {  79, "lfo1Rate",               "LFO 1 Rate",                       F,    0.02f, 22000.0f,  0.0f,   0.5f,    0.5f,  0 },
        {  80, "lfo1Sync",               "LFO 1 Sync",                       B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  81, "lfo1Division",           "LFO 1 Division",                   C,     0.0f,    19.0f,  1.0f,   0.0f,    6.0f, 20 },
        {  82, "lfo1Phase",              "LFO 1 Phase",                      F,     0.0f,   360.0f,  0.1f,   0.0f,    0.0f,  0 },
        {  83, "lfo1Wave",               "LFO 1 Wave",                       C,     0.0f,     5.0f,  1.0f,   0.0f,    0.0f,  6 },
        {  84, "lfo1Depth",              "LFO 1 Depth",                      F,    -1.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  85, "lfo1Target",             "LFO 1 Target",                     C,     0.0f,    26.0f,  1.0f,   0.0f,    0.0f, 27 },
        {  86, "lfo2Rate",               "LFO 2 Rate",                       F,    0.02f, 22000.0f,  0.0f,  0.17f,   0.17f,  0 },
        {  87, "lfo2Sync",               "LFO 2 Sync",                       B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        {  88, "lfo2Division",           "LFO 2 Division",                   C,     0.0f,    19.0f,  1.0f,   0.0f,    7.0f, 20 },
        {  89, "lfo2Phase",              "LFO 2 Phase",                      F,     0.0f,   360.0f,  0.1f,   0.0f,    0.0f,  0 },
        {  90, "lfo2Wave",               "LFO 2 Wave",                       C,     0.0f,     5.0f,  1.0f,   0.0f,    1.0f,  6 },
        {  91, "lfo2Depth",              "LFO 2 Depth",                      F,    -1.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  92, "lfo2Target",             "LFO 2 Target",                     C,     0.0f,    26.0f,  1.0f,   0.0f,    0.0f, 27 },
        {  93, "modEnvAttack",           "Mod Env Attack",                   F,   0.001f,     5.0f,  0.0f,  0.05f,   0.05f,  0 },
        {  94, "modEnvRelease",          "Mod Env Release",                  F,   0.005f,    10.0f,  0.0f,   0.5f,    0.5f,  0 },
        {  95, "modEnvAmount",           "Mod Env Amount",                   F,    -1.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        {  96, "modEnvTarget",           "Mod Env Target",                   C,     0.0f,    26.0f,  1.0f,   0.0f,    0.0f, 27 },
        {  97, "stepRate",               "Step Rate",                        F,     0.1f,    30.0f,  0.0f,   2.0f,    2.0f,  0 },
        {  98, "stepSync",               "Step Sync",                        B,     0.0f,     1.0f,  1.0f,   0.0f,    1.0f,  0 },
        {  99, "stepDivision",           "Step Division",                    C,     0.0f,    18.0f,  1.0f,   0.0f,    4.0f, 19 },
        { 100, "stepDepth",              "Step Depth",                       F,    -1.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        { 101, "stepPattern",            "Step Pattern",                     C,     0.0f,     5.0f,  1.0f,   0.0f,    0.0f,  6 },
        { 102, "stepTarget",             "Step Target",                      C,     0.0f,    26.0f,  1.0f,   0.0f,    0.0f, 27 },
        { 103, "delayDivisionL",         "Delay Left Sync Time",             C,     0.0f,    18.0f,  1.0f,   0.0f,    4.0f, 19 },
        { 104, "delayDivisionR",         "Delay Right Sync Time",            C,     0.0f,    18.0f,  1.0f,   0.0f,    5.0f, 19 },
        { 105, "lfo3Rate",               "LFO 3 Rate",                       F,    0.02f, 22000.0f,  0.0f,  0.31f,   0.31f,  0 },
        { 106, "lfo3Sync",               "LFO 3 Sync",                       B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        { 107, "lfo3Division",           "LFO 3 Division",                   C,     0.0f,    19.0f,  1.0f,   0.0f,    5.0f, 20 },
        { 108, "lfo3Phase",              "LFO 3 Phase",                      F,     0.0f,   360.0f,  0.1f,   0.0f,    0.0f,  0 },
        { 109, "lfo3Wave",               "LFO 3 Wave",                       C,     0.0f,     5.0f,  1.0f,   0.0f,    2.0f,  6 },
        { 110, "lfo3Depth",              "LFO 3 Depth",                      F,    -1.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        { 111, "lfo3Target",             "LFO 3 Target",                     C,     0.0f,    26.0f,  1.0f,   0.0f,    0.0f, 27 },
        { 112, "lfo4Rate",               "LFO 4 Rate",                       F,    0.02f, 22000.0f,  0.0f,  0.73f,   0.73f,  0 },
        { 113, "lfo4Sync",               "LFO 4 Sync",                       B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        { 114, "lfo4Division",           "LFO 4 Division",                   C,     0.0f,    19.0f,  1.0f,   0.0f,    8.0f, 20 },
        { 115, "lfo4Phase",              "LFO 4 Phase",                      F,     0.0f,   360.0f,  0.1f,   0.0f,    0.0f,  0 },
        { 116, "lfo4Wave",               "LFO 4 Wave",                       C,     0.0f,     5.0f,  1.0f,   0.0f,    3.0f,  6 },
        { 117, "lfo4Depth",              "LFO 4 Depth",                      F,    -1.0f,     1.0f, 0.001f,   0.0f,    0.0f,  0 },
        { 118, "lfo4Target",             "LFO 4 Target",                     C,     0.0f,    26.0f,  1.0f,   0.0f,    0.0f, 27 },
        { 119, "lfo1Polarity",           "LFO 1 Polarity",                   C,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  2 },
        { 120, "lfo1DepthAlt",           "LFO 1 Depth Alternate",            B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        { 121, "lfo2Polarity",           "LFO 2 Polarity",                   C,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  2 },
        { 122, "lfo2DepthAlt",           "LFO 2 Depth Alternate",            B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        { 123, "lfo3Polarity",           "LFO 3 Polarity",                   C,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  2 },
        { 124, "lfo3DepthAlt",           "LFO 3 Depth Alternate",            B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        { 125, "lfo4Polarity",           "LFO 4 Polarity",                   C,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  2 },
        { 126, "lfo4DepthAlt",           "LFO 4 Depth Alternate",            B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        { 127, "modEnvMode",             "Mod Env Mode",                     C,     0.0f,     2.0f,  1.0f,   0.0f,    1.0f,  3 },
        { 128, "modEnvAmountAlt",        "Mod Env Amount Alternate",         B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        { 129, "modEnvAttackSync",       "Mod Env Attack Sync",              B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        { 130, "modEnvAttackDivision",   "Mod Env Attack Division",          C,     0.0f,    18.0f,  1.0f,   0.0f,    0.0f, 19 },
        { 131, "modEnvReleaseSync",      "Mod Env Release Sync",             B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
        { 132, "modEnvReleaseDivision",  "Mod Env Release Division",         C,     0.0f,    18.0f,  1.0f,   0.0f,    6.0f, 19 },
        { 133, "torvexSparkSpeed",       "Torvex Spark Speed",               F,     0.5f,     2.0f, 0.01f,   0.0f,    1.0f,  0 },
        { 134, "torvexSparkLifetime",    "Torvex Spark Lifetime",            F,    0.05f,     3.0f, 0.01f,   0.0f,    1.0f,  0 },
        { 135, "torvexSparkDamage",      "Torvex Spark Damage",              F,     0.0f,     2.0f, 0.01f,   0.0f,    1.0f,  0 },
        { 136, "torvexSparkAmount",      "Torvex Spark Amount",              F,     0.0f,     2.0f, 0.01f,   0.0f,    1.0f,  0 },
        { 137, "torvexSparkDuality",     "Torvex Spark Duality",             B,     0.0f,     1.0f,  1.0f,   0.0f,    0.0f,  0 },
    };

    // Works out the exponent that sends the centre to 0.5. With skew s a value's proportion p
    // becomes p^s, so p^s = 0.5 gives s = log(0.5) / log(p). For dropTime p = (2.43 - 0.05) / (30
    // - 0.05), about 0.0795, and s is about 0.274.
    float expectedSkew (const ExpectedParameter& p)
    {
        // The exact comparison is sound because 0 is typed as a literal in the table, never
        // calculated.
        if (p.centre == 0.0f)
            return 1.0f;

        // The centre must lie strictly between the limits: at the minimum the proportion is 0 and
        // at the maximum it is 1, and neither has a logarithm that gives a usable skew. The whole
        // sum stays in float because the result is compared with the layout's skew bit for bit.
        return std::log (0.5f) / std::log ((p.centre - p.minValue) / (p.maxValue - p.minValue));
    }

    ::testing::AssertionResult nearDefault (float actual, float expected)
    {
        // The parameter state derives its raw value through the normalised default: allow float rounding.
        const auto tolerance = 2.0e-6f * std::max (1.0f, std::abs (expected));

        // The tolerance is relative for large values and fixed below 1: 0.04 for a cutoff of
        // 20000, but 0.000002 for an attack of 0.008. A NaN fails, since no comparison with it is
        // true.
        if (std::abs (actual - expected) <= tolerance)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << actual << " is not " << expected;
    }
} // namespace

// Walks the table row by row and holds each one against the parameter at the same place in the
// host's list: identity first, then range, then default, then the concrete class. Hosts may
// address parameters by index, so a changed order matters as much as a changed value.
TEST (ParameterLayout, HostSeesEveryParameterInOrderWithItsRangeAndDefault)
{
    // Nothing has touched this processor yet, so the current values read below are still the
    // defaults.
    LayoutHostProcessor processor;
    const auto& hostParameters = processor.getParameters();

    // The array takes its size from its rows, so this counts them. When a parameter is added, this
    // number, the one on the next line and the child count in the fresh-state test all have to
    // move together.
    ASSERT_EQ (std::size (expectedParameters), 137u);
    // Asserted before the loop because the rows are used as indices into this list.
    ASSERT_EQ (hostParameters.size(), 137);

    for (const auto& expected : expectedParameters)
    {
        // Labels each failure inside the loop with its row, for example "#98 stepSync".
        SCOPED_TRACE (juce::String ("#") + juce::String (expected.position) + " " + expected.id);
        // The loop variable is a reference, so its address minus the start of the array is the
        // row's real index. The assert also guards the lookup below, which trusts position - 1 as
        // the host index.
        ASSERT_EQ (expected.position, (int) (&expected - expectedParameters) + 1);

        // The table counts from 1 and the host from 0, so waveSpacing at position 20 is read from
        // index 19. The cast is needed because the host list holds the base type, which has no ID
        // or range.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (hostParameters[expected.position - 1]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterIndex(), expected.position - 1);
        EXPECT_EQ (ranged->paramID, juce::String (expected.id));
        // The argument is the greatest length allowed. 1000 is far above the longest name, so the
        // full name is compared and not a shortened one.
        EXPECT_EQ (ranged->getName (1000), juce::String (expected.name));
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_EQ (ranged->getLabel(), juce::String());
        // Looking up by ID must give the very same object as the host list, not just an equal one.
        EXPECT_EQ (processor.parameters.getParameter (expected.id), ranged);

        const auto& range = ranged->getNormalisableRange();
        // Exact comparisons are right here: both sides come from short float literals and no
        // arithmetic lies between them.
        EXPECT_EQ (range.start, expected.minValue);
        EXPECT_EQ (range.end, expected.maxValue);
        EXPECT_EQ (range.interval, expected.interval);
        // A symmetric skew would bend the range outwards from its middle in both directions, and
        // the formula in expectedSkew would no longer describe it.
        EXPECT_FALSE (range.symmetricSkew);
        EXPECT_EQ (range.skew, expectedSkew (expected));

        // Linear rows are left out because their 0 is a marker and not a centre. In startPitch,
        // from -72 to 36, the value 0 lies at 72 / 108, about 0.667.
        if (expected.centre != 0.0f)
        {
            EXPECT_NEAR (range.convertTo0to1 (expected.centre), 0.5f, 1.0e-6f);
        }

        // The raw value is in plain units: seconds, semitones, a choice index, or 0 and 1 for
        // switches. The pointer is asserted because the next check reads through it.
        auto* raw = processor.parameters.getRawParameterValue (expected.id);
        ASSERT_NE (raw, nullptr);
        EXPECT_TRUE (nearDefault (raw->load(), expected.defaultValue));
        // The parameter's own default is on the 0 to 1 scale, so the table's value is converted
        // first. For startPitch, -12 becomes (-12 + 72) / 108, about 0.556.
        EXPECT_NEAR (ranged->getDefaultValue(), range.convertTo0to1 (expected.defaultValue), 1.0e-7f);

        // The casts go beyond the range checks, since two classes can share a range: a switch and
        // a two-entry choice both run from 0 to 1 in steps of 1.
        switch (expected.kind)
        {
            case F:
            {
                auto* p = dynamic_cast<juce::AudioParameterFloat*> (ranged);
                ASSERT_NE (p, nullptr);
                // Compared exactly, unlike the raw value above: the parameter object is expected
                // to hold the default just as it was typed, without a trip through the normalised
                // scale.
                EXPECT_EQ (p->get(), expected.defaultValue);
                break;
            }
            case C:
            {
                auto* p = dynamic_cast<juce::AudioParameterChoice*> (ranged);
                ASSERT_NE (p, nullptr);
                EXPECT_EQ (p->choices.size(), expected.numChoices);
                // Checks the table against itself, so that a row whose choice count was changed
                // without its maximum cannot go unnoticed.
                EXPECT_EQ (expected.maxValue, (float) (expected.numChoices - 1));
                // The cast loses nothing, as the defaults of C rows are whole numbers.
                EXPECT_EQ (p->getIndex(), (int) expected.defaultValue);
                break;
            }
            case B:
            {
                auto* p = dynamic_cast<juce::AudioParameterBool*> (ranged);
                ASSERT_NE (p, nullptr);
                // Turns the row's 0 or 1 into a bool. stepSync is the one switch in the table
                // whose default is on.
                EXPECT_EQ (p->get(), expected.defaultValue == 1.0f);
                break;
            }
        }
    }
}

// Compares parameterDefinitions with the same expected rows that the host test uses. If both tests
// pass, the shared table and the host's parameters agree with each other through that common
// reference.
TEST (ParameterLayout, SharedTableMatchesTheHostParameters)
{
    // The engine reads ranges and defaults from parameterDefinitions: it must say what the host sees.
    LayoutHostProcessor processor;
    // Has to stop the test on a mismatch, because the loop uses one index for both tables.
    ASSERT_EQ (parameterDefinitions.size(), std::size (expectedParameters));

    for (size_t i = 0; i < parameterDefinitions.size(); ++i)
    {
        const auto& row = parameterDefinitions[i];
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);

        // Compares the characters; a plain equality on two C strings would compare their
        // addresses.
        EXPECT_STREQ (row.id, expected.id);
        // Ties the lookup to the row order: the index found by ID must be the index of the row
        // itself, so an ID that occurred twice would fail on one of its rows.
        EXPECT_EQ (findParameterIndex (expected.id), (int) i);
        EXPECT_EQ (row.minValue, expected.minValue);
        EXPECT_EQ (row.maxValue, expected.maxValue);
        EXPECT_EQ (row.interval, expected.interval);
        // The shared table keeps a separate flag for skewed ranges, while the expected rows
        // express it through a centre other than 0. Both forms must agree.
        EXPECT_EQ (row.centred, expected.centre != 0.0f);
        EXPECT_EQ (row.centre, expected.centre);
        EXPECT_EQ (row.defaultValue, expected.defaultValue);
        EXPECT_EQ (row.getNumChoices(), expected.numChoices);
    }

    // An unknown ID gives -1, which callers must test for before using the result as an index.
    EXPECT_EQ (findParameterIndex ("noSuchParameter"), -1);
    // A fixed spot check that does not depend on the loop: position 20 in host order is index 19.
    EXPECT_EQ (findParameterIndex ("waveSpacing"), 19);
}

// Tests the range builder on its own, without a processor, in both directions and at both ends.
TEST (ParameterLayout, CentredRangeSkewsTheCentreToHalfway)
{
    struct Case { float minValue, maxValue, centre; };
    // The first four are ranges the layout really uses. In { -1, 1, 0.25 } the centre lies above
    // the middle, at proportion 0.625, so the skew comes out above 1, about 1.47. The last has its
    // centre exactly in the middle.
    const Case cases[] = { { 0.02f, 22000.0f, 0.5f }, { 20.0f, 20000.0f, 1000.0f }, { 0.05f, 30.0f, 2.43f },
                           { 0.0f, 2.0f, 0.08f },     { -1.0f, 1.0f, 0.25f },       { 0.0f, 1.0f, 0.5f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.centre);
        const auto range = makeCentredRange (c.minValue, c.maxValue, c.centre);

        EXPECT_EQ (range.start, c.minValue);
        EXPECT_EQ (range.end, c.maxValue);
        EXPECT_EQ (range.interval, 0.0f);
        EXPECT_FALSE (range.symmetricSkew);

        // Worked out in double so that the float result is measured against a more precise
        // reference. For { 0.02, 22000, 0.5 } the proportion is only about 0.0000218, giving a
        // skew of about 0.0646.
        const double proportion = ((double) c.centre - c.minValue) / ((double) c.maxValue - c.minValue);
        // The tolerance scales with the skew because the cases run from about 0.065 to 1.47. It
        // stays positive, since both logarithms are negative.
        EXPECT_NEAR (range.skew, std::log (0.5) / std::log (proportion), 1.0e-5 * range.skew);
        EXPECT_NEAR (range.convertTo0to1 (c.centre), 0.5f, 1.0e-6f);
        // The way back from 0.5 is judged relative to the top of the range: within 0.2 for the
        // 20000 case and within 0.00001 for a maximum of 1.
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), c.centre, 1.0e-5f * c.maxValue);
        // The minimum can be required exactly: its proportion is 0, and 0 raised to a positive
        // skew is still 0.
        EXPECT_EQ (range.convertTo0to1 (c.minValue), 0.0f);
        EXPECT_NEAR (range.convertTo0to1 (c.maxValue), 1.0f, 1.0e-7f);
    }

    // With the centre in the middle both logarithms are the same number, so the quotient is
    // exactly 1 and the range is plain linear.
    EXPECT_EQ (makeCentredRange (0.0f, 1.0f, 0.5f).skew, 1.0f);
}

// Sends values that lie between two steps the way a host would and expects the parameter to round
// them to a whole number.
TEST (ParameterLayout, WholeNumberParametersSnapToTheNearestStep)
{
    LayoutHostProcessor processor;

    struct Case { const char* id; float hostValue; float expected; };
    // The values sit on either side of a half step, include negatives and reach a range limit:
    // -11.6 goes down to -12, -11.4 up to -11, 1.49 down to 1, and 23.7 to the top of endPitch at
    // 24.
    const Case cases[] = { { "startPitch", -11.6f, -12.0f }, { "startPitch", -11.4f, -11.0f },
                           { "endPitch", 23.7f, 24.0f },     { "octave", -2.51f, -3.0f },
                           { "octave", 1.49f, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.hostValue));
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (processor.parameters.getParameter (c.id));
        ASSERT_NE (p, nullptr);

        // Hosts speak in 0 to 1, so the plain value is converted first: -11.6 becomes 60.4 / 108,
        // about 0.559. That conversion does not snap, so the in-between value really reaches the
        // parameter. The notifying call is needed because setValue alone would not tell the
        // parameter state, and its raw value would stay behind.
        p->setValueNotifyingHost (p->getNormalisableRange().convertTo0to1 (c.hostValue));
        EXPECT_EQ (p->get(), c.expected);
        // The raw value has to carry the snapped number too, or its readers would see a fraction
        // the parameter itself never shows.
        EXPECT_EQ (processor.parameters.getRawParameterValue (c.id)->load(), c.expected);
    }
}

// Compares the entries and their order, not just their number. A choice parameter holds an index,
// so two swapped entries would change what an existing value means.
TEST (ParameterLayout, InPlaceListsCarryTheirEntries)
{
    LayoutHostProcessor processor;

    // An unknown ID or a parameter of another class gives an empty list, so a wrong ID ends as a
    // failed comparison and not as a null access.
    auto choicesOf = [&] (const char* id)
    {
        auto* p = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (id));
        return p != nullptr ? p->choices : juce::StringArray();
    };

    // A local copy, so taking an entry out leaves the shared list as it is for the lfo4Wave check
    // further down.
    auto waveShapes = getLfoWaveChoices();
    waveShapes.removeString ("Smooth Random");
    // States the relation between the two lists: the auto mod shapes are the LFO waves without
    // "Smooth Random", five out of six. The literal list after it pins the actual names, so a
    // change made to both lists at once is still caught.
    EXPECT_EQ (choicesOf ("filterAutoModShape"), waveShapes);
    EXPECT_EQ (choicesOf ("filterAutoModShape"), juce::StringArray ({ "Sine", "Triangle", "Saw", "Square", "Sample & Hold" }));

    for (auto* id : { "delaySmoothingL", "delaySmoothingR" })
    {
        EXPECT_EQ (choicesOf (id), juce::StringArray ({ "Repitch", "Jump", "Fade" })) << id;
    }

    for (auto* id : { "lfo1Polarity", "lfo2Polarity", "lfo3Polarity", "lfo4Polarity" })
    {
        EXPECT_EQ (choicesOf (id), juce::StringArray ({ "Bipolar", "Unipolar" })) << id;
    }

    EXPECT_EQ (choicesOf ("modEnvMode"), juce::StringArray ({ "1 Shot", "Bounce", "Cycling" }));
    // Index 1 is the default of modEnvMode in the table above, so this fixes what a fresh instance
    // starts with.
    EXPECT_EQ (choicesOf ("modEnvMode")[1], "Bounce");

    // The shared lists reach their parameters unchanged.
    EXPECT_EQ (choicesOf ("waveform"), getWaveformChoices());
    // One parameter stands in for each shared list. The LFO divisions have 20 entries and the note
    // divisions checked next have 19, so mixing the two up would fail.
    EXPECT_EQ (choicesOf ("lfo3Division"), getLfoDivisionChoices());
    EXPECT_EQ (choicesOf ("delayDivisionR"), getNoteDivisionChoices());
    EXPECT_EQ (choicesOf ("dropShape"), getCurveChoices());
    EXPECT_EQ (choicesOf ("stepTarget"), getModTargetChoices());
    EXPECT_EQ (choicesOf ("reverbRoom"), getReverbRoomChoices());
    EXPECT_EQ (choicesOf ("filterType"), getFilterTypeChoices());
    EXPECT_EQ (choicesOf ("limiterMode"), getLimiterModeChoices());
    EXPECT_EQ (choicesOf ("lfo4Wave"), getLfoWaveChoices());
    EXPECT_EQ (choicesOf ("stepPattern"), getStepPatternChoices());
}

// Looks at the state as a tree, the form in which it is copied out, and expects one child per
// parameter holding its default.
TEST (ParameterLayout, FreshStateHoldsEveryDefault)
{
    LayoutHostProcessor processor;
    // copyState first writes the current parameter values into the tree and then returns a
    // separate copy, so the children read below are up to date.
    const auto state = processor.parameters.copyState();

    EXPECT_TRUE (state.hasType ("PARAMETERS"));
    ASSERT_EQ (state.getNumChildren(), 137);

    for (const auto& expected : expectedParameters)
    {
        // Found by ID because the children are not in host order, so the row's position is of no
        // use here.
        const auto child = state.getChildWithProperty ("id", juce::String (expected.id));
        // The assert is essential: a missing child would give an empty property that reads as 0,
        // and the many rows with a default of 0 would pass without being there.
        ASSERT_TRUE (child.isValid()) << expected.id;
        EXPECT_TRUE (child.hasType ("PARAM"));
        // The tree stores plain values, not normalised ones, and they come from the raw values,
        // hence the same rounding allowance.
        EXPECT_TRUE (nearDefault ((float) child["value"], expected.defaultValue)) << expected.id;
    }

    // Stored patches list the parameters by ID, not in host order.
    EXPECT_EQ (state.getChild (0)["id"].toString(), "attackCurve");
    // The sorting is case-sensitive, and that decides the last place: capital S sorts before small
    // f, so "waveSpacing" and "waveSpacingAlt" come before "waveform". Renaming an ID can
    // therefore move children in the tree without changing the host order.
    EXPECT_EQ (state.getChild (136)["id"].toString(), "waveform");
}
