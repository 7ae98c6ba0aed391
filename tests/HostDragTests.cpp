// The drag's key and names without a window: what makes a rendered file stale, the export
// file names, and the text handed to the window system's file drag.
#include "HostDrag.h"
#include "MenuTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    DragKeyValues defaults()
    {
        DragKeyValues values {};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = parameterDefinitions[i].defaultValue;
        return values;
    }

    size_t indexOf (const char* id)
    {
        for (size_t i = 0; i < parameterDefinitions.size(); ++i)
            if (juce::String (parameterDefinitions[i].id) == id)
                return i;
        ADD_FAILURE() << id;
        return 0;
    }

    DragKeyValues with (DragKeyValues values, const char* id, float value)
    {
        values[indexOf (id)] = value;
        return values;
    }
}

TEST (HostDragKey, ChangesExactlyWithWhatShapesTheSound)
{
    const auto base = with (defaults(), "stepSync", 0.0f); // the step pattern follows the tempo by default
    ASSERT_FALSE (dragKeyFollowsTempo (base));
    ASSERT_EQ (base[indexOf ("grainScan")], 0.0f);
    const auto key = [] (const DragKeyValues& v, int edition = 1, double rate = 48000.0, double bpm = 120.0)
    {
        return computeDragKey (v, edition, rate, bpm);
    };
    const auto reference = key (base);

    // Each change, and whether the key changes with it.
    const struct { const char* what; uint64_t changed; bool differs; } cases[] {
        { "same state again",            key (base),                                      false },
        { "a parameter",                 key (with (base, "endPitch", -47.0f)),           true },
        { "the last parameter",          key (with (base, parameterDefinitions.back().id,
                                                   parameterDefinitions.back().defaultValue + 1.0f)), true },
        { "a zero as minus zero",        key (with (base, "grainScan", -0.0f)),           false },
        { "the edition",                 key (base, 2),                                   true },
        { "the render rate",             key (base, 1, 44100.0),                          true },
        { "the tempo, nothing synced",   key (base, 1, 48000.0, 133.0),                   false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.changed != reference, c.differs) << c.what;

    // Every tempo-following parameter makes the tempo count, to the thousandth of a BPM.
    for (auto* sync : { "dropSync", "delaySync", "delayTimeStereoAlt", "lfo1Sync", "lfo2Sync", "lfo3Sync", "lfo4Sync",
                        "modEnvAttackSync", "modEnvReleaseSync", "stepSync" })
    {
        const auto synced = with (base, sync, 1.0f);
        EXPECT_TRUE (dragKeyFollowsTempo (synced)) << sync;
        EXPECT_NE (key (synced, 1, 48000.0, 120.0), key (synced, 1, 48000.0, 120.001)) << sync;
        EXPECT_EQ (key (synced, 1, 48000.0, 120.0), key (synced, 1, 48000.0, 120.0004)) << sync;
    }

    // The filter's auto-modulation follows the tempo at negative rates (note divisions).
    const auto divided = with (base, "filterAutoModRate", -3.0f);
    EXPECT_TRUE (dragKeyFollowsTempo (divided));
    EXPECT_NE (key (divided, 1, 48000.0, 120.0), key (divided, 1, 48000.0, 121.0));
    const auto free = with (base, "filterAutoModRate", 3.0f);
    EXPECT_FALSE (dragKeyFollowsTempo (free));
    EXPECT_EQ (key (free, 1, 48000.0, 120.0), key (free, 1, 48000.0, 121.0));
}

TEST (HostDragNames, TimeThenMicrosecondsAndNeverATakenName)
{
    MenuTest::ScratchFolder exports ("Exports");
    const juce::Time when (2024, 2, 9, 7, 5, 3); // 9 March 2024, 07:05:03 local time

    const struct { double counterMs; const char* name; } cases[] {
        { 259201234.5,  "Quibolt-Drag-20240309-070503-259201234500.wav" }, // no exponent form
        { 259201234.6,  "Quibolt-Drag-20240309-070503-259201234600.wav" }, // a tenth of a millisecond later
        { 12345.678,    "Quibolt-Drag-20240309-070503-12345678.wav" },
        { 9.0e12,       "Quibolt-Drag-20240309-070503-9000000000000000.wav" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (makeDragExportFile (exports.folder, when, c.counterMs), exports.folder.getChildFile (c.name)) << c.counterMs;

    // A name that is taken (another render of this second and microsecond, or another program's)
    // moves to a free one beside it.
    const auto taken = exports.write (cases[0].name);
    const auto moved = makeDragExportFile (exports.folder, when, cases[0].counterMs);
    EXPECT_NE (moved, taken);
    EXPECT_FALSE (moved.exists());
    EXPECT_EQ (moved.getParentDirectory(), exports.folder);
    EXPECT_TRUE (moved.getFileName().startsWith ("Quibolt-Drag-20240309-070503-259201234500"));
    EXPECT_TRUE (moved.hasFileExtension ("wav"));
}

TEST (HostDragNames, FileDragTextIsAnEscapedUrl)
{
    const juce::File file ("/home/user/Documents/Orrimund Audio/Quibolt/Exports/Quibolt-Drag-1 #2%.wav");
    const auto text = getDragFileArgument (file);
   #if JUCE_LINUX || JUCE_BSD
    EXPECT_EQ (text, juce::String ("file:///home/user/Documents/Orrimund%20Audio/Quibolt/Exports/Quibolt-Drag-1%20%232%25.wav"));
    EXPECT_EQ (juce::URL (text).getLocalFile(), file);
   #else
    EXPECT_EQ (text, file.getFullPathName());
   #endif
}
