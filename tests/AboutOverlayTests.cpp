// The About panel: its rectangles at the three editor sizes, its texts, the score block, and
// how it opens and closes.
#include "OverlayTestSupport.h"

#include "QuibAboutOverlay.h"
#include "QuibPalette.h"

namespace
{
    using Rect = juce::Rectangle<int>;

    // Parts takes plain pointers to children of the overlay, looked up by type, so a Parts must
    // not outlive its overlay. The lookup happens once, in the constructor; later changes of mode
    // or size are seen through the same pointers.
    struct Parts
    {
        explicit Parts (QuibAboutOverlay& overlay)
            : close (OverlayTest::findChild<juce::TextButton> (overlay)),
              scores (OverlayTest::findChild<juce::Label> (overlay)),
              text (OverlayTest::findChild<juce::TextEditor> (overlay)),
              picture (OverlayTest::findChild<juce::ImageComponent> (overlay))
        {
        }

        // A constructor cannot end a test, so the tests assert this before they follow the
        // pointers. textViewport() dereferences text and relies on it too.
        bool found() const { return close != nullptr && scores != nullptr && text != nullptr && picture != nullptr; }

        // TextEditor has no public scroll position, so the tests read and set it through the
        // Viewport it holds inside.
        juce::Viewport* textViewport() const { return OverlayTest::findChild<juce::Viewport> (*text); }

        juce::TextButton* close;
        juce::Label* scores;
        juce::TextEditor* text;
        juce::ImageComponent* picture;
    };

    // Blank lines stay as empty entries, so an index into the result is the line's number counted
    // from 0.
    juce::StringArray lines (const juce::String& text)
    {
        return juce::StringArray::fromLines (text);
    }
}

//==============================================================================
struct AboutLayoutCase
{
    int width, height;
    bool torvex;
    // Expected bounds in the overlay's own coordinates. An empty {} for scores and picture is
    // compared like any other value: in the plain mode the hidden parts must have zero bounds.
    Rect panel, close, text, scores, picture;
};

class AboutLayout : public ::testing::TestWithParam<AboutLayoutCase> {};

TEST_P (AboutLayout, PlacesThePanelAndItsParts)
{
    const auto& c = GetParam();
    QuibAboutOverlay overlay;
    // The size comes before the mode, so in the game cases setTorvexMode() has to lay the parts
    // out again by itself; no resize follows it.
    overlay.setSize (c.width, c.height);
    overlay.setTorvexMode (c.torvex);
    Parts parts (overlay);
    ASSERT_TRUE (parts.found());

    EXPECT_EQ (parts.close->getBounds(), c.close);
    EXPECT_EQ (parts.text->getBounds(), c.text);
    EXPECT_EQ (parts.scores->getBounds(), c.scores);
    EXPECT_EQ (parts.picture->getBounds(), c.picture);
    // isVisible() reads the component's own flag, which is why it can be tested on an overlay that
    // has no parent and no window.
    EXPECT_EQ (parts.scores->isVisible(), c.torvex);
    EXPECT_EQ (parts.picture->isVisible(), c.torvex);
    EXPECT_EQ (parts.picture->getImage().getBounds(), Rect (0, 0, 512, 512));
    EXPECT_EQ (parts.close->getButtonText(), "CLOSE");

    // The design scale, never below 1. A width of 1410 gives 2, so the fonts are 34 and 26.4 high;
    // a width of 400 would give 0.57 and is held at 1, which keeps 17 and 13.2.
    const auto s = juce::jmax (1.0f, (float) c.width / 705.0f);
    EXPECT_NEAR (parts.scores->getFont().getHeight(), 17.0f * s, 0.01f);
    EXPECT_TRUE (parts.scores->getFont().isBold());
    EXPECT_NEAR (parts.text->getFont().getHeight(), 13.2f * s, 0.01f);

    // The painted panel: dimmed editor outside, the outline on its edges, the gradient inside.
    const auto image = UiTest::paintToImage (overlay);
    // The overlay is painted with no editor behind it, so the dimmed part is expected as
    // translucent black and not as a darkened colour.
    const auto dim = QuibPalette::black.withAlpha (0.58f);
    const auto p = c.panel;
    const int midX = p.getX() + p.getWidth() / 3;   // clear of the title's text and the button
    const int midY = p.getCentreY();
    const juce::Colour top { 0xff102335u }, bottom { 0xff07111bu };
    // The vertical gradient runs over the panel's height, not the overlay's. For the panel at y 7
    // with height 340, midY is 177 and the fraction (177 - 7) / 340 = 0.5, halfway between the two
    // colours.
    auto gradientAt = [&] (int y) { return top.interpolatedWith (bottom, (float) (y - p.getY()) / (float) p.getHeight()); };
    // The green channel tells the outline from its neighbours: the gradient's green goes from 0x23
    // (35) down to 0x11 (17) and the dimmed black has none, so a value above 100 can come from
    // neither.
    auto outline = [&] (int x, int y) { return image.getPixelAt (x, y).getGreen() > 100; };

    EXPECT_TRUE (OverlayTest::premultipliedNear (image, 2, 2, dim, 1));
    EXPECT_TRUE (OverlayTest::premultipliedNear (image, p.getX() - 2, midY, dim, 1));
    EXPECT_TRUE (OverlayTest::premultipliedNear (image, midX, p.getY() - 2, dim, 1));
    // getRight() and getBottom() are exclusive, x + width and y + height. With the panel at 12 and
    // 680 wide, the outline is expected in column 692 and the dimming from column 693, while on
    // the left the outline is in column 12 and the dimming is sampled in column 10.
    EXPECT_TRUE (OverlayTest::premultipliedNear (image, p.getRight() + 1, midY, dim, 1));
    EXPECT_TRUE (OverlayTest::premultipliedNear (image, midX, p.getBottom() + 1, dim, 1));
    EXPECT_TRUE (outline (p.getX(), midY));
    EXPECT_TRUE (outline (midX, p.getY()));
    EXPECT_TRUE (outline (p.getRight(), midY));
    EXPECT_TRUE (outline (midX, p.getBottom()));
    // The samples sit 3 pixels inside the left edge, where no child covers the gradient: the
    // content starts 18 pixels in at the design size (30 - 12).
    EXPECT_TRUE (UiTest::pixelNear (image, p.getX() + 3, p.getY() + 12, gradientAt (p.getY() + 12), 2));
    EXPECT_TRUE (UiTest::pixelNear (image, p.getX() + 3, midY, gradientAt (midY), 2));
    EXPECT_TRUE (UiTest::pixelNear (image, p.getX() + 3, p.getBottom() - 12, gradientAt (p.getBottom() - 12), 2));
}

// Each panel is centred with the odd pixel rounded down: (705 - 680) / 2 gives 12. In the game
// mode the scores stand above the text with 4 pixels between them: in the second row 55 + 76 + 4 =
// 135. The text ends at 135 + 160 = 295, 4 above the content's bottom at 299, and the picture
// spans the same inset, 59 to 295. Those 4 pixels do not scale. A changed layout constant moves
// several columns in every row.
const AboutLayoutCase aboutLayoutCases[] {
    // At 705 x 354 the panel is 680 x 340 at (12, 7) and the content 644 x 244 at (30, 55).
    { 705, 354, false, { 12, 7, 680, 340 }, { 604, 18, 72, 24 }, { 30, 55, 644, 244 }, {}, {} },
    { 705, 354, true, { 12, 7, 680, 340 }, { 604, 18, 72, 24 }, { 30, 135, 353, 160 }, { 30, 55, 353, 76 }, { 401, 59, 269, 236 } },
    // s = 1058 / 705 = 1.5007: 18 s = 27.01, 48 s = 72.03, 88 s = 132.06 round to 27, 72, 132.
    { 1058, 531, false, { 19, 10, 1020, 510 }, { 907, 27, 108, 36 }, { 46, 82, 966, 366 }, {}, {} },
    { 1058, 531, true, { 19, 10, 1020, 510 }, { 907, 27, 108, 36 }, { 46, 199, 530, 245 }, { 46, 82, 530, 113 }, { 601, 86, 407, 358 } },
    { 1410, 708, false, { 25, 14, 1360, 680 }, { 1209, 36, 144, 48 }, { 61, 110, 1288, 488 }, {}, {} },
    { 1410, 708, true, { 25, 14, 1360, 680 }, { 1209, 36, 144, 48 }, { 61, 265, 706, 329 }, { 61, 110, 706, 151 }, { 799, 114, 546, 480 } },
    // Below the design size s stays 1 and the panel keeps its margins: 380 x 186 at (10, 7),
    // content 344 x 90 at (28, 55); the gap is at least 8.
    { 400, 200, false, { 10, 7, 380, 186 }, { 302, 18, 72, 24 }, { 28, 55, 344, 90 }, {}, {} },
    { 400, 200, true, { 10, 7, 380, 186 }, { 302, 18, 72, 24 }, { 28, 87, 188, 54 }, { 28, 55, 188, 28 }, { 228, 59, 140, 82 } },
};

INSTANTIATE_TEST_SUITE_P (AboutOverlay, AboutLayout, ::testing::ValuesIn (aboutLayoutCases),
                          [] (const auto& info)
                          {
                              // GoogleTest wants unique names of letters, digits and underscores,
                              // for example 705Plain and 705Torvex. A new row with a width and
                              // mode already in the table would clash.
                              return std::to_string (info.param.width) + (info.param.torvex ? "Torvex" : "Plain");
                          });

//==============================================================================
TEST (AboutOverlay, TheTextKeepsItsLineStructureAndCreditsOnlyOurOwnMedia)
{
    QuibAboutOverlay overlay;
    Parts parts (overlay);
    ASSERT_TRUE (parts.found());

    const auto plain = lines (parts.text->getText());
    // The size has to be asserted first: StringArray returns an empty string for an index out of
    // range, so the blank-line checks below would pass on lines that do not exist.
    ASSERT_EQ (plain.size(), 15);
    EXPECT_EQ (plain[0], "Build 2026-10-09");
    for (int i : { 1, 9, 11, 13 })
        EXPECT_TRUE (plain[i].isEmpty()) << "line " << i;
    for (int i = 2; i <= 8; ++i)
        EXPECT_TRUE (plain[i].isNotEmpty()) << "credit line " << i;
    EXPECT_EQ (plain[2], "Orrimund Audio");
    EXPECT_TRUE (plain[3].contains ("Orrimund Audio"));
    EXPECT_EQ (plain[4], "Framework: JUCE");
    EXPECT_TRUE (plain[5].contains ("Hobnix") && plain[5].contains ("GPLv3 or later"));
    EXPECT_TRUE (plain[6].contains ("MewlarkMeow") && plain[6].contains ("GPLv3 or later"));
    EXPECT_TRUE (plain[7].contains ("MewlarkPurr") && plain[7].contains ("GPLv3 or later"));
    EXPECT_TRUE (plain[8].contains ("resources/CREDITS.md"));
    EXPECT_TRUE (plain[10].startsWith ("Quibolt remains compact; Mewlark expands through MAIN, GRANULAR"));
    EXPECT_TRUE (plain[12].startsWith ("Use the navigation controls to move between pages."));
    EXPECT_TRUE (plain[14].contains ("drawn by code") && plain[14].contains ("CatHead"));
    EXPECT_TRUE (parts.scores->getText().isEmpty());

    // The game mode only appends: the 15 plain lines keep their indices, then come a blank line
    // (15) and one paragraph (16).
    overlay.setTorvexMode (true);
    const auto game = lines (parts.text->getText());
    ASSERT_EQ (game.size(), 17);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ (game[i], plain[i]);
    EXPECT_TRUE (game[15].isEmpty());
    EXPECT_EQ (game[16], "Torvex Mode is Level 3: sparks, score events, colour/glitch treatment and Torvex-only presets "
                         "extend Mewlark while preserving the Level-2 return state.");

    overlay.setTorvexMode (false);
    // Comparing the joined string, not the lines, also catches a leftover line break at the end
    // after the way back from the game mode.
    EXPECT_EQ (parts.text->getText(), plain.joinIntoString ("\n"));
    EXPECT_TRUE (parts.scores->getText().isEmpty());
}

TEST (AboutOverlay, CreditsNameOnlyOurOwnGeneratorsAndTheDebianToolsOfTheCreditsFile)
{
    // The credits file is read from the source tree while the test runs, so the tree must still be
    // at the path given at build time. loadFileAsString() returns an empty string on failure,
    // which the assertion below turns into a clear message.
    const auto creditsFile = juce::File (QUIBOLT_SOURCE_DIR).getChildFile ("resources/CREDITS.md");
    const auto creditsText = creditsFile.loadFileAsString();
    ASSERT_TRUE (creditsText.isNotEmpty()) << creditsFile.getFullPathName();

    // The programs from Debian packages that made media, as the credits file's "Tools:" lists
    // them ("Debian's python3 (3.11) with python3-numpy, ...; espeak-ng 1.51 (...); SoX ...").
    const auto toolsLine = creditsText.fromFirstOccurrenceOf ("\nTools:", false, false).upToFirstOccurrenceOf ("\n\n", false, false);
    // Only tools that the credits file itself lists may vouch for a credit. Removing one from its
    // "Tools:" paragraph makes a panel credit that relies on it fail.
    juce::StringArray tools;
    for (const auto* tool : { "python3", "espeak-ng", "SoX" })
        if (toolsLine.contains (tool))
            tools.add (tool);
    ASSERT_FALSE (tools.isEmpty());

    QuibAboutOverlay overlay;
    Parts parts (overlay);
    ASSERT_TRUE (parts.found());
    const auto text = lines (parts.text->getText());
    ASSERT_EQ (text.size(), 15);

    // The credits block (lines 2 to 8) and the pictures' line (14), each line's parts.
    juce::StringArray credits;
    // One line may hold several credits separated by semicolons. addTokens() appends, so all the
    // lines gather in one list, and trim() then removes the space left after each semicolon.
    for (int i : { 2, 3, 4, 5, 6, 7, 8, 14 })
        credits.addTokens (text[i], ";", {});
    credits.trim();

    for (const auto& credit : credits)
    {
        SCOPED_TRACE (credit.toStdString());

        // The maker, the framework and the pointer to the credits file are fixed lines.
        if (credit == "Orrimund Audio" || credit == "Concept and design: Orrimund Audio" || credit == "Framework: JUCE")
            continue;
        if (credit.contains ("resources/CREDITS.md"))
            continue;

        // A media credit: what it is, the embedded file in brackets when it names one, where it
        // came from and the project's own licence. The file is one the credits file describes.
        const auto asset = credit.fromFirstOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (")", false, false);
        // Without a bracket fromFirstOccurrenceOf() gives an empty string, so a credit that names
        // no file skips this check. The slash and the dot make the whole file stem match: CatHead
        // is looked up as "/CatHead.", which a longer name such as CatHeadBig would not satisfy.
        if (asset.isNotEmpty())
        {
            EXPECT_TRUE (creditsText.contains ("/" + asset + ".")) << asset << " is not in the credits file";
        }

        // The origin is what stands between the first ": " and the licence. A credit reading "Purr
        // (X): made by SoX, GPLv3 or later" would give "made by SoX". Without a colon the credit
        // is taken from its start.
        const auto origin = (credit.contains (": ") ? credit.fromFirstOccurrenceOf (": ", false, false) : credit)
                                .upToFirstOccurrenceOf (", GPLv3 or later", false, false);
        bool ours = origin.contains ("the project's own") || origin.contains ("our own");
        // The word "by" is part of the match, so a tool counts only when it is named as the maker.
        for (const auto& tool : tools)
            ours = ours || origin.contains ("by " + tool);
        EXPECT_TRUE (ours) << "origin: " << origin;

        // No other author, archive, address or licence.
        const auto rest = credit.replace ("GPLv3 or later", "");
        EXPECT_FALSE (rest.containsAnyOf ("0123456789@#")) << rest;
        // Case matters here: a search that ignored it would also hit ordinary words such as
        // "accent".
        EXPECT_FALSE (rest.contains ("CC")) << rest;
        for (const auto* foreign : { "http", "www.", "licen", "Creative Commons", "Attribution", "public domain", "GPL",
                                     "freesound", "courtesy", "recorded by" })
            EXPECT_FALSE (rest.containsIgnoreCase (foreign)) << foreign;
    }
}

TEST (AboutOverlay, TheTitleFollowsTheMode)
{
    QuibAboutOverlay overlay;
    EXPECT_EQ (overlay.getTitle(), "Quibolt v0.1 CPU Phase 1C.2");
    overlay.setTorvexMode (true);
    EXPECT_EQ (overlay.getTitle(), "About Torvex Mode");
    overlay.setTorvexMode (false);
    EXPECT_EQ (overlay.getTitle(), "Quibolt v0.1 CPU Phase 1C.2");
}

TEST (AboutOverlay, TheScoreBlockShowsThreePlacesWithPlaceholders)
{
    struct Case { const char* name; juce::StringArray given; juce::String expected; };
    // Missing places are filled with placeholders, a fourth line is dropped, and trailing spaces
    // and line breaks are cut off, so the block is the heading and three lines in each case.
    const Case cases[] {
        { "none", {}, "TORVEX HIGH SCORES\n1. ---  00000000\n2. ---  00000000\n3. ---  00000000" },
        { "one", { "1. MIA  00004200" }, "TORVEX HIGH SCORES\n1. MIA  00004200\n2. ---  00000000\n3. ---  00000000" },
        { "four", { "1. A  00000009", "2. B  00000008", "3. C  00000007", "4. D  00000006" },
          "TORVEX HIGH SCORES\n1. A  00000009\n2. B  00000008\n3. C  00000007" },
        { "trailing blanks", { "1. A  00000009", "2. B  00000008", "3. C  00000007  \n " },
          "TORVEX HIGH SCORES\n1. A  00000009\n2. B  00000008\n3. C  00000007" },
    };

    for (const auto& c : cases)
    {
        QuibAboutOverlay overlay;
        Parts parts (overlay);
        ASSERT_TRUE (parts.found());
        // The lines are handed over while the block is off, so the overlay has to keep them and
        // show them once the mode changes.
        overlay.setHighScoreLines (c.given);
        EXPECT_TRUE (parts.scores->getText().isEmpty()) << c.name << ": no block outside the game mode";
        overlay.setTorvexMode (true);
        EXPECT_EQ (parts.scores->getText(), c.expected) << c.name;
    }

    // The editor's three display lines, as the high-score list gives them.
    QuibAboutOverlay overlay;
    Parts parts (overlay);
    // The opposite order to the cases above: with the mode already on, new lines must reach the
    // visible block at once.
    overlay.setTorvexMode (true);
    overlay.setHighScoreLines (HighScores::DisplayLines { "1. ZED  00000120", "2. ---  00000000", "3. ---  00000000" });
    EXPECT_EQ (parts.scores->getText(), "TORVEX HIGH SCORES\n1. ZED  00000120\n2. ---  00000000\n3. ---  00000000");
}

//==============================================================================
TEST (AboutOverlay, EscapeClosesItAndOtherKeysPassOn)
{
    QuibAboutOverlay overlay;
    overlay.setSize (705, 354);

    for (const auto& key : { juce::KeyPress ('a'), juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey),
                             juce::KeyPress (juce::KeyPress::F1Key), juce::KeyPress ('w', juce::ModifierKeys::commandModifier, 0) })
    {
        // Shown again for each key, so that one key closing the panel does not decide the result
        // of the next. A false return lets the key travel on to the parent components.
        overlay.setVisible (true);
        EXPECT_FALSE (overlay.keyPressed (key)) << key.getTextDescription();
        EXPECT_TRUE (overlay.isVisible());
    }

    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.isVisible());

    // The text view answers Escape itself once it has the focus.
    overlay.setVisible (true);
    Parts parts (overlay);
    ASSERT_TRUE (parts.found());
    // Calling an empty std::function throws, so the callback is checked first. It is called
    // directly because the text view cannot hold the focus without a window.
    ASSERT_TRUE (parts.text->onEscapeKey != nullptr);
    parts.text->onEscapeKey();
    EXPECT_FALSE (overlay.isVisible());
}

TEST (AboutOverlay, CloseHidesIt)
{
    QuibAboutOverlay overlay;
    overlay.setSize (705, 354);
    overlay.setVisible (true);
    Parts parts (overlay);
    ASSERT_TRUE (parts.found());

    // The mouse handlers are protected in juce::Button but public in juce::Component, so the calls
    // go through a base reference.
    juce::Component& button = *parts.close;
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    button.mouseDown (UiTest::mouseEvent (button, centre, UiTest::leftButton));
    // The press alone must leave the panel open; the button acts on the release inside its bounds.
    EXPECT_TRUE (overlay.isVisible());
    button.mouseUp (UiTest::mouseEvent (button, centre, UiTest::leftButton));
    EXPECT_FALSE (overlay.isVisible());
}

namespace
{
    /** An editor stand-in on the desktop with the overlay as a child under a later sibling. */
    struct AboutWindow
    {
        // The overlay is added hidden and the knob after it, so the knob starts in front. Showing
        // the overlay therefore has to reorder the children, and the knob's area, 10 to 50 both
        // ways, covers the point (30, 30) that the first window test probes.
        AboutWindow()
        {
            editor.setSize (705, 354);
            editor.setWantsKeyboardFocus (true);
            editor.addChildComponent (overlay);
            editor.addAndMakeVisible (knob);
            overlay.setBounds (editor.getLocalBounds());
            knob.setBounds (10, 10, 40, 40);
        }

        /** Waits for the window to be mapped and focusable. */
        bool focusable()
        {
            // The focus is asked for again on each pass, since a request made before the window
            // system has mapped the window can be lost.
            return UiTest::pumpUntil ([this]
            {
                auto* peer = editor.getPeer();
                if (peer == nullptr)
                    return false;
                peer->grabFocus();
                return peer->isFocused();
            });
        }

        /** Shown in the game mode, whose narrow text view scrolls. */
        bool showInTheGame()
        {
            if (! focusable())
                return false;
            overlay.setTorvexMode (true);
            overlay.showOverlay();
            return true;
        }

        juce::Component editor;
        QuibAboutOverlay overlay;
        juce::TextButton knob;
        // Declared last, so it is destroyed first: the window goes while the editor and its
        // children still exist.
        UiTest::ScopedDesktopWindow window { editor };
    };
}

TEST (AboutOverlayWindow, ShowOverlayPutsItOnTopWithTheFocusAtTheFirstLine)
{
    AboutWindow w;
    Parts parts (w.overlay);
    ASSERT_TRUE (parts.found());
    ASSERT_TRUE (w.showInTheGame());
    EXPECT_TRUE (w.overlay.isVisible());
    // The last child index is the front of the z-order.
    EXPECT_EQ (w.editor.getIndexOfChildComponent (&w.overlay), w.editor.getNumChildComponents() - 1);
    EXPECT_TRUE (w.overlay.hasKeyboardFocus (false));
    EXPECT_EQ (w.editor.getComponentAt (30, 30), &w.overlay) << "it takes the clicks over the editor";

    // Scrolled down, by the caret or by the wheel, then closed and opened again.
    auto* viewport = parts.textViewport();
    ASSERT_NE (viewport, nullptr);
    // The two ways of scrolling leave different states. In the second round the caret already
    // stands at 0 while the view is scrolled down, so putting the caret back is not enough; the
    // view position has to be reset as well.
    for (int byWheel = 0; byWheel < 2; ++byWheel)
    {
        if (byWheel == 0)
            parts.text->setCaretPosition (parts.text->getTotalNumChars());
        else
            viewport->setViewPosition (0, 120);
        ASSERT_GT (viewport->getViewPositionY(), 0);
        w.overlay.setVisible (false);
        // Takes back the front place, so the next showOverlay() has to win it again and cannot
        // pass on what the first call left.
        w.knob.toFront (true);

        w.overlay.showOverlay();
        EXPECT_EQ (w.editor.getIndexOfChildComponent (&w.overlay), w.editor.getNumChildComponents() - 1);
        EXPECT_TRUE (w.overlay.hasKeyboardFocus (false));
        EXPECT_EQ (parts.text->getCaretPosition(), 0);
        EXPECT_EQ (viewport->getViewPositionY(), 0) << (byWheel ? "after the wheel" : "after the caret");
    }
}

TEST (AboutOverlayWindow, NewScoresLeaveTheTextWhereTheReaderScrolledIt)
{
    AboutWindow w;
    Parts parts (w.overlay);
    ASSERT_TRUE (parts.found());
    ASSERT_TRUE (w.showInTheGame());
    auto* viewport = parts.textViewport();
    ASSERT_NE (viewport, nullptr);
    viewport->setViewPosition (0, 120);
    // The viewport limits the position to what the text's height allows, so the value reached is
    // kept for comparison instead of 120.
    const int scrolled = viewport->getViewPositionY();
    ASSERT_GT (scrolled, 0);

    // In the game every point hands the panel new lines.
    for (int score = 1; score <= 3; ++score)
    {
        // Padded to eight digits like the real lines: score 1 gives "1. ANN  00000001".
        const auto line = "1. ANN  " + juce::String (score).paddedLeft ('0', 8);
        w.overlay.setHighScoreLines (HighScores::DisplayLines { line, "2. ---  00000000", "3. ---  00000000" });
        EXPECT_TRUE (lines (parts.scores->getText()).contains (line)) << parts.scores->getText();
        EXPECT_EQ (viewport->getViewPositionY(), scrolled) << "score " << score;
    }

    // A text that changes shows from its first line.
    w.overlay.setTorvexMode (false);
    EXPECT_EQ (viewport->getViewPositionY(), 0);
    EXPECT_EQ (parts.text->getCaretPosition(), 0);
}

TEST (AboutOverlayWindow, EscapeAfterAClickIntoTheTextCloses)
{
    AboutWindow w;
    ASSERT_TRUE (w.focusable());
    w.overlay.showOverlay();
    Parts parts (w.overlay);
    ASSERT_TRUE (parts.found());

    // The focus is now in the text view, not in the overlay. Sending Escape through the peer takes
    // the route of a real key press, which reaches the focused component first.
    parts.text->grabKeyboardFocus();
    ASSERT_TRUE (parts.text->hasKeyboardFocus (false));
    auto* peer = w.editor.getPeer();
    ASSERT_NE (peer, nullptr);
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (w.overlay.isVisible());
}

TEST (AboutOverlayGallery, BothModesAtEverySize)
{
    for (const auto& size : OverlayTest::editorSizes)
    {
        for (bool torvex : { false, true })
        {
            QuibAboutOverlay overlay;
            overlay.setSize (size.width, size.height);
            // Two lines are given on purpose of the layout: the game pictures also show the
            // placeholder in third place.
            overlay.setHighScoreLines (juce::StringArray { "1. MIA  00004200", "2. OTTO  00001250" });
            overlay.setTorvexMode (torvex);
            overlay.setVisible (true);

            const auto backdrop = torvex ? OverlayTest::background (BinaryData::TorvexMaxBackground_png,
                                                                    BinaryData::TorvexMaxBackground_pngSize, size.width, size.height)
                                         : OverlayTest::background (BinaryData::QuibBackground_png,
                                                                    BinaryData::QuibBackground_pngSize, size.width, size.height);
            // The test checks only that each picture could be written; its look is for a person to
            // judge. Mode and size percentage are both in the name, so no picture overwrites
            // another.
            EXPECT_TRUE (UiTest::writeToGallery (OverlayTest::onBackdrop (backdrop, overlay),
                                                 juce::String ("about-") + (torvex ? "torvex-" : "plain-") + juce::String (size.percent)));
        }
    }
}

TEST (AboutOverlayWindow, KeepsTheFocusWhenTheWindowHandsItBack)
{
    // A window getting the focus back from a menu gives it to what had it before the menu
    // opened, after the panel (opened from the menu) took it.
    AboutWindow w;
    ASSERT_TRUE (w.focusable());
    w.knob.setWantsKeyboardFocus (true);
    w.knob.grabKeyboardFocus();
    ASSERT_TRUE (w.knob.hasKeyboardFocus (false));

    auto* peer = w.editor.getPeer();
    ASSERT_NE (peer, nullptr);
    // On the loss the peer remembers the knob as the last focused component, and on the gain it
    // hands the focus back to it. showOverlay() has to come between the two calls to reproduce the
    // conflict.
    peer->handleFocusLoss();
    w.overlay.showOverlay();
    peer->handleFocusGain();

    // The message loop runs while waiting, so the overlay may take the focus back in a later
    // message. Passing true also accepts the focus in one of its children.
    EXPECT_TRUE (UiTest::pumpUntil ([&w] { return w.overlay.hasKeyboardFocus (true); }));
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (w.overlay.isVisible());

    // Hidden, it lets the focus go where it is sent.
    w.knob.grabKeyboardFocus();
    // The condition is never true, so this simply runs the message loop for the given time; a
    // delayed attempt by the hidden overlay to take the focus would show in the check below.
    UiTest::pumpUntil ([] { return false; }, 50);
    EXPECT_TRUE (w.knob.hasKeyboardFocus (false));
}
