/*
 * Reduces the state behind a render to a 64-bit key, and makes the file name and drag text for the
 * result. Parameter positions are looked up in the layout table at compile time, so the value
 * array must be in that table's order. The key hashes values, edition and rate in a fixed
 * sequence, then mixes in the tempo if a parameter depends on it.
 */
#include "HostDrag.h"

#include "QuiboltAudioProcessor.h"

#include <cmath>
#include <cstring>

namespace
{
    // An unknown id gives the table's size, one past the last index, which the assertions below
    // turn into a build error.
    constexpr std::size_t indexOf (std::string_view id) noexcept
    {
        for (std::size_t i = 0; i < parameterDefinitions.size(); ++i)
            if (std::string_view (parameterDefinitions[i].id) == id)
                return i;
        return parameterDefinitions.size();
    }

    // A new tempo-synced switch has to be listed here, or a change of tempo alone would leave the
    // key unchanged.
    constexpr std::array<std::size_t, 10> tempoFlags {
        indexOf (ParamIDs::dropSync), indexOf (ParamIDs::delaySync), indexOf (ParamIDs::delayTimeStereoAlt),
        indexOf (ParamIDs::lfo1Sync), indexOf (ParamIDs::lfo2Sync), indexOf (ParamIDs::lfo3Sync),
        indexOf (ParamIDs::lfo4Sync), indexOf (ParamIDs::modEnvAttackSync), indexOf (ParamIDs::modEnvReleaseSync),
        indexOf (ParamIDs::stepSync)
    };
    constexpr auto autoModRate = indexOf (ParamIDs::filterAutoModRate);

    static_assert (autoModRate < numParameters);
    // The switches must be boolean because dragKeyFollowsTempo reads them against 0.5.
    static_assert ([]
    {
        for (auto i : tempoFlags)
            if (i >= numParameters || parameterDefinitions[i].kind != ParameterKind::boolean)
                return false;
        return true;
    }());

    // 64-bit FNV-1a over 64-bit words, then a final mix so that nearby inputs spread.
    struct Hash
    {
        uint64_t h = 0xcbf29ce484222325ull;

        // Bytes are taken by shifting, lowest first, so the result does not depend on the
        // machine's byte order.
        void add (uint64_t word) noexcept
        {
            for (int byte = 0; byte < 8; ++byte)
            {
                h ^= (word >> (8 * byte)) & 0xffu;
                h *= 0x100000001b3ull;
            }
        }

        void add (float value) noexcept
        {
            if (value == 0.0f)
                value = 0.0f; // -0 sounds like 0
            uint32_t bits = 0;
            std::memcpy (&bits, &value, sizeof bits);
            // The cast picks the word overload; a 32-bit integer would be ambiguous between the
            // two.
            add ((uint64_t) bits);
        }

        uint64_t finish() const noexcept
        {
            auto x = h;
            x ^= x >> 33;
            x *= 0xff51afd7ed558ccdull;
            x ^= x >> 33;
            return x;
        }
    };
}

bool dragKeyFollowsTempo (const DragKeyValues& values) noexcept
{
    for (auto i : tempoFlags)
        if (values[i] >= 0.5f)
            return true;
    return values[autoModRate] < 0.0f;
}

uint64_t computeDragKey (const DragKeyValues& values, int edition, double renderSampleRate, double bpm) noexcept
{
    Hash hash;
    for (auto v : values)
        hash.add (v);
    hash.add ((uint64_t) (int64_t) edition);
    hash.add ((uint64_t) std::llround (renderSampleRate));

    // 120.0004 BPM rounds to 120000 like 120 does, while 120.001 gives 120001. A tempo that is not
    // finite counts as 0, since it cannot be rounded to an integer.
    const auto tempo = dragKeyFollowsTempo (values) && std::isfinite (bpm) ? (uint64_t) std::llround (bpm * 1000.0) : 0u;
    // A tempo of 0 leaves the hash as it is. The multiplier is odd, so two different tempos with
    // equal values cannot share a key.
    return hash.finish() ^ (tempo * 0x9E3779B97F4A7C15ull);
}

juce::File makeDragExportFile (const juce::File& folder, juce::Time now, double millisecondCounter)
{
    // 12.3456 ms becomes 12346. The counter separates renders made within the same second of the
    // time stamp.
    const auto micros = std::isfinite (millisecondCounter) && millisecondCounter > 0.0
                          ? (juce::int64) std::llround (millisecondCounter * 1000.0) : (juce::int64) 0;
    const auto file = folder.getChildFile ("Quibolt-Drag-" + now.formatted ("%Y%m%d-%H%M%S") + "-"
                                           + juce::String (micros) + ".wav");
    return file.exists() ? file.getNonexistentSibling (false) : file;
}

juce::File makeDragExportFile()
{
    return makeDragExportFile (getExportsFolder(), juce::Time::getCurrentTime(), juce::Time::getMillisecondCounterHiRes());
}

juce::String getDragFileArgument (const juce::File& file)
{
   #if JUCE_LINUX || JUCE_BSD
    return juce::URL (file).toString (false);
   #else
    return file.getFullPathName();
   #endif
}
