// The icon button and the drag button: presses, the drag rule, hover, recolouring, painting.
#include "ControlsTestSupport.h"
#include "EditorFrame.h"
#include "KeptPictureTestSupport.h"

#include "QuibDragButton.h"
#include "QuibIconButton.h"

namespace
{
    using UiTest::leftButton;
    using UiTest::middleButton;
    using UiTest::rightButton;
    using QuibPalette::accentColour;

    // Both flags are set at once. The tests below use it to show that an icon button takes this
    // press as a right one, while a drag button still counts it as a left drag.
    const juce::ModifierKeys leftAndRight { juce::ModifierKeys::leftButtonModifier
                                            | juce::ModifierKeys::rightButtonModifier };

    /** Pixels whose colour is near `colour` at high coverage. */
    int countNear (const juce::Image& image, juce::Colour colour)
    {
        // Callers use the count only as "clearly present" (above 10) or "absent" (exactly 0), so
        // antialiased edges need no exact number.
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Alpha is tested first and then forced to 255, so that only the colour itself is
                // compared. An edge pixel with an alpha of 200 or less is left out however well
                // its colour matches.
                if (c.getAlpha() > 200 && UiTest::near (c.withAlpha ((juce::uint8) 255), colour, 40))
                    ++count;
            }
        return count;
    }

    // Each test gets a fresh button and counters. The callbacks do nothing but count, so a test
    // reads `prepares` and `begins` to see what a gesture set off.
    struct DragButtonFixture : testing::Test
    {
        DragButtonFixture()
        {
            button.setSize (38, 38);
            button.onPrepareDrag = [this] { ++prepares; };
            button.onBeginDrag = [this] { ++begins; };
        }

        // The handler is called directly, so a press brings no mouseEnter with it. A test that
        // needs hovering has to send that itself.
        void press (juce::Point<float> p, juce::ModifierKeys mods = leftButton)
        {
            button.mouseDown (UiTest::mouseEvent (button, p, mods));
        }
        void drag (juce::Point<float> p, juce::ModifierKeys mods = leftButton)
        {
            // The only point handed over is `p`, the place dragged to. The press point is not in
            // the event, so the button has to measure from what it remembered in mouseDown.
            button.mouseDrag (UiTest::mouseEvent (button, p, mods, 1, p, true));
        }
        // The release carries no button flags, so whatever the button resets on mouseUp cannot
        // depend on the left flag still being set.
        void release (juce::Point<float> p) { button.mouseUp (UiTest::mouseEvent (button, p, {})); }

        QuibDragButton button { ControlsTest::accentIcon ("ExportDrag_svg") };
        int prepares = 0, begins = 0;
    };
}

TEST (IconButton, ActsOnThePressByButton)
{
    // The last two numbers are the expected calls of onClick and onRightClick after the whole
    // sequence of press, drag, release and double-click.
    struct Case { const char* name; juce::ModifierKeys mods; bool withRightHandler; int clicks, rightClicks; };
    // The last two rows leave onRightClick empty: a right press then does nothing and must not
    // fall back to onClick, even with the left button held.
    const Case cases[] = {
        { "left", leftButton, true, 1, 0 },
        { "right", rightButton, true, 0, 1 },
        { "middle", middleButton, true, 0, 0 },
        { "right with left held", leftAndRight, true, 0, 1 },
        { "right without a handler", rightButton, false, 0, 0 },
        { "right with left held, no handler", leftAndRight, false, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new button for each case keeps a handler set in one row from reaching the next.
        QuibIconButton button (ControlsTest::accentIcon ("NoDrop_svg"));
        button.setSize (38, 38);
        int clicks = 0, rightClicks = 0;
        button.onClick = [&] { ++clicks; };
        if (c.withRightHandler)
            button.onRightClick = [&] { ++rightClicks; };

        // The same event goes to all four handlers, so a handler other than mouseDown that also
        // acted would raise a count above the table's value.
        const auto event = UiTest::mouseEvent (button, { 19.0f, 19.0f }, c.mods);
        button.mouseDown (event);
        // Release, drag and double-click do nothing.
        button.mouseDrag (event);
        button.mouseUp (event);
        button.mouseDoubleClick (event);

        EXPECT_EQ (clicks, c.clicks);
        EXPECT_EQ (rightClicks, c.rightClicks);
    }
}

TEST_F (DragButtonFixture, DragBeginsAtFivePixelsFromThePress)
{
    // The distance is the straight line over both axes and the limit is included: (3, 4) is
    // exactly 5 and begins, while (3.5, 3.5) is about 4.95 and does not, although its two parts
    // add up to 7.
    struct Case { float dx, dy; bool begins; };
    for (const auto c : { Case { 5.0f, 0.0f, true }, Case { 4.99f, 0.0f, false }, Case { 3.0f, 4.0f, true },
                          Case { -3.0f, -4.0f, true }, Case { 3.5f, 3.5f, false }, Case { 0.0f, -5.0f, true },
                          Case { 0.0f, 0.0f, false } })
    {
        SCOPED_TRACE (testing::Message() << "(" << c.dx << ", " << c.dy << ")");
        // One button serves all the cases, so the count is cleared by hand here and the press is
        // ended by the release at the bottom of the loop.
        begins = 0;
        // The press lies at a fractional point that a float holds exactly, so 12.5 + 5 gives a
        // distance of exactly 5. It also catches truncation: cut to whole pixels, the 4.99 case
        // would run from 12 to 17 and count as 5.
        const juce::Point<float> at (12.5f, 17.25f);
        press (at);
        drag (at + juce::Point<float> (c.dx, c.dy));
        EXPECT_EQ (begins, c.begins ? 1 : 0);
        release (at);
    }
}

TEST_F (DragButtonFixture, OneBeginPerPressUntilReleaseOrNewPress)
{
    // The first drag is 6 pixels from the press and uses up its one begin. Coming back to the
    // press point and leaving again, by 7 and then by 20 pixels, must not begin another.
    press ({ 10.0f, 10.0f });
    drag ({ 16.0f, 10.0f });
    drag ({ 10.0f, 10.0f });
    drag ({ 17.0f, 10.0f });
    drag ({ 10.0f, 30.0f });
    EXPECT_EQ (begins, 1);

    // There is no release before this press, so the press alone has to allow the next begin. The
    // drag then ends 6 pixels from the new point.
    press ({ 20.0f, 20.0f });
    drag ({ 20.0f, 26.0f });
    EXPECT_EQ (begins, 2) << "a new press allows another begin";

    release ({ 20.0f, 26.0f });
    // No press comes before this drag. The last left press was at (20, 20), which is 8 pixels
    // away.
    drag ({ 20.0f, 12.0f });
    EXPECT_EQ (begins, 3) << "a release allows another begin, measured from the last left press";
}

TEST_F (DragButtonFixture, OnlyTheLeftButtonPressesAndDrags)
{
    press ({ 10.0f, 10.0f });
    release ({ 10.0f, 10.0f });
    // One press with its release prepares once, so the release adds nothing.
    EXPECT_EQ (prepares, 1);

    // A right press neither prepares nor moves the press point; its drag starts nothing, even
    // from the earlier left press.
    press ({ 30.0f, 30.0f }, rightButton);
    // This point is 28 pixels from the right press and about 21.5 from the left press at (10, 10).
    // Distance would allow a begin from either, so only the button flag holds it back.
    drag ({ 30.0f, 2.0f }, rightButton);
    drag ({ 2.0f, 30.0f }, middleButton);
    EXPECT_EQ (prepares, 1);
    EXPECT_EQ (begins, 0);

    // The left button held with the right one still carries the file out.
    drag ({ 2.0f, 30.0f }, leftAndRight);
    // The middle button reached the same point without a begin, so the left flag alone makes the
    // difference. The distance still counts from the left press at (10, 10).
    EXPECT_EQ (begins, 1);
}

TEST_F (DragButtonFixture, EnterThenPressPreparesTwice)
{
    const auto at = juce::Point<float> (19.0f, 19.0f);
    // Entering already prepares once, before any button is down, and the press then prepares
    // again, which gives the 2 below.
    button.mouseEnter (UiTest::mouseEvent (button, at));
    EXPECT_TRUE (button.isHovered());
    press (at);
    EXPECT_EQ (prepares, 2);
    EXPECT_TRUE (button.isHovered()) << "a press does not change the hover state";
    button.mouseExit (UiTest::mouseEvent (button, at));
    EXPECT_FALSE (button.isHovered());
    // Leaving ends the hover without preparing anything, so the count stays as the press left it.
    EXPECT_EQ (prepares, 2);
}

TEST (IconButtons, HoverEllipseInTheIconColour)
{
    // With a null icon the buttons have only the hover ellipse to draw, so each pixel checked
    // below belongs to it or to the empty background.
    QuibIconButton icon (nullptr);
    QuibDragButton drag (nullptr);
    // The casts give the braced list a single element type. Pointers to two different classes
    // would not let the loop deduce one.
    for (QuibIconButtonBase* button : { static_cast<QuibIconButtonBase*> (&icon), static_cast<QuibIconButtonBase*> (&drag) })
    {
        button->setSize (38, 38);
        EXPECT_EQ (ControlsTest::ink (UiTest::paintToImage (*button)), 0) << "nothing drawn while not hovered";

        button->mouseEnter (UiTest::mouseEvent (*button, { 19.0f, 19.0f }));
        const auto image = UiTest::paintToImage (*button);
        // The ellipse is the icon colour at alpha 0x1f, 31 of 255. The centre and a pixel near the
        // left edge must match, so the fill is flat and not a fade.
        EXPECT_TRUE (UiTest::pixelNear (image, 19, 19, accentColour.withAlpha ((juce::uint8) 0x1f)));
        EXPECT_TRUE (UiTest::pixelNear (image, 2, 19, accentColour.withAlpha ((juce::uint8) 0x1f)));
        // The ellipse (1, 1, 36, 36) leaves the corners and the outer ring clear.
        EXPECT_EQ (image.getPixelAt (3, 3).getAlpha(), 0);
        // The ellipse spans 1 to 37 across, so pixel columns 0 and 37 lie wholly outside it.
        // Column 2 at mid height, checked above, lies wholly inside.
        EXPECT_EQ (image.getPixelAt (0, 19).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (37, 19).getAlpha(), 0);
    }
}

TEST (IconButtons, IconFillsItsInsetAreaCentred)
{
    // The inset is the margin expected on each side: at 57 pixels the icon button leaves a
    // 53-pixel square for its icon and the drag button a 55-pixel one.
    struct Case { bool drag; int inset; };
    for (const auto c : { Case { false, 2 }, Case { true, 1 } })
    {
        SCOPED_TRACE (c.drag ? "drag button" : "icon button");
        std::unique_ptr<juce::Component> button;
        if (c.drag)
            button = std::make_unique<QuibDragButton> (ControlsTest::accentIcon ("Paw_svg"));
        else
            button = std::make_unique<QuibIconButton> (ControlsTest::accentIcon ("Paw_svg"));
        button->setSize (57, 57);
        const auto ink = ControlsTest::inkBounds (UiTest::paintToImage (*button));
        // An empty rectangle would make the checks below meaningless, so the test stops here if
        // nothing was drawn.
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_TRUE (juce::Rectangle<int> (c.inset, c.inset, 57 - 2 * c.inset, 57 - 2 * c.inset).contains (ink))
            << ink.toString();
        EXPECT_NEAR (ink.getCentreX(), 28, 3);
        // The 16 pixels of slack allow for empty margins in the drawing itself. The ink must be
        // wider than 37 pixels in the icon button and 39 in the drag button.
        EXPECT_GT (ink.getWidth(), 57 - 2 * c.inset - 16) << "the icon is scaled up to its area";
    }
}

TEST (IconButtons, SetIconColourChainsFromTheCurrentColour)
{
    const juce::Colour red (0xffff2020u), blue (0xff2040ffu);
    QuibIconButton icon (ControlsTest::accentIcon ("NoDrop_svg"));
    QuibDragButton drag (ControlsTest::accentIcon ("ExportDrag_svg"));

    for (QuibIconButtonBase* button : { static_cast<QuibIconButtonBase*> (&icon), static_cast<QuibIconButtonBase*> (&drag) })
    {
        button->setSize (76, 76);
        // The starting colour has to be found first, or the later check that none of it is left
        // would prove nothing.
        EXPECT_GT (countNear (UiTest::paintToImage (*button), accentColour), 10);
        button->setIconColour (red);
        // The second change has to replace red, the colour now in the icon. If it still looked for
        // the accent colour it would find nothing to replace and the icon would stay red.
        button->setIconColour (blue);
        EXPECT_EQ (button->getIconColour(), blue);
        const auto image = UiTest::paintToImage (*button);
        EXPECT_GT (countNear (image, blue), 10);
        EXPECT_EQ (countNear (image, red), 0);
        EXPECT_EQ (countNear (image, accentColour), 0);
    }
}

TEST (IconButtons, SetIconColourRepaintsOnlyOnAChange)
{
    ControlsTest::OnRecordingPeer<QuibIconButton> button ({ 0, 0, 38, 38 }, ControlsTest::accentIcon ("NavLeft_svg"));
    // Taking the repaints here drops those from setting the button up, so that the checks below
    // see only what setIconColour causes.
    button.takeRepaints();

    button.setIconColour (accentColour);
    EXPECT_TRUE (button.takeRepaints().empty());

    button.setIconColour (QuibPalette::white);
    // The whole list is compared, so the change must give exactly one repaint, and it must cover
    // the full button.
    EXPECT_EQ (button.takeRepaints(), (std::vector<juce::Rectangle<int>> { button.getLocalBounds() }));
}

TEST (IconButtons, TinyButtonsPaint)
{
    // At these sizes the icon's margins use up the whole button: 2 pixels on each side of a
    // 2-pixel button leave no area to scale the icon into.
    for (const int size : { 2, 1, 0 })
    {
        SCOPED_TRACE (size);
        QuibIconButton icon (ControlsTest::accentIcon ("NoDrop_svg"));
        QuibDragButton drag (ControlsTest::accentIcon ("ExportDrag_svg"));
        for (QuibIconButtonBase* button : { static_cast<QuibIconButtonBase*> (&icon), static_cast<QuibIconButtonBase*> (&drag) })
        {
            button->setSize (size, size);
            // Hovering brings the ellipse into the paint as well, so its own empty area is covered
            // too.
            button->mouseEnter (UiTest::mouseEvent (*button, { 0.0f, 0.0f }));
            const auto image = UiTest::paintToImage (*button);
            // A button of size 0 is still painted into an image 1 pixel wide, hence the lower
            // bound of 1.
            EXPECT_EQ (image.getWidth(), 1 > size ? 1 : size);
        }
    }
}

TEST (IconButtons, TheKeptLayerPaintsWhatTheIconDrawsEachTime)
{
    // Below full opacity the icon goes through a transparency layer; the layer is kept and
    // drawn again while the transform, the clip and the icon stay the same. Against the icon
    // drawn by the framework every time, to the byte: at whole and fractional scales, at an
    // offset that is not a whole number of layers, over a background it blends with, for a
    // partial clip and one of two rectangles, and after a new colour.
    struct Parent : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2a3f66)); }
    } parent;
    parent.setSize (260, 150);
    parent.setVisible (true);   // so that its repaints reach a kept frame
    QuibIconButton button (ControlsTest::accentIcon ("Paw_svg"));
    parent.addAndMakeVisible (button);
    // The odd position and size put the edges between device pixels at 1.5: the left edge falls at
    // 169.5 and the width becomes 55.5.
    button.setBounds (113, 57, 37, 37);

    const auto paint = [&] (float scale, bool keep, const juce::RectangleList<int>& clip)
    {
        // Setting the switch also clears the layer, so each call of this lambda starts with
        // nothing kept. Code that wants to see a layer reused must paint without it, as the loops
        // below do.
        IconButtonTestAccess::keepLayer (button, keep);
        return UiTest::paintScaled (parent, scale, [&] (juce::Graphics& g)
        {
            g.reduceClipRegion (clip);
            parent.paintEntireComponent (g, true);
        });
    };
    const juce::RectangleList<int> whole (parent.getLocalBounds());

    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE ("x" + juce::String (scale));
        const auto direct = paint (scale, false, whole);
        IconButtonTestAccess::keepLayer (button, true);
        // The first round draws the layer and keeps it; the second draws the kept one again.
        for (int i = 0; i < 2; ++i)
        {
            const auto kept = UiTest::paintScaled (parent, scale, [&] (juce::Graphics& g) { parent.paintEntireComponent (g, true); });
            EXPECT_EQ (UiTest::largestDifference (kept, direct), 0) << (i == 0 ? "drawn" : "kept");
        }
        // Without this check the comparison above would also pass if the button had kept nothing
        // and drawn directly both times.
        EXPECT_TRUE (IconButtonTestAccess::holdsLayer (button));

        // A clip over part of the icon, the whole again, then a clip of two rectangles: each
        // drawn as the framework draws it, the kept layer carried from one to the next.
        juce::RectangleList<int> twoParts ({ 0, 0, 130, 75 });
        // The two parts touch only at the corner (130, 75), which lies inside the button (113 to
        // 150 by 57 to 94), so two opposite quarters of the icon are cut away.
        twoParts.add ({ 130, 75, 130, 75 });
        // The first clip shows just the icon's top left 18 by 18 pixels. The whole follows each
        // cut, so a layer stored with only the clipped part in it would show up as missing pixels.
        const juce::RectangleList<int> clips[] { juce::RectangleList<int> ({ 0, 0, 131, 75 }), whole, twoParts, whole };
        // The direct pictures are all made beforehand because making one clears the kept layer.
        // Drawn inside the loop below, they would break the carrying over from clip to clip.
        std::vector<juce::Image> expected;
        for (const auto& clip : clips)
            expected.push_back (paint (scale, false, clip));
        IconButtonTestAccess::keepLayer (button, true);
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const auto& clip = clips[i];
            const auto kept = UiTest::paintScaled (parent, scale, [&] (juce::Graphics& g)
            {
                g.reduceClipRegion (clip);
                parent.paintEntireComponent (g, true);
            });
            EXPECT_EQ (UiTest::largestDifference (kept, expected[i]), 0) << "clip " << i;
        }

        // In an editor's kept frame (at whole scales) the kept layer goes over the frame's rows.
        if (juce::approximatelyEqual (scale, std::round (scale)))
        {
            // The component takes ownership of the frame and deletes it when another, or null, is
            // set.
            parent.setCachedComponentImage (new EditorFrame (parent));
            IconButtonTestAccess::keepLayer (button, true);
            for (int i = 0; i < 2; ++i)
            {
                // The repaint makes the frame's content out of date, so the second round paints
                // the button again and does not just show the stored frame.
                parent.repaint();
                EXPECT_EQ (UiTest::largestDifference (UiTest::paintAsChild (parent, scale), direct), 0)
                    << "in a frame, " << (i == 0 ? "drawn" : "kept");
            }
            // Later paints, at this scale and the next, must go straight to the graphics again.
            parent.setCachedComponentImage (nullptr);
        }

        // A new colour draws the layer anew.
        IconButtonTestAccess::keepLayer (button, true);
        paint (scale, true, whole);
        button.setIconColour (QuibPalette::textColour);
        const auto recoloured = paint (scale, true, whole);
        // The colours must differ clearly, or the equality below would say nothing about the
        // recolouring.
        EXPECT_GT (UiTest::largestDifference (recoloured, direct), 40);
        EXPECT_EQ (UiTest::largestDifference (recoloured, paint (scale, false, whole)), 0);
        // The next scale needs the accent colour back. Otherwise its `direct` picture would
        // already be in the text colour and the difference above would be 0.
        button.setIconColour (QuibPalette::accentColour);
    }
}

TEST (IconButtons, Gallery)
{
    const char* icons[] = { "NoDrop_svg", "Paw_svg", "NavLeft_svg", "NavRight_svg" };
    // The scales are percentages. At 200 the width W is 1410 and s becomes 76.
    for (const int scale : ControlsTest::uiScales)
    {
        // The corner icons' own scale: s = round (38 x W / 705).
        const int s = juce::roundToInt (38.0f * (float) juce::roundToInt (705.0f * (float) scale / 100.0f) / 705.0f);
        // The row holds the five buttons at rest, the same five hovered, and one recoloured icon.
        // Each button is dropped once its picture is taken.
        std::vector<juce::Image> row;
        for (const bool hovered : { false, true })
        {
            for (auto* name : icons)
            {
                QuibIconButton button (ControlsTest::accentIcon (name));
                button.setSize (s, s);
                if (hovered)
                    button.mouseEnter (UiTest::mouseEvent (button, { 1.0f, 1.0f }));
                row.push_back (ControlsTest::onBackdrop (button));
            }
            QuibDragButton drag (ControlsTest::accentIcon ("ExportDrag_svg"));
            drag.setSize (s, s);
            if (hovered)
                drag.mouseEnter (UiTest::mouseEvent (drag, { 1.0f, 1.0f }));
            row.push_back (ControlsTest::onBackdrop (drag));
        }
        QuibIconButton recoloured (ControlsTest::accentIcon ("Paw_svg"));
        recoloured.setSize (s, s);
        recoloured.setIconColour (QuibPalette::textColour);
        row.push_back (ControlsTest::onBackdrop (recoloured));
        // Only the writing of the file is checked here; the look of the buttons is left to whoever
        // opens the picture.
        EXPECT_TRUE (UiTest::writeToGallery (ControlsTest::stack (row, false), "icon-buttons-" + juce::String (scale)));
    }
}
