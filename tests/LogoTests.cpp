// The edition logo: its word, its clips and clicks, and how it paints.
#include "ControlsTestSupport.h"
#include "EngineTestSupport.h"

#include "QuibLogo.h"
#include "StateKeys.h"

#include <optional>

namespace
{
    enum class Edition { base, mewlark };

    /** A processor in the edition, with the state's torvexMode property set, cleared or absent. */
    void setEdition (QuiboltAudioProcessor& p, Edition edition, std::optional<bool> torvexProperty)
    {
        // The switch comes first and the property is written last, so the requested property value
        // is the one in place when the function returns.
        p.switchMewlarkMode (edition == Edition::mewlark);
        // A juce::ValueTree copy refers to the same underlying data, so the changes made through
        // this local reach the processor's live state. The null undo manager keeps them out of any
        // undo history.
        auto state = p.getParameterState().state;
        if (torvexProperty.has_value())
            state.setProperty (StateKeys::torvexMode, *torvexProperty, nullptr);
        else
            state.removeProperty (StateKeys::torvexMode, nullptr);
    }

    struct EditionCase
    {
        const char* name;
        Edition edition;
        // Three states, not two: nullopt removes the property, which is a different case from
        // storing false.
        std::optional<bool> torvexProperty;
        const char* text;
        bool purr;
    };

    // The property counts only in the Mewlark edition: the second row sets it in the base one and
    // still expects "Quibolt". The gallery test picks rows 0, 2 and 4 by index to get one of each
    // word, so the order matters.
    const EditionCase editionCases[] = {
        { "base", Edition::base, std::nullopt, "Quibolt", false },
        { "base with torvexMode true", Edition::base, true, "Quibolt", false },
        { "Mewlark without the property", Edition::mewlark, std::nullopt, "Mewlark", true },
        { "Mewlark with torvexMode false", Edition::mewlark, false, "Mewlark", true },
        { "Mewlark with torvexMode true", Edition::mewlark, true, "Torvex", true },
    };
}

TEST (Logo, WordAndRightClickClipFollowTheEdition)
{
    for (const auto& c : editionCases)
    {
        SCOPED_TRACE (c.name);
        QuiboltAudioProcessor p;
        setEdition (p, c.edition, c.torvexProperty);
        // Declared after the processor it points to, so it is destroyed first.
        QuibLogo logo (&p);
        logo.setSize (252, 63);
        int clicks = 0;
        logo.onClick = [&] { ++clicks; };

        EXPECT_EQ (logo.getEditionText(), juce::String (c.text));

        logo.mouseDown (UiTest::mouseEvent (logo, { 120.0f, 30.0f }, UiTest::rightButton));
        // Exactly one of the two requests may be set, so both are read: asking for the right clip
        // while also asking for the other would fail.
        EXPECT_EQ (ProcessorTestAccess::mewlarkLogoSoundRequested (p), c.purr);
        EXPECT_EQ (ProcessorTestAccess::baseLogoSoundRequested (p), ! c.purr);
        // The right button plays a clip and must not also count as a click.
        EXPECT_EQ (clicks, 0);
    }
}

TEST (Logo, LeftPressCallsOnClickAndMiddleDoesNothing)
{
    QuiboltAudioProcessor p;
    QuibLogo logo (&p);
    logo.setSize (252, 63);
    int clicks = 0;

    logo.mouseDown (UiTest::mouseEvent (logo, { 10.0f, 10.0f }, UiTest::leftButton));   // no handler yet
    logo.onClick = [&] { ++clicks; };
    // The middle press goes before the left one, so that the count of 0 can only be about the
    // middle button.
    logo.mouseDown (UiTest::mouseEvent (logo, { 10.0f, 10.0f }, UiTest::middleButton));
    EXPECT_EQ (clicks, 0);
    logo.mouseDown (UiTest::mouseEvent (logo, { 10.0f, 10.0f }, UiTest::leftButton));
    EXPECT_EQ (clicks, 1);
    // Neither the left nor the middle presses above may have asked for a clip.
    EXPECT_FALSE (ProcessorTestAccess::baseLogoSoundRequested (p));
    EXPECT_FALSE (ProcessorTestAccess::mewlarkLogoSoundRequested (p));
}

TEST (Logo, WithoutAProcessorReadsQuiboltAndPlaysNothing)
{
    QuibLogo logo;
    logo.setSize (252, 63);
    EXPECT_EQ (logo.getEditionText(), "Quibolt");
    // No expectation follows from the press itself; the test shows that it returns without a
    // processor to ask.
    logo.mouseDown (UiTest::mouseEvent (logo, { 10.0f, 10.0f }, UiTest::rightButton));
    EXPECT_GT (ControlsTest::ink (UiTest::paintToImage (logo)), 0);
}

TEST (Logo, TextIsCentredGlowingAndGraded)
{
    QuiboltAudioProcessor p;
    QuibLogo logo (&p);
    logo.setSize (252, 63);
    const auto image = UiTest::paintToImage (logo);
    const auto ink = ControlsTest::inkBounds (image);
    ASSERT_FALSE (ink.isEmpty());
    // The middle of a 252 by 63 logo is 126, 31. The few pixels allowed cover the uneven shapes of
    // the letters.
    EXPECT_NEAR (ink.getCentreX(), 126, 3);
    EXPECT_NEAR (ink.getCentreY(), 31, 4);

    // The 8-pixel outer glow reaches past the glyphs: faint pixels frame the solid ones.
    const auto solid = ControlsTest::inkBounds (image, 200);
    EXPECT_GE (solid.getX() - ink.getX(), 2);
    EXPECT_GE (ink.getRight() - solid.getRight(), 2);

    // The fill runs from the bright accent at the left to the violet at the right: the most
    // opaque pixels turn from green-blue to red-blue across the word.
    const auto meanRedMinusGreen = [&] (int x0, int x1)
    {
        double sum = 0.0;
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = x0; x < x1; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Leaves out the glow and the blended glyph edges, so that the mean describes the
                // fill alone.
                if (c.getAlpha() > 250)
                {
                    sum += (double) c.getRed() - (double) c.getGreen();
                    ++count;
                }
            }
        // A range without opaque pixels gives 0 instead of a division by zero.
        return count > 0 ? sum / count : 0.0;
    };
    // Compares the first and last quarter of the solid word. The right side must be redder by more
    // than 20 levels: means of -60 and 40 would pass, since -60 is below 40 - 20.
    EXPECT_LT (meanRedMinusGreen (solid.getX(), solid.getX() + solid.getWidth() / 4),
               meanRedMinusGreen (solid.getRight() - solid.getWidth() / 4, solid.getRight()) - 20.0);
}

TEST (Logo, NarrowLogoSqueezesTheWordIntoOneLine)
{
    QuiboltAudioProcessor p;
    p.switchMewlarkMode (true);
    QuibLogo wide (&p), narrow (&p);
    // Both logos have the same height and differ only in width, so a change in the ink's height
    // would mean a smaller font.
    wide.setSize (400, 63);
    narrow.setSize (120, 63);
    const auto wideInk = ControlsTest::inkBounds (UiTest::paintToImage (wide), 200);
    const auto narrowInk = ControlsTest::inkBounds (UiTest::paintToImage (narrow), 200);
    // An empty result would pass the width comparison below without any word being drawn.
    ASSERT_FALSE (narrowInk.isEmpty());
    EXPECT_LT (narrowInk.getWidth(), wideInk.getWidth());
    // The word must still fill at least 104 of the 120 pixels.
    EXPECT_GE (narrowInk.getWidth(), 120 - 16) << "squeezed, not shrunk to a smaller size";
    EXPECT_NEAR (narrowInk.getHeight(), wideInk.getHeight(), 2) << "one line of the same height";
}

TEST (Logo, Gallery)
{
    for (const int scale : ControlsTest::uiScales)
    {
        std::vector<juce::Image> words;
        for (const auto& c : { editionCases[0], editionCases[2], editionCases[4] })
        {
            QuiboltAudioProcessor p;
            setEdition (p, c.edition, c.torvexProperty);
            QuibLogo logo (&p);
            logo.setSize (ControlsTest::unitsToPixels (168.0f, scale), ControlsTest::unitsToPixels (42.0f, scale, true));
            words.push_back (ControlsTest::onBackdrop (logo));
        }
        // Nothing is compared with a stored picture; the check is only that the file could be
        // written.
        EXPECT_TRUE (UiTest::writeToGallery (ControlsTest::stack (words), "logo-" + juce::String (scale)));
    }
}

TEST (Logo, KeptOutlinesFollowTheWordTheSizeAndTheScale)
{
    // One logo painted again through every change against a new logo painted once in the
    // same state: its kept outlines must be the ones a first paint makes, pixel for pixel.
    QuiboltAudioProcessor p;
    QuibLogo kept (&p);
    // Each step changes the word, the size or the scale while the others stay, so outlines kept
    // too long show up at the step that should have replaced them. The larger size is 1.5 times
    // the first in both directions, so a change that keeps the proportions is covered too.
    const struct { const char* what; Edition edition; bool torvex; int w, h; float scale; } steps[] {
        { "Quibolt", Edition::base, false, 210, 72, 1.0f },
        { "Mewlark", Edition::mewlark, false, 210, 72, 1.0f },
        { "Torvex", Edition::mewlark, true, 210, 72, 1.0f },
        { "wider", Edition::mewlark, true, 315, 108, 1.0f },
        { "at 2x", Edition::mewlark, true, 315, 108, 2.0f },
        { "Quibolt again", Edition::base, false, 315, 108, 2.0f },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        setEdition (p, step.edition, step.torvex);
        kept.setSize (step.w, step.h);
        QuibLogo fresh (&p);
        fresh.setSize (step.w, step.h);
        // Painting the kept logo here also leaves it holding this step's outlines, which the next
        // step must then replace. A difference of 0 allows no pixel to deviate.
        EXPECT_EQ (UiTest::largestDifference (UiTest::paintToImage (kept, step.scale), UiTest::paintToImage (fresh, step.scale)), 0);
    }
}
