// The popup-menu item look: items drawn into images, their colours and fonts.
#include "ControlsTestSupport.h"

#include "QuibPopupLookAndFeel.h"

namespace
{
    using QuibPalette::accentColour;

    // Items are drawn at an offset inside a larger image, so the item's own x and y count.
    constexpr int itemX = 5, itemY = 3;

    // The order of the fields is part of the contract, since several tests fill an Item by
    // position. The defaults describe a plain, enabled entry.
    struct Item
    {
        bool separator = false, active = true, highlighted = false, ticked = false, subMenu = false;
        juce::String text;
    };

    // The image starts fully transparent with a margin on every side, so any pixel with alpha was
    // drawn by the item, including one that strays outside its bounds.
    juce::Image drawItem (QuibPopupLookAndFeel& lf, int w, int h, const Item& item,
                          const juce::Colour* textColour = nullptr)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, w + 2 * itemX), h + 2 * itemY, true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        // A shortcut text is passed for every item, which lets the tests notice if it is ever
        // drawn.
        lf.drawPopupMenuItem (g, { itemX, itemY, w, h }, item.separator, item.active, item.highlighted, item.ticked,
                              item.subMenu, item.text, "Ctrl+S", nullptr, textColour);
        return image;
    }

    // An alpha of 46 out of 255 is about 18 percent. Separator and highlight share this wash.
    const juce::Colour accentWash = accentColour.withAlpha ((juce::uint8) 46);
}

// The row lies at half the height, rounded down, and loses 10 pixels at each end. For 60 x 9 it is
// row 3 + 4 = 7, from x 15 to 54. A width of 21 leaves a single pixel, and 20 or less leaves none.
TEST (PopupLookAndFeel, SeparatorIsOneAccentRowInsetByTenPixels)
{
    struct Case { int w, h; };
    for (const auto c : { Case { 60, 9 }, Case { 60, 8 }, Case { 21, 7 }, Case { 20, 10 }, Case { 12, 5 } })
    {
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h);
        QuibPopupLookAndFeel lf (14.0f);
        // Every flag is on and a text is given, because being a separator has to override all of
        // them.
        const auto image = drawItem (lf, c.w, c.h, { true, true, true, true, true, "Hidden" });
        const int row = itemY + c.h / 2;
        const int width = juce::jmax (0, c.w - 20);

        EXPECT_EQ (ControlsTest::inkBounds (image),
                   width > 0 ? juce::Rectangle<int> (itemX + 10, row, width, 1) : juce::Rectangle<int>())
            << "nothing but the separator row is drawn, text and arrow included";
        if (width > 0)
        {
            // The first and last painted pixels, followed by their clear neighbours, pin both ends
            // of the row exactly.
            EXPECT_TRUE (UiTest::pixelNear (image, itemX + 10, row, accentWash));
            EXPECT_TRUE (UiTest::pixelNear (image, itemX + c.w - 11, row, accentWash));
            EXPECT_EQ (image.getPixelAt (itemX + 9, row).getAlpha(), 0);
            EXPECT_EQ (image.getPixelAt (itemX + c.w - 10, row).getAlpha(), 0);
        }
    }
}

TEST (PopupLookAndFeel, HighlightOnlyWhenHighlightedAndActive)
{
    struct Case { bool active, highlighted, expectHighlight; };
    for (const auto c : { Case { true, true, true }, Case { false, true, false },
                          Case { true, false, false }, Case { false, false, false } })
    {
        SCOPED_TRACE (testing::Message() << "active " << c.active << ", highlighted " << c.highlighted);
        QuibPopupLookAndFeel lf (14.0f);
        Item item;
        item.active = c.active;
        item.highlighted = c.highlighted;
        // A single thin letter keeps the text in the middle of the item, clear of the points
        // probed below.
        item.text = "i";
        const auto image = drawItem (lf, 120, 24, item);

        // Inside the rounded rectangle (x + 2, y + 1, w - 4, h - 2) but away from the text.
        for (const auto p : { juce::Point<int> (itemX + 6, itemY + 12), juce::Point<int> (itemX + 112, itemY + 3),
                              juce::Point<int> (itemX + 30, itemY + 21) })
        {
            if (c.expectHighlight)
                EXPECT_TRUE (UiTest::pixelNear (image, p.x, p.y, accentWash)) << p.toString();
            else
                EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();
        }
        // Outside it: the item's first column and first row stay clear.
        EXPECT_EQ (image.getPixelAt (itemX + 1, itemY + 12).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (itemX + 30, itemY).getAlpha(), 0);
    }
}

// For 80 x 21 the values are r = 5 + 80 - 10 = 75 and cy = 3 + 10 = 13, so the triangle spans x 72
// to 77 and y 9 to 17. The item has no text, which leaves the triangle as the only possible ink.
TEST (PopupLookAndFeel, SubMenuTriangleInTheTextColour)
{
    QuibPopupLookAndFeel lf (14.0f);
    const juce::Colour given (0xff20c040u);
    for (const bool subMenu : { true, false })
    {
        SCOPED_TRACE (subMenu ? "sub-menu" : "plain");
        Item item;
        item.subMenu = subMenu;
        const int w = 80, h = 21;
        const auto image = drawItem (lf, w, h, item, &given);
        const int r = itemX + w - 10, cy = itemY + h / 2;

        if (subMenu)
        {
            // The closed triangle (r - 3, cy - 4), (r + 2, cy), (r - 3, cy + 4).
            EXPECT_EQ (ControlsTest::inkBounds (image, 8), juce::Rectangle<int> (r - 3, cy - 4, 5, 8));
            EXPECT_TRUE (UiTest::pixelNear (image, r - 2, cy, given));
            EXPECT_TRUE (UiTest::pixelNear (image, r - 2, cy - 2, given));
        }
        else
        {
            EXPECT_EQ (ControlsTest::ink (image), 0);
        }
    }
}

// Being inactive is decided first: the given colour, or else the menu's, is dimmed to 0.42 of its
// alpha even when highlighted. An active highlighted item ignores the given colour, taking a fixed
// light blue at 12.2 and above but the look's own highlight colour at 12.1 and below. Otherwise
// the given colour wins over the menu's.
TEST (PopupLookAndFeel, TextColourTable)
{
    const juce::Colour menuText (0xffd0d8e0u), menuHighlightText (0xff102030u), given (0x80ff0000u);

    struct Case
    {
        float fontHeight;
        bool active, highlighted;
        // Null means that the item brings no colour of its own.
        const juce::Colour* textColour;
        juce::Colour expected;
    };
    const Case cases[] = {
        { 14.0f, true,  false, nullptr, menuText },
        { 14.0f, true,  false, &given,  given },
        { 14.0f, false, false, nullptr, menuText.withAlpha ((juce::uint8) 107) },   // 255 x 0.42 = 107.1
        { 14.0f, false, false, &given,  given.withAlpha ((juce::uint8) 54) },       // 128 x 0.42 = 53.76
        { 14.0f, false, true,  nullptr, menuText.withAlpha ((juce::uint8) 107) },   // dimmed, no highlight colour
        { 14.0f, true,  true,  nullptr, juce::Colour (0xff6fe6ffu) },
        { 14.0f, true,  true,  &given,  juce::Colour (0xff6fe6ffu) },
        { 12.2f, true,  true,  nullptr, juce::Colour (0xff6fe6ffu) },
        { 12.1f, true,  true,  nullptr, menuHighlightText },
        { 12.0f, true,  true,  &given,  menuHighlightText },
        { 12.0f, false, true,  &given,  given.withAlpha ((juce::uint8) 54) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "height " << c.fontHeight << ", active " << c.active << ", highlighted "
                                         << c.highlighted << ", given " << (c.textColour != nullptr));
        QuibPopupLookAndFeel lf (c.fontHeight);
        // Both colours differ from each other and from the fixed blue, so a wrong choice shows in
        // the result.
        lf.setColour (juce::PopupMenu::textColourId, menuText);
        lf.setColour (juce::PopupMenu::highlightedTextColourId, menuHighlightText);
        EXPECT_EQ (lf.getItemTextColour (c.active, c.highlighted, c.textColour).getARGB(), c.expected.getARGB());
    }
}

// Ticking changes the style only in the large size, from Regular to Bold. At 12.1 and below the
// font is Medium either way, and isBold does not count Medium as bold.
TEST (PopupLookAndFeel, FontTable)
{
    struct Case { float height; bool ticked; bool bold; const char* style; };
    for (const auto c : { Case { 14.0f, true, true, "Bold" }, Case { 14.0f, false, false, "Regular" },
                          Case { 12.0f, true, false, "Medium" }, Case { 12.0f, false, false, "Medium" },
                          Case { 12.1f, true, false, "Medium" } })
    {
        SCOPED_TRACE (testing::Message() << c.height << (c.ticked ? " ticked" : " unticked"));
        QuibPopupLookAndFeel lf (c.height);
        const auto font = lf.getItemFont (c.ticked);
        EXPECT_FLOAT_EQ (font.getHeight(), c.height);
        EXPECT_EQ (font.isBold(), c.bold);
        EXPECT_EQ (font.getTypefaceStyle(), juce::String (c.style));
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    }
}

TEST (PopupLookAndFeel, TickedTextIsBoldOnlyInTheLargeSize)
{
    // Ticked and unticked renderings share text and size, so any difference between them comes
    // from the tick.
    const auto inkOf = [] (float height, bool ticked)
    {
        QuibPopupLookAndFeel lf (height);
        Item item;
        item.ticked = ticked;
        item.text = "Mewlark Presets";
        return drawItem (lf, 200, 24, item);
    };

    // Bold has to add more than a tenth to the ink, a margin that small differences in smoothing
    // would not reach.
    EXPECT_GT (ControlsTest::ink (inkOf (14.0f, true)), ControlsTest::ink (inkOf (14.0f, false)) * 11 / 10);
    // Identical images also prove that no tick mark is drawn.
    EXPECT_TRUE (ControlsTest::sameImage (inkOf (12.0f, true), inkOf (12.0f, false)));
}

TEST (PopupLookAndFeel, TextCentredInItsAreaWithoutShortcutOrTickMark)
{
    QuibPopupLookAndFeel lf (14.0f);
    Item item;
    item.ticked = true;
    item.text = "Init";
    const int w = 160, h = 24;
    const auto image = drawItem (lf, w, h, item);
    const auto text = ControlsTest::inkBounds (image);
    // The text area is inset by 8 pixels at the sides and 1 at top and bottom: here x 13, y 4, 144
    // x 22, with its centre at (85, 15).
    const juce::Rectangle<int> area (itemX + 8, itemY + 1, w - 16, h - 2);

    ASSERT_FALSE (text.isEmpty());
    EXPECT_TRUE (area.contains (text)) << text.toString();
    EXPECT_NEAR (text.getCentreX(), area.getCentreX(), 2);
    // The vertical tolerance is wider because "Init" has no descenders, so its ink is not centred
    // within the line height.
    EXPECT_NEAR (text.getCentreY(), area.getCentreY(), 3);
    EXPECT_LT (text.getWidth(), 50) << "the shortcut text is never drawn";
}

// A width of 16 belongs to the cases without text too, since the insets of 8 leave 16 - 16 = 0
// pixels for it.
TEST (PopupLookAndFeel, ItemsNarrowerThanSixteenPixelsDrawNoText)
{
    for (const int w : { 16, 15, 8, 2, 0 })
    {
        SCOPED_TRACE (w);
        QuibPopupLookAndFeel lf (14.0f);
        Item item;
        item.text = "Factory";
        const auto image = drawItem (lf, w, 20, item);
        EXPECT_EQ (ControlsTest::ink (image), 0);

        // The highlight has its own, smaller limit, w - 4: at width 8 it may still cover 4 pixels
        // although the text is long gone, and at 2 or 0 nothing is left.
        item.highlighted = true;
        const auto highlight = ControlsTest::inkBounds (drawItem (lf, w, 20, item));
        if (w > 4)
            EXPECT_TRUE (juce::Rectangle<int> (itemX + 2, itemY + 1, w - 4, 18).contains (highlight)) << highlight.toString();
        else
            EXPECT_TRUE (highlight.isEmpty()) << "a highlight of width 0";
    }
}

// Renders a sample menu for viewing by eye, once per scale and font height. The only thing it
// asserts is that each image could be written.
TEST (PopupLookAndFeel, Gallery)
{
    for (const int scale : ControlsTest::uiScales)
        for (const float height : { 14.0f, 12.0f })
        {
            QuibPopupLookAndFeel lf (height);
            const auto s = (float) scale / 100.0f;
            const int w = 180, h = 22;
            // The 7 must match the number of entries in items below, or the last rows would be cut
            // off. At a scale of 150 the image would be 270 x 231 pixels.
            juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) w * s), juce::roundToInt ((float) h * 7 * s), true,
                               juce::SoftwareImageType());
            juce::Graphics g (image);
            // Items are still laid out at 180 x 22; the transform does the enlarging, so text and
            // shapes are drawn at the final resolution instead of being stretched.
            g.addTransform (juce::AffineTransform::scale (s));
            g.fillAll (lf.findColour (juce::PopupMenu::backgroundColourId));
            const Item items[] = {
                { false, true, false, false, false, "Init" },
                { false, true, true, false, false, "Save Preset..." },
                { false, true, false, true, false, "Sparks" },
                { true, true, false, false, false, {} },
                { false, true, false, false, true, "Factory Presets" },
                { false, false, false, false, false, "UI Size (disabled)" },
                { false, false, true, true, true, "Disabled, highlighted" },
            };
            int y = 0;
            for (const auto& item : items)
            {
                lf.drawPopupMenuItem (g, { 0, y, w, h }, item.separator, item.active, item.highlighted, item.ticked,
                                      item.subMenu, item.text, {}, nullptr, nullptr);
                // Each entry takes a full row, the separator included.
                y += h;
            }
            // Height and scale are both in the name, so no image of the loop overwrites another.
            EXPECT_TRUE (UiTest::writeToGallery (image, "popup-menu-" + juce::String ((int) height) + "px-"
                                                            + juce::String (scale)));
        }
}
