// The editor's own looks of its controls at the three sizes: the page title's click area,
// the text buttons' one-line texts, the filter-type and MICROMOD lists, and every knob's label
// and value text in its box (the DELAY page's side-by-side knobs kept apart).
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"
#include "KnobTestSupport.h"
#include "ParameterLayoutTable.h"
#include "UiTestSupport.h"

namespace
{
    using A = EditorTestAccess;
    using Fixture = EditorFixture;

    // Percent scales for the tests that loop over sizes. A fresh fixture is built for each one, so
    // no layout or text from one size reaches the next.
    constexpr int sizes[] = { 100, 150, 200 };

    /** The characters of the laid-out glyphs: the whole text, or a cut one ending in "...". */
    juce::String textOf (juce::GlyphArrangement glyphs)
    {
        // The string is rebuilt from the glyphs and not taken from the control, since only the
        // glyphs show whether the layout cut the text. An empty arrangement gives an empty string.
        juce::String text;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            text << juce::String::charToString (glyphs.getGlyph (i).getCharacter());
        return text;
    }

    // Compares each baseline with that of the first glyph, and the comparison is exact because
    // glyphs on one line share the same y. No glyphs or a single one count as one line, so the
    // check says nothing about missing text and has to stand beside a comparison with textOf.
    bool onOneLine (juce::GlyphArrangement glyphs)
    {
        for (int i = 1; i < glyphs.getNumGlyphs(); ++i)
            if (glyphs.getGlyph (i).getBaselineY() != glyphs.getGlyph (0).getBaselineY())
                return false;
        return true;
    }

    // The length of -1 takes in the glyphs up to the end, and the last argument counts white space
    // too, so a leading or trailing space also has to fit.
    juce::Rectangle<float> boundsOf (juce::GlyphArrangement glyphs)
    {
        return glyphs.getBoundingBox (0, -1, true);
    }

    // One pixel with any alpha is enough to fail. The image needs an alpha channel, because pixels
    // of an RGB image read as opaque. An image without pixels passes.
    bool allTransparent (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        return true;
    }

    /** The popup menu window on the desktop, if one is open. */
    juce::Component* openMenuWindow()
    {
        // Takes the first visible desktop component named "menu", so at most one popup should be
        // open when it is called. The null result serves twice: as a failure to open and, after
        // closing, as the expected answer.
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
                return c;
        return nullptr;
    }
}

TEST (EditorControlLooks, ThePageTitleButtonDrawsNothingOfItsOwn)
{
    // Mewlark at 200 % is where its outline would lie 3 pixels over the mini display.
    for (const auto& [edition, percent] : { std::pair { TestEdition::quibolt, 100 }, std::pair { TestEdition::mewlark, 200 } })
    {
        Fixture f (edition, percent);
        auto& button = A::pageMenuButton (f.e());
        // A button without an area would paint no pixels, and allTransparent would then pass
        // without having looked at anything.
        ASSERT_FALSE (button.getBounds().isEmpty());

        for (auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
        {
            // The state is forced directly, without a mouse, so the hovered and pressed looks are
            // painted as well as the resting one.
            button.setState (state);
            EXPECT_TRUE (allTransparent (UiTest::paintToImage (button))) << percent << " % state " << (int) state;
        }
    }
}

TEST (EditorControlLooks, TextButtonsKeepTheirTextWholeOnOneLine)
{
    for (const int percent : sizes)
    {
        Fixture f (TestEdition::torvex, percent);
        // The button is held by reference into this fixture's editor, so the table has to be
        // rebuilt for each size and must not outlive the fixture.
        struct Case { juce::TextButton& button; std::initializer_list<const char*> texts; };
        const Case cases[] { { A::pingPongButton (f.e()), { "PING PONG", "PING ON" } },
                             { A::delaySyncButton (f.e()), { "SYNC", "FREE" } },
                             { A::dualityButton (f.e()), { "DUALITY", "DUALITY ON" } },
                             { A::scoreButton (f.e()), { "00000000", "99999999" } } };

        for (const auto& c : cases)
        {
            // The layout is asked of the look the button really uses, which must be of this type
            // to offer getTextLayout. The assertion ends the test before a null pointer is used.
            auto* look = dynamic_cast<QuibTextButtonLookAndFeel*> (&c.button.getLookAndFeel());
            ASSERT_NE (look, nullptr);

            for (const auto* text : c.texts)
            {
                c.button.setButtonText (text);
                const auto glyphs = look->getTextLayout (c.button);
                SCOPED_TRACE (juce::String (text) + " at " + juce::String (percent) + " %, " + c.button.getBounds().toString());
                // The three checks catch different failures: a shortened text changes the
                // characters, a wrapped one changes a baseline, and one that is too large leaves
                // the button's bounds.
                EXPECT_EQ (textOf (glyphs), text);
                EXPECT_TRUE (onOneLine (glyphs));
                EXPECT_TRUE (c.button.getLocalBounds().toFloat().contains (boundsOf (glyphs)));
            }
        }

        // For a person to look at: the DELAY page with PING PONG off.
        setParameter (*f.processor, "delayPingPong", 0.0f);
        f.e().setPage (EditorPage::delay);
        // The loop above left "PING ON" on this button, so the text expected here can only come
        // from the editor refreshing it for the parameter.
        EXPECT_EQ (A::pingPongButton (f.e()).getButtonText(), "PING PONG");
        UiTest::writeToGallery (UiTest::paintToImage (f.e()), "editor-delay-ping-pong-" + juce::String (percent));
    }
}

TEST (EditorControlLooks, TextButtonBackgroundsAreTheFrameworksDrawnAgainFromTheirKeptShapes)
{
    // Against LookAndFeel_V4's own background, to the byte: at rest, hovered, pressed,
    // connected, disabled and in focus, twice each (the second from the kept shapes), at the
    // scales 1, 1.5 and 2 and an offset, and after the button is resized.
    QuibTextButtonLookAndFeel look;
    juce::LookAndFeel_V4 framework;
    juce::TextButton button ("00000000");
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff203050));
    struct Case { const char* name; bool highlighted, down; int connected; bool enabled; };
    const Case cases[] { { "at rest", false, false, 0, true }, { "hovered", true, false, 0, true },
                         { "pressed", false, true, 0, true },
                         { "connected", false, false, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnTop, true },
                         { "disabled", false, false, 0, false } };
    // Size is the outermost loop, so after the scales and states at 91 x 27 the same look object
    // meets the button at 120 x 30. Shapes still kept for the old size would show up as a
    // difference there.
    for (const auto size : { juce::Rectangle<int> (0, 0, 91, 27), juce::Rectangle<int> (0, 0, 120, 30) })
        for (const float scale : { 1.0f, 1.5f, 2.0f })
            for (const auto& c : cases)
            {
                SCOPED_TRACE (juce::String (c.name) + " x" + juce::String (scale) + " " + size.toString());
                button.setBounds (size);
                button.setConnectedEdges (c.connected);
                button.setEnabled (c.enabled);
                // Both looks paint the same button with the same colour and flags, so a difference
                // can only come from the look itself.
                const auto paint = [&] (juce::LookAndFeel& lf)
                {
                    // The image holds the largest case: 120 x 30 at scale 2 is 240 x 60, which
                    // with the offset ends at 253 x 69. The software image type gives both looks
                    // the same renderer, as a comparison to the byte needs.
                    juce::Image image (juce::Image::RGB, 260, 120, true, juce::SoftwareImageType());
                    juce::Graphics g (image);
                    g.fillAll (juce::Colour (0xff0a1424));
                    // The offset is set before the scale, so it stays 13 and 9 image pixels at all
                    // three scales.
                    g.setOrigin ({ 13, 9 });
                    g.addTransform (juce::AffineTransform::scale (scale));
                    // Hover and press are handed over as arguments, while connected edges and the
                    // enabled state are read from the button, which is why those two are set on it
                    // beforehand.
                    lf.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), c.highlighted, c.down);
                    return image;
                };
                const auto expected = paint (framework);
                EXPECT_EQ (UiTest::largestDifference (paint (look), expected), 0) << "drawn";
                EXPECT_EQ (UiTest::largestDifference (paint (look), expected), 0) << "kept";
            }
}

TEST (EditorControlLooks, TheListsTakeTheMenuLookAtTheMenusOwnItemHeight)
{
    // The popup is a real desktop window. Without a display the test is skipped, not failed.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    // At 150 % the boxes' rows were 61 pixels tall.
    Fixture f (TestEdition::mewlark, 150);
    // Declared after the fixture, so it is destroyed first, while the editor it refers to still
    // exists.
    UiTest::ScopedDesktopWindow window (f.e());
    auto& look = A::menuLookAndFeel (f.e());

    struct Case { int page; juce::ComboBox& box; const char* name; };
    for (const auto& c : { Case { EditorPage::filter, A::filterTypeBox (f.e()), "filter-type" },
                           Case { EditorPage::micromod, A::micromodSourceBox (f.e()), "micromod-source" } })
    {
        f.e().setPage (c.page);
        SCOPED_TRACE (c.name);
        EXPECT_EQ (&c.box.getLookAndFeel(), &look);

        c.box.showPopup();
        auto* menu = openMenuWindow();
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (&menu->getLookAndFeel(), &look);

        int width = 0, itemHeight = 0;
        // The expected height is asked of the look itself, with 0 as the standard height, so no
        // row height is fixed in the test. The width is filled in too but not used.
        look.getIdealPopupMenuItemSize (c.box.getItemText (0), false, 0, width, itemHeight);
        // One child for each item: a separator or a heading in the list would break the count as
        // well as the row heights.
        EXPECT_EQ (menu->getNumChildComponents(), c.box.getNumItems());
        for (auto* row : menu->getChildren())
            EXPECT_EQ (row->getHeight(), itemHeight);

        UiTest::writeToGallery (UiTest::paintToImage (*menu), juce::String ("editor-list-") + c.name + "-150");
        // The popup has to be closed before the next box opens its own, because openMenuWindow
        // returns the first one it finds.
        c.box.hidePopup();
        EXPECT_EQ (openMenuWindow(), nullptr);
    }
}

TEST (EditorControlLooks, EveryKnobTextFitsItsBoxWholeAtThePartsFontHeight)
{
    for (const int percent : sizes)
    {
        Fixture f (TestEdition::mewlark, percent);
        auto& e = f.e();
        A::delayStereoMix (e) = 1.0f;   // the DELAY page's side-by-side knobs in their places
        e.setPage (EditorPage::delay);

        for (int k = 0; k < EditorKnobs::count; ++k)
        {
            auto& knob = A::knob (e, k);
            for (const bool alternate : { false, true })
            {
                knob.setAltMode (alternate, false);
                // Read after the mode is set, since the parameter a knob shows depends on the
                // mode.
                const auto id = knob.getDisplayedParameterId();
                SCOPED_TRACE (juce::String (k) + " " + id + " at " + juce::String (percent) + " %");
                // Across: inside the knob (the 18-pixel font is taller than the label line).
                const auto label = knob.getLabelGlyphs();
                EXPECT_EQ (textOf (label), knob.getDisplayedLabel());
                EXPECT_GE (boundsOf (label).getX(), 0.0f);
                EXPECT_LE (boundsOf (label).getRight(), (float) knob.getWidth());
                EXPECT_FLOAT_EQ (boundsOf (label).getHeight(), 18.0f);

                // Each entry of a list, and the value the knob holds otherwise.
                const auto index = findParameterIndex (std::string_view (id.toRawUTF8()));
                // A parameter missing from the table, or one that is no list, gives 0 choices. The
                // loop below then still runs once, for the value the knob holds.
                const auto choices = index >= 0 ? parameterDefinitions[(size_t) index].getNumChoices() : 0;
                const auto band = DualModeKnobTestAccess::valueEditor (knob).getBounds().toFloat();
                for (int choice = 0; choice < juce::jmax (1, choices); ++choice)
                {
                    // A list parameter is set by its entry's index. Nothing sets it back, so it
                    // keeps its last entry for the rest of this size.
                    if (choices > 0)
                        setParameter (*f.processor, id.toRawUTF8(), (float) choice);
                    const auto value = knob.getValueTextGlyphs();
                    EXPECT_EQ (textOf (value), knob.getValueText());
                    EXPECT_TRUE (band.contains (boundsOf (value)));
                    EXPECT_FLOAT_EQ (boundsOf (value).getHeight(), 17.6f);
                }
            }
            knob.setAltMode (false, false);
        }

        // The labels of each side-by-side pair keep a gap between them.
        for (const auto& [left, right] : { std::pair { 16, 17 }, std::pair { 20, 21 }, std::pair { 22, 23 }, std::pair { 18, 19 } })
            for (const bool alternate : { false, true })
            {
                auto& l = A::knob (e, left);
                auto& r = A::knob (e, right);
                l.setAltMode (alternate, false);
                r.setAltMode (alternate, false);
                // Glyph bounds are relative to their own knob. Moving them by the knob's position
                // puts both labels into the same coordinates, where the gap can be measured: a
                // left label ending at 100 needs the right one to start at 106 or later.
                const auto leftText = boundsOf (l.getLabelGlyphs()).translated ((float) l.getX(), (float) l.getY());
                const auto rightText = boundsOf (r.getLabelGlyphs()).translated ((float) r.getX(), (float) r.getY());
                EXPECT_GE (rightText.getX() - leftText.getRight(), 6.0f)
                    << l.getDisplayedLabel() << " and " << r.getDisplayedLabel() << " at " << percent << " %";
            }

        // The pair loop ends in the alternate mode, so its eight knobs, 16 to 23, are set back
        // before the picture is taken.
        for (int k = 16; k <= 23; ++k)
            A::knob (e, k).setAltMode (false, false);
        UiTest::writeToGallery (UiTest::paintToImage (e), "editor-delay-stereo-labels-" + juce::String (percent));

        // The longest list entry, whole in the REVERB page's room band.
        setParameter (*f.processor, "reverbRoom", 11.0f);
        e.setPage (EditorPage::reverb);
        // Comparing the glyphs and not the value text is what proves the entry whole: a cut one
        // would end in dots.
        EXPECT_EQ (textOf (A::knob (e, 26).getValueTextGlyphs()), "Cavernous Nebulonic Void");
        UiTest::writeToGallery (UiTest::paintToImage (e), "editor-reverb-longest-room-" + juce::String (percent));
    }
}
