// Renders presets through the offline render, as the drag button does (note 60, full velocity,
// 120 BPM), and writes each as a WAV with a table of its level figures.
//
//   quibolt_render_presets --out FOLDER [--rate 48000] [--jobs N] [PRESET-FILE-OR-FOLDER ...]
//
// Without presets it renders the 78 embedded factory presets. A preset plays in the edition its
// extension names (.qbolt, .mlark, .torvx). FOLDER receives <Edition>/<name>.wav and
// levels.tsv: edition, name, file, seconds, peak, loudness, dc, end (levels in dBFS), ceiling
// (share of frames at the limiter's ceiling), below30 (share of energy below 30 Hz), start and
// finish (the pitch at the start and the end of the drop, semitones from middle C, "-" when it
// cannot be tracked) and after (the peak of the 3 s that follow the file's end, played on).
// The process runs with a temporary HOME: it never touches the user's presets or settings.
#include "tools/soundcheck/PresetRendering.h"
#include "tools/soundcheck/TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace
{
    struct Job
    {
        soundcheck::PresetSource preset;
        DropRenderClosure closure;
        RenderResult result { false, {} };
        soundcheck::Levels levels;
        soundcheck::PitchEnds pitch;
        double afterDb = -240.0;
    };

    /** Seconds played on past each file's end to hear what it left out. */
    constexpr double runOnSeconds = 3.0;

    int usage()
    {
        std::fprintf (stderr, "usage: quibolt_render_presets --out FOLDER [--rate HZ] [--jobs N] [PRESET-FILE-OR-FOLDER ...]\n");
        return 2;
    }

    void addPresetsFrom (const juce::File& place, std::vector<soundcheck::PresetSource>& presets)
    {
        juce::Array<juce::File> files;
        if (place.isDirectory())
            files = place.findChildFiles (juce::File::findFiles, true, "*.qbolt;*.mlark;*.torvx");
        else
            files.add (place);
        files.sort();

        for (const auto& f : files)
            if (const auto edition = soundcheck::editionOfFile (f))
                presets.push_back ({ *edition, f.getFileNameWithoutExtension(), f.loadFileAsString() });
            else
                std::fprintf (stderr, "skipped (not a preset): %s\n", f.getFullPathName().toRawUTF8());
    }

    int run (int argc, char** argv)
    {
        juce::File out;
        double rate = 48000.0;
        int jobs = (int) std::max (1u, std::thread::hardware_concurrency() / 2);
        std::vector<soundcheck::PresetSource> presets;
        bool named = false;

        for (int i = 1; i < argc; ++i)
        {
            const juce::String arg (argv[i]);
            if (arg == "--out" && i + 1 < argc)
                out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
            else if (arg == "--rate" && i + 1 < argc)
                rate = juce::String (argv[++i]).getDoubleValue();
            else if (arg == "--jobs" && i + 1 < argc)
                jobs = std::max (1, juce::String (argv[++i]).getIntValue());
            else if (arg.startsWith ("--"))
                return usage();
            else
            {
                named = true;
                addPresetsFrom (juce::File::getCurrentWorkingDirectory().getChildFile (arg), presets);
            }
        }

        if (out == juce::File() || ! (rate >= 8000.0))
            return usage();
        if (! named)
            presets = soundcheck::factoryPresets();

        // Load every preset on the message thread, one processor per edition, and keep the
        // render each would start.
        std::vector<Job> work;
        const auto scratch = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("presets");
        for (auto edition : { soundcheck::Edition::base, soundcheck::Edition::mewlark, soundcheck::Edition::torvex })
        {
            std::unique_ptr<QuiboltAudioProcessor> processor;
            const size_t first = work.size();
            for (const auto& preset : presets)
            {
                if (preset.edition != edition)
                    continue;
                if (processor == nullptr)
                    processor = soundcheck::makeProcessorFor (edition, rate);
                if (! soundcheck::loadPreset (*processor, preset, scratch))
                {
                    std::fprintf (stderr, "refused by the %s edition: %s\n", soundcheck::editionName (edition), preset.name.toRawUTF8());
                    continue;
                }
                const auto folder = out.getChildFile (soundcheck::editionName (edition));
                folder.createDirectory();   // here, before the workers race to create it
                const auto wav = folder.getChildFile (preset.name + ".wav");
                work.push_back ({ preset, soundcheck::closureFor (*processor, wav, rate), { false, {} }, {}, {}, -240.0 });
            }

            // The closures keep pointers to this processor's sample rows: render before it goes.
            std::atomic<size_t> next { first };
            std::vector<std::thread> threads;
            for (int t = 0; t < jobs; ++t)
                threads.emplace_back ([&]
                {
                    for (size_t k; (k = next++) < work.size();)
                    {
                        auto& job = work[k];
                        job.result = renderDropToWav (job.closure, nullptr);
                        double fileRate = rate;
                        if (job.result.first)
                            if (auto audio = soundcheck::readWav (job.closure.file, fileRate))
                            {
                                job.levels = soundcheck::measure (*audio, fileRate);
                                job.pitch = soundcheck::trackPitchEnds (*audio, fileRate, job.closure.snapshot.dropTimeSeconds);
                                job.afterDb = soundcheck::peakAfterEndDb (job.closure, audio->getNumSamples(), runOnSeconds);
                            }
                    }
                });
            for (auto& t : threads)
                t.join();
        }

        juce::String table ("edition\tname\tfile\tseconds\tpeak\tloudness\tdc\tend\tceiling\tbelow30\tstart\tfinish\tafter\n");
        int failed = 0;
        for (const auto& job : work)
        {
            if (! job.result.first)
            {
                ++failed;
                std::fprintf (stderr, "%s: %s\n", job.preset.name.toRawUTF8(), job.result.second.toRawUTF8());
                continue;
            }
            const auto& m = job.levels;
            table << soundcheck::editionName (job.preset.edition) << "\t" << job.preset.name << "\t"
                  << job.closure.file.getRelativePathFrom (out) << "\t"
                  << juce::String (m.seconds, 3) << "\t" << juce::String (m.peakDb, 2) << "\t"
                  << juce::String (m.loudnessDb, 2) << "\t" << juce::String (m.dcDb, 2) << "\t"
                  << juce::String (m.endDb, 2) << "\t" << juce::String (m.ceilingShare, 4) << "\t"
                  << juce::String (m.below30, 4) << "\t"
                  << (job.pitch.tracked ? juce::String (job.pitch.start, 2) : juce::String ("-")) << "\t"
                  << (job.pitch.tracked ? juce::String (job.pitch.end, 2) : juce::String ("-")) << "\t"
                  << juce::String (job.afterDb, 2) << "\n";
        }

        out.createDirectory();
        if (! out.getChildFile ("levels.tsv").replaceWithText (table, false, false, "\n"))
            return 1;
        std::printf ("rendered %d presets into %s\n", (int) work.size() - failed, out.getFullPathName().toRawUTF8());
        return failed == 0 ? 0 : 1;
    }
}

int main (int argc, char** argv)
{
    const TemporaryHome home ("quibolt-render-home");
    if (! home.isValid())
    {
        std::fprintf (stderr, "No temporary home for this process (%s)\n", home.getError().toRawUTF8());
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    return run (argc, argv);
}
