// quibolt_editor_snapshots FOLDER
//
// Writes a PNG of every page of every edition at 100, 150 and 200 % into FOLDER, named
// edition-page-scale.png (quibolt-main-100.png ... torvex-output-200.png), and of Mewlark's
// DELAY page in its left/right layout (mewlark-delay-stereo-100.png ...). It runs with a
// temporary HOME, so it neither reads nor writes the user's files, and needs a display (a
// desktop or Xvfb). Exits non-zero when anything could not be made or written.
#include "DualModeKnob.h"
#include "ModeSetting.h"
#include "ParameterLayoutTable.h"
#include "QuiboltAudioProcessor.h"
#include "QuiboltAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "../soundcheck/TemporaryHome.h"

#include <iostream>
#include <memory>

namespace
{
    struct Edition
    {
        const char* name;
        bool mewlark, torvex;
    };

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        if (! out.openedOk() || ! png.writeImageToStream (image, out))
            return false;
        out.flush();
        return out.getStatus().wasOk();
    }

    /** One page of an open editor as FOLDER/name; false when it did not show or write. */
    bool snapshotPage (QuiboltAudioProcessorEditor& editor, int page, const juce::String& name, const juce::File& folder)
    {
        editor.setPage (page);
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        if (editor.getPageName() == getPageTitle (page) && writePng (image, folder.getChildFile (name)))
            return true;
        std::cerr << "could not write " << name << "\n";
        return false;
    }

    /** Every page of one edition at one scale; the number of files that failed. */
    int snapshotEdition (const Edition& edition, int percent, const juce::File& folder)
    {
        // Each processor starts in the base edition, whatever the last one left in the mode file.
        getModeSettingFile().deleteFile();
        QuiboltAudioProcessor processor;
        if (edition.mewlark)
            processor.switchMewlarkMode (true);
        if (edition.torvex)
            processor.enterTorvexMode();
        processor.getParameterState().state.setProperty (StateKeys::uiScalePercent, percent, nullptr);

        auto editor = std::make_unique<QuiboltAudioProcessorEditor> (processor);
        const auto size = getEditorSize (percent);
        if (editor->getWidth() != size.x || editor->getHeight() != size.y)
        {
            std::cerr << edition.name << " at " << percent << " %: the editor is " << editor->getWidth() << " x "
                      << editor->getHeight() << "\n";
            return 1;
        }

        const auto suffix = "-" + juce::String (percent) + ".png";
        int failures = 0;
        for (int page : getNavigationPages ({ edition.mewlark, edition.torvex }))
            if (! snapshotPage (*editor, page, juce::String (edition.name) + "-" + getPageTitle (page).toLowerCase() + suffix, folder))
                ++failures;

        // Mewlark's DELAY page in its left/right layout: an editor opened on a stereo delay.
        if (edition.mewlark && ! edition.torvex)
        {
            editor.reset();
            setParameterById (processor, ParamIDs::delayStereoMode, 1.0f);
            editor = std::make_unique<QuiboltAudioProcessorEditor> (processor);
            if (! snapshotPage (*editor, EditorPage::delay, juce::String (edition.name) + "-delay-stereo" + suffix, folder))
                ++failures;
        }
        return failures;
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: quibolt_editor_snapshots FOLDER\n";
        return 2;
    }

    // A temporary HOME before anything asks for the documents or settings folders.
    const TemporaryHome home ("quibolt-snapshots-home");
    if (! home.isValid())
        return 2;

    int failures = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            std::cerr << "no display: run on a desktop or under Xvfb\n";
            failures = 1;
        }
        else if (! folder.createDirectory())
        {
            std::cerr << "cannot create " << folder.getFullPathName() << "\n";
            failures = 1;
        }
        else
        {
            const Edition editions[] { { "quibolt", false, false }, { "mewlark", true, false }, { "torvex", true, true } };
            for (const auto& edition : editions)
                for (int percent : { 100, 150, 200 })
                    failures += snapshotEdition (edition, percent, folder);
        }
    }

    return failures == 0 ? 0 : 1;
}
