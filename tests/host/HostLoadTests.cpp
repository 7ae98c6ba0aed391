// The built bundle as a host sees it: its description, buses and the 137 parameters in
// host order with their names and defaults.
#include "HostFixture.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

namespace
{
    // Decides how a row is checked. normalisedDefault applies a centre to floating rows alone and
    // spaces the other two kinds evenly. The parameter test then expects a step count from choice
    // and boolean rows and asks for none from floating ones.
    enum class ParameterKind
    {
        // A continuous value with its limits and default in plain units. A nonzero centre bends
        // the range.
        floating,
        // The value is an index. Each choice row starts at 0, so the maximum is the last index and
        // not the number of options: 0 to 18 means 19 options.
        choice,
        // A switch. Each such row spans 0 to 1, so its default is already its normalised value.
        boolean
    };

    // One row of the table below. Rows are brace lists filled by position, so moving or inserting
    // a field here shifts the meaning of the values in them. A row's index matters too: row i is
    // compared with the host's parameter i.
    struct ExpectedParameter
    {
        // Labels the trace of a failing row. The plug-in is matched by position and name, not by
        // this id.
        const char* id;
        // Compared as a whole string, so case and spacing count.
        const char* name;
        ParameterKind kind;
        // Both ends are inclusive. A floating row needs a maximum above its minimum, because
        // normalisedDefault divides by the difference without a guard for that kind.
        double minimum, maximum;
        // The plain value that sits at normalised 0.5. Since 0 is the marker for linear, a skewed
        // range centred on zero can't be written here; a symmetric one such as -1 to 1 is linear
        // anyway.
        double centre;       // 0: linear range
        double defaultValue; // plain value; a choice index; 0 or 1 for a switch
    };

    // Host order.
    const ExpectedParameter expectedParameters[] = {
        { "startPitch", "Start Pitch", ParameterKind::floating, -72, 36, 0, -12 },
        { "waveform", "Waveform", ParameterKind::choice, 0, 29, 0, 0 },
        { "endPitch", "End Pitch", ParameterKind::floating, -84, 24, 0, -48 },
        { "octave", "Octave", ParameterKind::floating, -3, 3, 0, 0 },
        { "dropTime", "Drop Time", ParameterKind::floating, 0.05, 30, 2.43, 2.43 },
        { "dropSync", "Drop Time Sync", ParameterKind::boolean, 0, 1, 0, 0 },
        { "dropDivision", "Drop Division", ParameterKind::choice, 0, 18, 0, 6 },
        { "curve", "Drop Curve", ParameterKind::floating, -1, 1, 0, -0.75 },
        { "dropShape", "Curve Type", ParameterKind::choice, 0, 5, 0, 0 },
        { "attackTime", "Attack", ParameterKind::floating, 0, 2, 0.08, 0.008 },
        { "attackCurve", "Attack Curve", ParameterKind::floating, -1, 1, 0, 0 },
        { "releaseTime", "Release", ParameterKind::floating, 0.01, 5, 0.32, 0.1 },
        { "releaseCurve", "Release Curve", ParameterKind::floating, -1, 1, 0, 0 },
        { "outputGain", "Output", ParameterKind::floating, -24, 6, 0, -7.5 },
        { "limiterAmount", "Limiter", ParameterKind::floating, 0, 1, 0, 0.5 },
        { "limiterMode", "Limiter Mode", ParameterKind::choice, 0, 2, 0, 2 },
        { "grainAttack", "Grain Attack", ParameterKind::floating, 0.001, 0.2, 0.016, 0.016 },
        { "grainHold", "Grain Hold", ParameterKind::floating, 0.001, 0.25, 0.032, 0.032 },
        { "grainSpacing", "Grain Spacing", ParameterKind::floating, 25, 300, 0, 100 },
        { "waveSpacing", "Wave Spacing", ParameterKind::floating, -300, 300, 0, 100 },
        { "grainAttackAlt", "Grain Attack Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "grainSpacingAlt", "Grain Spacing Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "grainHoldAlt", "Grain Hold Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "waveSpacingAlt", "Wave Spacing Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "grainPitchJitter", "Pitch Jitter", ParameterKind::floating, 0, 24, 0, 0 },
        { "grainScan", "Scan", ParameterKind::floating, -1, 1, 0, 0 },
        { "grainSpread", "Spread", ParameterKind::floating, 0, 1, 0, 0 },
        { "grainDensity", "Density", ParameterKind::floating, 25, 400, 0, 100 },
        { "filterCutoff", "Filter Cutoff", ParameterKind::floating, 20, 20000, 1000, 20000 },
        { "filterResonance", "Filter Resonance", ParameterKind::floating, 0, 1, 0, 0 },
        { "filterDrive", "Filter Drive", ParameterKind::floating, 0, 1, 0, 0 },
        { "filterMix", "Filter Mix", ParameterKind::floating, 0, 1, 0, 0 },
        { "filterType", "Filter Type", ParameterKind::choice, 0, 7, 0, 0 },
        { "filterCutoffAlt", "Filter Cutoff Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "filterResonanceAlt", "Filter Resonance Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "filterDriveAlt", "Filter Drive Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "filterMixAlt", "Filter Mix Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "filterAutoModAmount", "Filter Auto Mod Amount", ParameterKind::floating, 0, 1, 0, 0 },
        { "filterAutoModRate", "Filter Auto Mod Rate", ParameterKind::floating, -13, 20, 0, 0 },
        { "filterAutoModShape", "Filter Auto Mod Shape", ParameterKind::choice, 0, 4, 0, 0 },
        { "filterContext", "Filter Context", ParameterKind::floating, 0, 1, 0, 0 },
        { "delayTime", "Delay Time", ParameterKind::floating, 0.005, 2, 0.25, 0.25 },
        { "delaySync", "Delay Sync", ParameterKind::boolean, 0, 1, 0, 0 },
        { "delayDivision", "Delay Division", ParameterKind::choice, 0, 18, 0, 4 },
        { "delayFeedback", "Delay Feedback", ParameterKind::floating, 0, 0.95, 0, 0.25 },
        { "delayMix", "Delay Mix", ParameterKind::floating, 0, 1, 0, 0 },
        { "delayDjFilter", "Delay DJ Filter", ParameterKind::floating, -1, 1, 0, 0 },
        { "delayPingPong", "Delay Ping Pong", ParameterKind::boolean, 0, 1, 0, 0 },
        { "delayStereoMode", "Delay Stereo Mode", ParameterKind::boolean, 0, 1, 0, 0 },
        { "delayTimeStereoAlt", "Delay Time Stereo Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "delayFeedbackStereoAlt", "Delay Feedback Stereo Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "delayDjStereoAlt", "Delay DJ Stereo Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "delayTimeL", "Delay Left Time", ParameterKind::floating, 0.005, 2, 0.25, 0.25 },
        { "delayTimeR", "Delay Right Time", ParameterKind::floating, 0.005, 2, 0.375, 0.375 },
        { "delayMixL", "Delay Left Mix", ParameterKind::floating, 0, 1, 0, 0 },
        { "delayMixR", "Delay Right Mix", ParameterKind::floating, 0, 1, 0, 0 },
        { "delayFeedbackL", "Delay Left Feedback", ParameterKind::floating, 0, 0.95, 0, 0.25 },
        { "delayFeedbackR", "Delay Right Feedback", ParameterKind::floating, 0, 0.95, 0, 0.25 },
        { "delayDjFilterL", "Delay Left DJ Filter", ParameterKind::floating, -1, 1, 0, 0 },
        { "delayDjFilterR", "Delay Right DJ Filter", ParameterKind::floating, -1, 1, 0, 0 },
        { "delayPanL", "Delay Left Pan", ParameterKind::floating, -1, 1, 0, -1 },
        { "delayPanR", "Delay Right Pan", ParameterKind::floating, -1, 1, 0, 1 },
        { "delaySmoothingL", "Delay Left Smoothing", ParameterKind::choice, 0, 2, 0, 0 },
        { "delaySmoothingR", "Delay Right Smoothing", ParameterKind::choice, 0, 2, 0, 0 },
        { "delayWarbleL", "Delay Left Warble", ParameterKind::floating, 0, 1, 0, 0 },
        { "delayWarbleR", "Delay Right Warble", ParameterKind::floating, 0, 1, 0, 0 },
        { "reverbSize", "Reverb Size", ParameterKind::floating, 0, 1, 0, 0.35 },
        { "reverbDecay", "Reverb Decay", ParameterKind::floating, 0.1, 20, 1.8, 1.8 },
        { "reverbRoom", "Reverb Room", ParameterKind::choice, 0, 11, 0, 0 },
        { "reverbMix", "Reverb Mix", ParameterKind::floating, 0, 1, 0, 0 },
        { "reverbSizeAlt", "Reverb Size Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "reverbRoomAlt", "Reverb Room Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "reverbDecayAlt", "Reverb Decay Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "reverbMixAlt", "Reverb Mix Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "reverbBend", "Reverb Bend", ParameterKind::floating, -12, 12, 0, 0 },
        { "reverbPredelay", "Reverb Predelay", ParameterKind::floating, 0, 0.5, 0, 0 },
        { "reverbDamp", "Reverb Damp", ParameterKind::floating, 0, 1, 0, 0.45 },
        { "reverbWidth", "Reverb Huuuge Ay", ParameterKind::floating, 0, 2, 0, 1 },
        { "lfo1Rate", "LFO 1 Rate", ParameterKind::floating, 0.02, 22000, 0.5, 0.5 },
        { "lfo1Sync", "LFO 1 Sync", ParameterKind::boolean, 0, 1, 0, 0 },
        { "lfo1Division", "LFO 1 Division", ParameterKind::choice, 0, 19, 0, 6 },
        { "lfo1Phase", "LFO 1 Phase", ParameterKind::floating, 0, 360, 0, 0 },
        { "lfo1Wave", "LFO 1 Wave", ParameterKind::choice, 0, 5, 0, 0 },
        { "lfo1Depth", "LFO 1 Depth", ParameterKind::floating, -1, 1, 0, 0 },
        { "lfo1Target", "LFO 1 Target", ParameterKind::choice, 0, 26, 0, 0 },
        { "lfo2Rate", "LFO 2 Rate", ParameterKind::floating, 0.02, 22000, 0.17, 0.17 },
        { "lfo2Sync", "LFO 2 Sync", ParameterKind::boolean, 0, 1, 0, 0 },
        { "lfo2Division", "LFO 2 Division", ParameterKind::choice, 0, 19, 0, 7 },
        { "lfo2Phase", "LFO 2 Phase", ParameterKind::floating, 0, 360, 0, 0 },
        { "lfo2Wave", "LFO 2 Wave", ParameterKind::choice, 0, 5, 0, 1 },
        { "lfo2Depth", "LFO 2 Depth", ParameterKind::floating, -1, 1, 0, 0 },
        { "lfo2Target", "LFO 2 Target", ParameterKind::choice, 0, 26, 0, 0 },
        { "modEnvAttack", "Mod Env Attack", ParameterKind::floating, 0.001, 5, 0.05, 0.05 },
        { "modEnvRelease", "Mod Env Release", ParameterKind::floating, 0.005, 10, 0.5, 0.5 },
        { "modEnvAmount", "Mod Env Amount", ParameterKind::floating, -1, 1, 0, 0 },
        { "modEnvTarget", "Mod Env Target", ParameterKind::choice, 0, 26, 0, 0 },
        { "stepRate", "Step Rate", ParameterKind::floating, 0.1, 30, 2, 2 },
        { "stepSync", "Step Sync", ParameterKind::boolean, 0, 1, 0, 1 },
        { "stepDivision", "Step Division", ParameterKind::choice, 0, 18, 0, 4 },
        { "stepDepth", "Step Depth", ParameterKind::floating, -1, 1, 0, 0 },
        { "stepPattern", "Step Pattern", ParameterKind::choice, 0, 5, 0, 0 },
        { "stepTarget", "Step Target", ParameterKind::choice, 0, 26, 0, 0 },
        { "delayDivisionL", "Delay Left Sync Time", ParameterKind::choice, 0, 18, 0, 4 },
        { "delayDivisionR", "Delay Right Sync Time", ParameterKind::choice, 0, 18, 0, 5 },
        { "lfo3Rate", "LFO 3 Rate", ParameterKind::floating, 0.02, 22000, 0.31, 0.31 },
        { "lfo3Sync", "LFO 3 Sync", ParameterKind::boolean, 0, 1, 0, 0 },
        { "lfo3Division", "LFO 3 Division", ParameterKind::choice, 0, 19, 0, 5 },
        { "lfo3Phase", "LFO 3 Phase", ParameterKind::floating, 0, 360, 0, 0 },
        { "lfo3Wave", "LFO 3 Wave", ParameterKind::choice, 0, 5, 0, 2 },
        { "lfo3Depth", "LFO 3 Depth", ParameterKind::floating, -1, 1, 0, 0 },
        { "lfo3Target", "LFO 3 Target", ParameterKind::choice, 0, 26, 0, 0 },
        { "lfo4Rate", "LFO 4 Rate", ParameterKind::floating, 0.02, 22000, 0.73, 0.73 },
        { "lfo4Sync", "LFO 4 Sync", ParameterKind::boolean, 0, 1, 0, 0 },
        { "lfo4Division", "LFO 4 Division", ParameterKind::choice, 0, 19, 0, 8 },
        { "lfo4Phase", "LFO 4 Phase", ParameterKind::floating, 0, 360, 0, 0 },
        { "lfo4Wave", "LFO 4 Wave", ParameterKind::choice, 0, 5, 0, 3 },
        { "lfo4Depth", "LFO 4 Depth", ParameterKind::floating, -1, 1, 0, 0 },
        { "lfo4Target", "LFO 4 Target", ParameterKind::choice, 0, 26, 0, 0 },
        { "lfo1Polarity", "LFO 1 Polarity", ParameterKind::choice, 0, 1, 0, 0 },
        { "lfo1DepthAlt", "LFO 1 Depth Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "lfo2Polarity", "LFO 2 Polarity", ParameterKind::choice, 0, 1, 0, 0 },
        { "lfo2DepthAlt", "LFO 2 Depth Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "lfo3Polarity", "LFO 3 Polarity", ParameterKind::choice, 0, 1, 0, 0 },
        { "lfo3DepthAlt", "LFO 3 Depth Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "lfo4Polarity", "LFO 4 Polarity", ParameterKind::choice, 0, 1, 0, 0 },
        { "lfo4DepthAlt", "LFO 4 Depth Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "modEnvMode", "Mod Env Mode", ParameterKind::choice, 0, 2, 0, 1 },
        { "modEnvAmountAlt", "Mod Env Amount Alternate", ParameterKind::boolean, 0, 1, 0, 0 },
        { "modEnvAttackSync", "Mod Env Attack Sync", ParameterKind::boolean, 0, 1, 0, 0 },
        { "modEnvAttackDivision", "Mod Env Attack Division", ParameterKind::choice, 0, 18, 0, 0 },
        { "modEnvReleaseSync", "Mod Env Release Sync", ParameterKind::boolean, 0, 1, 0, 0 },
        { "modEnvReleaseDivision", "Mod Env Release Division", ParameterKind::choice, 0, 18, 0, 6 },
        { "torvexSparkSpeed", "Torvex Spark Speed", ParameterKind::floating, 0.5, 2, 0, 1 },
        { "torvexSparkLifetime", "Torvex Spark Lifetime", ParameterKind::floating, 0.05, 3, 0, 1 },
        { "torvexSparkDamage", "Torvex Spark Damage", ParameterKind::floating, 0, 2, 0, 1 },
        { "torvexSparkAmount", "Torvex Spark Amount", ParameterKind::floating, 0, 2, 0, 1 },
        { "torvexSparkDuality", "Torvex Spark Duality", ParameterKind::boolean, 0, 1, 0, 0 },
    };

    /** The normalised default a host should see, computed from the range on its own. */
    double normalisedDefault (const ExpectedParameter& p)
    {
        // Choices and switches are evenly spaced: dropDivision, index 6 of 0 to 18, gives 6 / 18 =
        // 0.333. The guard returns 0 for a choice with a single option, where the division would
        // be 0 / 0.
        if (p.kind != ParameterKind::floating)
            return p.maximum > p.minimum ? (p.defaultValue - p.minimum) / (p.maximum - p.minimum) : 0.0;

        // Where the default lies in the range before any skew, from 0 at the minimum to 1 at the
        // maximum. startPitch gives (-12 + 72) / 108 = 0.556.
        const double proportion = (p.defaultValue - p.minimum) / (p.maximum - p.minimum);
        // An exact comparison is fine here because 0 is written literally in the table and not
        // computed.
        if (p.centre == 0.0)
            return proportion;

        // Solves centreProportion ^ skew = 0.5 for the skew, the same mapping that a JUCE
        // NormalisableRange uses after setSkewForCentre. The centre must lie strictly between the
        // limits: at the minimum the inner log is infinite, and at the maximum it is 0 and is
        // divided by.
        const double skew = std::log (0.5) / std::log ((p.centre - p.minimum) / (p.maximum - p.minimum));
        // attackTime runs from 0 to 2 with centre 0.08 and default 0.008. The centre's proportion
        // is 0.04, so the skew is about 0.215, and 0.004 ^ 0.215 gives about 0.305. A default
        // equal to its centre, as in dropTime, gives 0.5, and one at the maximum, as in
        // filterCutoff, stays 1.
        return std::pow (proportion, skew);
    }

    // Builds a layout with one output bus of the given channel set and no inputs. The bus counts
    // have to match the plug-in's own, so that a refusal in the test below is about the channel
    // set and not about the number of buses.
    juce::AudioProcessor::BusesLayout outputLayout (const juce::AudioChannelSet& set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        return layout;
    }
}

// Goes from what the host learns about the plug-in, through the loaded instance and its buses, to
// a change of layout. The layout part comes last because it leaves the instance in mono, and the
// stereo checks before it would then fail.
TEST (HostLoad, FindsTheInstrumentWithItsBuses)
{
    // Checked before loading, so that a bundle that has not been built is reported with its path
    // and not as a null plug-in.
    ASSERT_TRUE (host::bundle().isDirectory()) << host::bundle().getFullPathName();

    juce::PluginDescription description;
    // The description is handed over by pointer for loadPlugin to fill in; the expectations below
    // read it.
    auto plugin = host::loadPlugin (48000.0, 512, &description);
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (description.name, "Quibolt");
    EXPECT_EQ (description.manufacturerName, "Orrimund");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.version, "0.1.0");
    // These counts come from the description, while the bus checks further down ask the live
    // instance. Both have to agree on no inputs and two outputs.
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);

    EXPECT_EQ (plugin->getName(), "Quibolt");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());

    // Fatal, because the next line dereferences bus 0, and getBus returns null for an index that
    // does not exist.
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getBusCount (true), 0);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);

    // JUCE expects buses to be rearranged while the instance is inactive, so it is released before
    // the layouts are tried and is prepared again after the change.
    plugin->releaseResources();
    // These three calls ask about a layout without applying it; the instance is still stereo until
    // setBusesLayout below. The 5.1 case proves that the plug-in refuses a layout and does not
    // simply accept whatever it is offered.
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (outputLayout (juce::AudioChannelSet::mono())));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (outputLayout (juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (outputLayout (juce::AudioChannelSet::create5point1())));

    // A mono bus is taken and plays.
    ASSERT_TRUE (plugin->setBusesLayout (outputLayout (juce::AudioChannelSet::mono())));
    // Confirms that the accepted layout took effect: the same call gave 2 above.
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 1);
    // Needed after the release above, and placed after the layout change so that the plug-in
    // prepares for one channel.
    plugin->prepareToPlay (48000.0, 512);
    host::BlockRunner runner (*plugin, 512, 11);
    runner.playNote (48000, 512);
    EXPECT_TRUE (runner.faults.clean()) << runner.faults;
}

// Walks the table and the host's list side by side. Inserting, removing or reordering a parameter
// shifts the later indices, so one such change shows up as a run of name mismatches from that row
// on.
TEST (HostLoad, ListsTheParametersInHostOrderWithNamesAndDefaults)
{
    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);

    // Counted from the table itself, so the next check catches a row lost or added by mistake
    // before the plug-in is blamed for it.
    const int count = (int) std::size (expectedParameters);
    ASSERT_EQ (count, 137);
    // Fatal, because the loop indexes params up to count without a null check. The count comes
    // from countOwnParameters and not from the size of the host's list, and the loop takes the
    // plug-in's own parameters to be the first ones in it.
    ASSERT_EQ (host::countOwnParameters (*plugin), count);

    auto& params = plugin->getParameters();
    for (int i = 0; i < count; ++i)
    {
        const auto& expected = expectedParameters[i];
        auto* p = params[i];
        // The checks below are not fatal, so the loop carries on past a bad row. The trace names
        // the row in each failure, counting from 1: "1 startPitch".
        SCOPED_TRACE (juce::String (i + 1) + " " + expected.id);

        // 128 is the length limit for the returned name. The longest name in the table has 31
        // characters, so none is cut short.
        EXPECT_EQ (p->getName (128), expected.name);
        EXPECT_TRUE (p->isAutomatable());
        // The host's value is a float and the expected one a double, so they can't be compared
        // exactly. The tolerance is still far below one step of the longest choice, 1 / 29 =
        // 0.034.
        EXPECT_NEAR (p->getDefaultValue(), normalisedDefault (expected), 1.0e-5);
        // A fresh instance holds every parameter at its default.
        EXPECT_NEAR (p->getValue(), normalisedDefault (expected), 1.0e-5);

        // Indices are inclusive, hence the + 1: waveform, 0 to 29, has 30 steps. A choice from 0
        // to 1, such as lfo1Polarity, has 2, the same as a switch.
        if (expected.kind == ParameterKind::choice)
            EXPECT_EQ (p->getNumSteps(), (int) (expected.maximum - expected.minimum) + 1);
        else if (expected.kind == ParameterKind::boolean)
            EXPECT_EQ (p->getNumSteps(), 2);
    }
}

// Reads the program list through the VST3 interfaces directly, in the order a host would: the
// component, its unit info, the list, the root unit that refers to it, then each name.
TEST (HostLoad, EveryPublishedProgramHasAName)
{
    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);

    // getExtensions calls back the visit method that fits the plug-in's format. If the VST3 one is
    // not called, component stays null and the assertion after the visit stops the test.
    struct ComponentOf : juce::ExtensionsVisitor
    {
        // The pointer is borrowed: it is not released here, and it is used while plugin is still
        // alive.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin->getExtensions (visitor);
    ASSERT_NE (visitor.component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    // A successful queryInterface adds a reference that the caller owns; the release at the end of
    // the test gives it back.
    ASSERT_EQ (visitor.component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units), Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    // One list with the one program, as the host reads them.
    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    // Index 0 is valid because the list count was just asserted to be 1. The id filled in here is
    // the key for the root unit check and for getProgramName.
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    EXPECT_EQ (list.programCount, 1);

    Steinberg::Vst::UnitInfo root {};
    ASSERT_EQ (units->getUnitInfo (0, root), Steinberg::kResultOk);
    // A host gets from a unit to its programs through this id, so a mismatch would leave the list
    // unconnected to the root unit.
    EXPECT_EQ (root.programListId, list.id);

    juce::StringArray names;
    // Runs over the reported count and not a fixed 1, so if the count check above fails, each
    // published program still has its name checked.
    for (Steinberg::int32 i = 0; i < list.programCount; ++i)
    {
        // Zeroed, so the buffer is a terminated empty string even before the plug-in writes to it.
        Steinberg::Vst::String128 name {};
        ASSERT_EQ (units->getProgramName (list.id, i, name), Steinberg::kResultOk) << i;
        // Both sides hold 16-bit UTF-16 units under different type names, hence the cast. The text
        // is read up to its terminator.
        names.add (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name)));
        // Trimmed first, so a name made of spaces counts as empty.
        EXPECT_TRUE (names[i].trim().isNotEmpty()) << "program " << i << " has no name";
    }
    // StringArray returns an empty string for an index out of range, so an empty list fails this
    // comparison and does not crash.
    EXPECT_EQ (names[0], "Default");

    // Balances queryInterface while plugin, which is destroyed at the end of the scope, still
    // exists.
    units->release();
}
