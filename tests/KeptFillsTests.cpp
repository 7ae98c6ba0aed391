// Kept path fills: the edge table a fill was built from reused while its path, transform and
// clip stay, against the graphics' own fills.
#include "UiTestSupport.h"

#include "KeptFills.h"

namespace
{
    /** The shapes of a frame: a gradient triangle, its stroke, a line and an ellipse, each in
        colours of the given hue, through `fills` or (without it) the graphics' own calls. */
    void paintShapes (juce::Graphics& g, KeptFills* fills, float hue, float shift)
    {
        g.fillAll (juce::Colour (0xff101830));
        juce::Path triangle;
        triangle.addTriangle (40.3f + shift, 8.7f, 12.1f + shift, 61.9f, 70.6f + shift, 61.9f);
        g.setGradientFill (juce::ColourGradient (juce::Colour::fromHSV (hue, 0.9f, 0.92f, 0.96f), 40.3f, 8.7f,
                                                 juce::Colour::fromHSV (hue + 0.3f, 0.9f, 1.0f, 0.96f), 40.3f, 61.9f, false));
        if (fills != nullptr)
            fills->fill (g, 0, triangle);
        else
            g.fillPath (triangle);

        const juce::PathStrokeType stroke (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 194));
        if (fills != nullptr)
            fills->stroke (g, 1, triangle, stroke);
        else
            g.strokePath (triangle, stroke);

        g.setColour (juce::Colour::fromHSV (hue + 0.5f, 0.78f, 1.0f, 0.78f));
        const juce::Line<float> line (20.2f, 40.4f, 63.7f, 43.4f);
        if (fills != nullptr)
            fills->drawLine (g, 2, line, 3.0f);
        else
            g.drawLine (line, 3.0f);

        g.setColour (juce::Colour::fromHSV (hue + 0.6f, 0.72f, 1.0f, 0.34f));
        const juce::Rectangle<float> ellipse (31.5f, 3.3f, 17.9f, 17.9f);
        if (fills != nullptr)
            fills->fillEllipse (g, 3, ellipse);
        else
            g.fillEllipse (ellipse);
    }
}

TEST (KeptFills, FillAsTheGraphicsDoWhileOnlyTheColoursChange)
{
    // Frame after frame with new colours, at whole and fractional scales and an offset; then
    // a moved shape, a new clip and a new scale, each of which builds its outline anew; and a
    // clip of two rectangles, which cuts the kept shape (twice, so that a cut one would show).
    KeptFills fills;
    struct Frame { float scale; juce::Point<int> origin; juce::Rectangle<int> clip; float shift; bool split = false; };
    const Frame frames[] = {
        { 1.0f, { 7, 3 }, { 0, 0, 200, 150 }, 0.0f },
        { 1.0f, { 7, 3 }, { 0, 0, 200, 150 }, 0.0f },
        { 1.0f, { 7, 3 }, { 0, 0, 200, 150 }, 2.35f },
        { 1.0f, { 7, 3 }, { 30, 20, 40, 30 }, 2.35f },
        { 1.0f, { 7, 3 }, { 0, 0, 200, 150 }, 2.35f, true },
        { 1.0f, { 7, 3 }, { 0, 0, 200, 150 }, 2.35f, true },
        { 1.0f, { 7, 3 }, { 0, 0, 200, 150 }, 2.35f },
        { 1.5f, { 7, 3 }, { 0, 0, 200, 150 }, 2.35f },
        { 1.5f, { 7, 3 }, { 0, 0, 200, 150 }, 2.35f },
        { 2.0f, { 11, 5 }, { 0, 0, 200, 150 }, 2.35f },
        { 2.0f, { 11, 5 }, { 0, 0, 200, 150 }, 2.35f },
    };
    float hue = 0.1f;
    for (const auto& frame : frames)
    {
        SCOPED_TRACE ("x" + juce::String (frame.scale) + ", hue " + juce::String (hue));
        const auto paint = [&] (KeptFills* kept)
        {
            juce::Image image (juce::Image::RGB, 200, 150, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            juce::RectangleList<int> clip (frame.clip);
            if (frame.split)
                clip.subtract (juce::Rectangle<int> (0, 40, 200, 12));
            g.reduceClipRegion (clip);
            g.setOrigin (frame.origin);
            g.addTransform (juce::AffineTransform::scale (frame.scale));
            paintShapes (g, kept, hue, frame.shift);
            return image;
        };
        EXPECT_EQ (UiTest::largestDifference (paint (&fills), paint (nullptr)), 0);
        hue += 0.17f;
    }
}
