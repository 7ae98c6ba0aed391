#pragma once

// Support for the tests of the display menu, the save dialog and the drag: scratch folders
// below the temporary home, a menu flattened into rows, and the dialogs and message boxes
// on screen.

#include <juce_gui_basics/juce_gui_basics.h>

#include "PresetMenuModel.h"
#include "QuibHoverMenuItem.h"
#include "ScoreTokens.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include "tools/soundcheck/TemporaryHome.h"

namespace MenuTest
{
    /** A folder of its own below the test process's home (or below `parent`), removed with
        everything in it at the end. */
    struct ScratchFolder
    {
        explicit ScratchFolder (const juce::String& name,
                                const juce::File& parent = TemporaryHome::folder())
            : folder (parent.getChildFile (name + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
        {
            folder.createDirectory();
        }

        ~ScratchFolder() { folder.deleteRecursively(); }

        /** A file at a path below the folder ("a/b/c.mlark"), with its folders, holding `text`. */
        juce::File write (const juce::String& relativePath, const juce::String& text = "x") const
        {
            auto file = folder.getChildFile (relativePath);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
            return file;
        }

        juce::File folder;
    };

    struct Value
    {
        const char* id;
        float value;
    };

    /** A preset file of the edition that names these parameters (the others take their
        defaults when it loads); a Torvex preset carries the score and the player's token.
        `product` replaces the edition's own product name (for a file of the wrong product). */
    inline juce::File writePreset (const juce::File& file, int edition, std::initializer_list<Value> values,
                                   int score = 0, const juce::String& player = {}, const char* product = nullptr)
    {
        juce::XmlElement root ("PARAMETERS");
        root.setAttribute ("mewlarkMode", edition != PresetEdition::quibolt ? "1" : "0");
        root.setAttribute ("torvexMode", edition == PresetEdition::torvex ? "1" : "0");
        root.setAttribute ("product", product != nullptr ? juce::String (product) : PresetEdition::getName (edition));
        if (edition == PresetEdition::torvex)
        {
            root.setAttribute ("torvexScoreToken", makeScoreToken (score));
            root.setAttribute ("torvexPlayerToken", makePlayerToken (player));
            root.setAttribute ("torvexHighScoreEventCount", score / 1000);
        }
        for (const auto& v : values)
        {
            auto* param = root.createNewChildElement ("PARAM");
            param->setAttribute ("id", v.id);
            param->setAttribute ("value", (double) v.value);
        }
        file.getParentDirectory().createDirectory();
        file.replaceWithText (root.toString());
        return file;
    }

    /** One row of a menu: the titles of the sub-menus above it joined by " > ", then its own. */
    struct Row
    {
        juce::String path;
        juce::String text;
        int id = 0;
        bool enabled = true, ticked = false, separator = false, subMenu = false, custom = false;
        juce::String tooltip;
    };

    /** Every item of the menu and its sub-menus, depth first, in menu order. A custom item's
        text and tick are its own; a separator's text is "-". */
    inline void flatten (const juce::PopupMenu& menu, const juce::String& path, std::vector<Row>& rows)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            Row row;
            row.path = path;
            row.text = item.isSeparator ? juce::String ("-") : item.text;
            row.id = item.itemID;
            row.enabled = item.isEnabled;
            row.ticked = item.isTicked;
            row.separator = item.isSeparator;
            row.subMenu = item.subMenu != nullptr;
            if (auto* hover = dynamic_cast<QuibHoverMenuItem*> (item.customComponent.get()))
            {
                row.custom = true;
                row.text = hover->getText();
                row.ticked = hover->isTicked();
                row.tooltip = hover->getTooltip();
            }
            rows.push_back (row);
            if (item.subMenu != nullptr)
                flatten (*item.subMenu, path.isEmpty() ? item.text : path + " > " + item.text, rows);
        }
    }

    inline std::vector<Row> flatten (const juce::PopupMenu& menu)
    {
        std::vector<Row> rows;
        flatten (menu, {}, rows);
        return rows;
    }

    /** The message boxes and dialogs on screen. */
    inline std::vector<juce::AlertWindow*> alertWindows()
    {
        std::vector<juce::AlertWindow*> found;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* w = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                found.push_back (w);
        return found;
    }

    /** The message shown by an alert window (its text, not the title): the window describes
        itself as the title, ". " and the message. */
    inline juce::String messageOf (const juce::AlertWindow& w)
    {
        return w.getDescription().fromFirstOccurrenceOf (w.getName() + ". ", false, false);
    }

    /** Lets every message already posted be delivered. */
    inline void drain (int rounds = 20)
    {
        for (int i = 0; i < rounds; ++i)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
            juce::Thread::sleep (1);
        }
    }

    /** Closes every alert window on screen, as OK, and waits until they have gone, letting
        the messages through with `drainOnce` (an open editor's test passes its fixture's, which
        holds the editor's timer). */
    inline void closeAlertWindows (const std::function<void()>& drainOnce = [] { drain (1); })
    {
        for (auto* w : alertWindows())
            w->exitModalState (0);
        const auto deadline = juce::Time::getMillisecondCounter() + 2000;
        while (! alertWindows().empty() && juce::Time::getMillisecondCounter() < deadline)
            drainOnce();
    }
}
