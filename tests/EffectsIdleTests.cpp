// Skipped idle blocks: the chain's free-running parts move on as if the block had been
// rendered.
#include <gtest/gtest.h>

#include "Delay.h"
#include "EffectsTestSupport.h"

namespace
{
    void configureRunningParts (EffectsFixture& f, int autoModShape)
    {
        auto& s = f.snapshot;
        s.filterMix = 0.5f;
        s.filterCutoffAlt = true;
        s.filterResonanceAlt = true;
        s.filterDriveAlt = true;
        s.filterAutoModShape = autoModShape;
        s.filterAutoModRate = 3.7f;
        s.filterAutoModAmount = 0.6f;
        s.delayStereoMode = true;
        s.delayDjStereoAlt = true;
        s.delayWarbleL = 0.8f;
        s.delayWarbleR = 0.4f;
        s.delayTimeL = 0.3f;
        s.delayTimeR = 0.45f;
        s.reverbMix = 0.3f;
        s.reverbSizeAlt = true;
        s.reverbBend = -7.0f;
        f.targets[14] = 0.1f;
    }
}

TEST (EffectsIdle, AdvanceMatchesARenderedRun)
{
    for (int shape : { 0, 4 })
    {
        SCOPED_TRACE (shape);
        EffectsFixture rendered, skipped;
        configureRunningParts (rendered, shape);
        configureRunningParts (skipped, shape);

        // 2.5 s: the glides of the rendered run have long settled on their targets.
        const int block = 480, blocks = 250;
        const std::vector<float> silence ((size_t) (block * blocks), 0.0f);
        rendered.run (silence, silence);

        for (int b = 0; b < blocks; ++b)
            advanceEffectsIdle (skipped.snapshot, skipped.targets.data(), skipped.state, block, 48000.0, 120.0);

        EXPECT_NEAR (skipped.state.autoModPhase, rendered.state.autoModPhase, 1.0e-9);
        EXPECT_EQ (skipped.state.effectsRandomState, rendered.state.effectsRandomState);
        EXPECT_EQ (skipped.state.autoModHeld, rendered.state.autoModHeld);
        EXPECT_NEAR (skipped.state.warblePhaseL, rendered.state.warblePhaseL, 1.0e-9);
        EXPECT_NEAR (skipped.state.warblePhaseR, rendered.state.warblePhaseR, 1.0e-9);
        EXPECT_NEAR (skipped.state.bendPhase, rendered.state.bendPhase, 1.0e-9);

        // Set straight onto the targets at the new phases (a rendered glide lags a warbling target).
        const auto t = computeDelayTargets (skipped.snapshot, skipped.targets.data(), skipped.state, 48000.0, 120.0);
        EXPECT_EQ (skipped.state.delaySamplesL, t.samplesL);
        EXPECT_EQ (skipped.state.delaySamplesR, t.samplesR);
    }
}

TEST (EffectsIdle, InactivePartsStandStill)
{
    EffectsFixture f;
    configureRunningParts (f, 4);
    f.snapshot.filterMix = 0.0f;                // filter off: its auto-mod stands still
    f.snapshot.reverbMix = 0.0f;                // reverb off: no bend
    advanceEffectsIdle (f.snapshot, f.targets.data(), f.state, 48000, 48000.0, 120.0);

    EXPECT_EQ (f.state.autoModPhase, 0.0);
    EXPECT_EQ (f.state.effectsRandomState, 0x9e3779b9u);
    EXPECT_EQ (f.state.bendPhase, 0.0);
    EXPECT_NEAR (f.state.warblePhaseL, 0.71, 1.0e-12);
    EXPECT_NEAR (f.state.warblePhaseR, 0.08, 1.0e-12);  // 0.25 + 0.83, wrapped

    // "Reverb Mix" modulation alone can keep the bend running.
    f.targets[5] = 0.5f;
    advanceEffectsIdle (f.snapshot, f.targets.data(), f.state, 48000, 48000.0, 120.0);
    EXPECT_NEAR (f.state.bendPhase, 0.1 + 0.025 * 7.0, 1.0e-12);
}
