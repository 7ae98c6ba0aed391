/*
 * Draws a rotary slider as a blend of two knobs: a round body with a glowing pointer, and a cat's
 * head that turns with the value and can light its eyes. What varies per knob arrives as
 * properties on the slider, which drawRotarySlider reads and turns into one opacity for each look.
 * The plain look is painted first and the head over it. A head at full strength is kept as a
 * picture and drawn back while its HeadState compares equal, whereas the eyes are painted afresh
 * on top each time. The kept picture, its state and the recoloured glow head are members that
 * drawing changes.
 */
#include "QuibKnobLookAndFeel.h"

#include "BinaryData.h"
#include "KnobProperties.h"
#include "QuibPalette.h"

#include <cmath>

namespace
{
    const juce::Colour headColour { 0xff3e4046u };
    const juce::Colour bodyTopColour { 0xff4b4d53u };
    const juce::Colour bodyBottomColour { 0xff2a2b31u };

    // Replaces the drawing's black with the fill. The result is null when the data yields no
    // drawable, and the drawing code tests for that before using either head.
    std::unique_ptr<juce::Drawable> createHead (juce::Colour fill)
    {
        auto head = juce::Drawable::createFromImageData (BinaryData::CatHead_svg, (size_t) BinaryData::CatHead_svgSize);
        if (head != nullptr)
            head->replaceColour (QuibPalette::black, fill);
        return head;
    }

    template <typename T>
    T property (const juce::Slider& slider, const juce::Identifier& name, T fallback)
    {
        // A name that was never set yields a void var, so only a missing property takes the
        // fallback; one set to 0 or false counts as set.
        const auto& v = slider.getProperties()[name];
        return v.isVoid() ? fallback : static_cast<T> (v);
    }

    float clamped01 (double v)
    {
        return (float) juce::jlimit (0.0, 1.0, v);
    }

    juce::Colour colourProperty (const juce::Slider& slider, const juce::Identifier& name, juce::Colour fallback)
    {
        const auto& v = slider.getProperties()[name];
        // The var holds the ARGB value as a signed int, negative once the alpha's top bit is set:
        // opaque black is -16777216. Going through int to uint32 brings back the same 32 bits,
        // 0xff000000.
        return v.isVoid() ? fallback : juce::Colour ((juce::uint32) (int) v);
    }

    juce::Point<float> pointAt (juce::Point<float> centre, float angle, float distance)
    {
        // Angles run clockwise from twelve o'clock, as the framework's rotary sliders count them,
        // and y grows downwards: angle 0 lies straight above the centre and a quarter turn to its
        // right.
        return { centre.x + distance * std::sin (angle), centre.y - distance * std::cos (angle) };
    }
}

QuibKnobLookAndFeel::QuibKnobLookAndFeel()
    : headDrawable (createHead (headColour)),
      accentHeadDrawable (createHead (QuibPalette::accentColour))
{
}

QuibKnobLookAndFeel::~QuibKnobLookAndFeel() = default;

//==============================================================================
juce::uint8 QuibKnobLookAndFeel::alphaOf (float opacity) noexcept
{
    // Written as a negated comparison so that NaN also ends here, since converting it to an
    // integer has no defined result.
    if (! (opacity > 0.0f))
        return 0;
    if (opacity >= 1.0f)
        return 255;
    // Rounds to the nearest step, so 0.5 becomes 127.5 and then 128 where a plain cast would give
    // 127.
    return (juce::uint8) std::nearbyint (opacity * 255.0f);
}

float QuibKnobLookAndFeel::pulseStrength (float modAmount, float modPulse)
{
    // At full amount the strength swings from 0.45 to 1.0 as the pulse goes from 0 to 1. A small
    // amount would fade out altogether, so 0.2 at pulse 0 is lifted from 0.09 to 0.18.
    return juce::jlimit (0.18f, 1.0f, (modPulse * 0.55f + 0.45f) * modAmount);
}

QuibKnobLookAndFeel::Eyes QuibKnobLookAndFeel::chooseEyes (bool eyeOverride, juce::Colour eyeColour, bool alternate,
                                                          float modAmount, float modPulse)
{
    const bool modulated = modAmount > 0.001f;

    // The order is the priority: the override wins over everything and ignores modulation, then
    // comes the alternate state, which pulses in its own colour when modulated, and modulation
    // alone comes last.
    if (eyeOverride)
        return { true, eyeColour, 1.0f };
    if (alternate)
        return { true, QuibPalette::alternateEyeColour, modulated ? pulseStrength (modAmount, modPulse) : 1.0f };
    if (modulated)
        return { true, QuibPalette::modulationEyeColour, pulseStrength (modAmount, modPulse) };
    return {};
}

QuibKnobLookAndFeel::Weights QuibKnobLookAndFeel::lookWeights (float visualOpacity, float mewlarkMix)
{
    Weights w;
    // The 0.001 thresholds match those in drawRotarySlider, so a look that is drawn has its weight
    // set here. Opacity 0.8 with a mix of 0.25 gives 0.6 for the base and 0.2 for the head.
    if (1.0f - mewlarkMix > 0.001f)
        w.base = visualOpacity * (1.0f - mewlarkMix);
    if (mewlarkMix > 0.001f)
        w.mewlark = visualOpacity * mewlarkMix;
    return w;
}

//==============================================================================
void QuibKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float startAngle, float endAngle, juce::Slider& slider)
{
    // A margin of 3 pixels on each side turns a 40 pixel square into a body of 34; sliders under 6
    // pixels get an empty body, not a negative one.
    const juce::Rectangle<float> body ((float) x + 3.0f, (float) y + 3.0f,
                                       (float) juce::jmax (0, width - 6), (float) juce::jmax (0, height - 6));
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);
    const auto opacity = clamped01 (property (slider, KnobProperties::visualOpacity, 1.0));
    const auto mix = clamped01 (property (slider, KnobProperties::mewlarkMix, 0.0));
    const bool alternate = property (slider, KnobProperties::alternate, false);
    const auto weights = lookWeights (opacity, mix);

    if (1.0f - mix > 0.001f)
        drawBaseLook (g, body, angle, weights.base, alternate);

    // Without a head drawable the whole second look is left out, eyes included; drawHead relies on
    // this test and uses headDrawable unchecked.
    if (mix > 0.001f && headDrawable != nullptr)
        drawCachedMewlarkLook (g, x, y, width, height, body, angle, weights.mewlark, slider);
}

void QuibKnobLookAndFeel::drawCachedMewlarkLook (juce::Graphics& g, int x, int y, int width, int height,
                                                 juce::Rectangle<float> body, float angle, float a, const juce::Slider& slider)
{
    // Comparing this state with the last one decides whether the kept picture may be drawn back,
    // so anything new that changes how drawHead draws has to be added here. The position is left
    // out and handed to headPicture separately.
    HeadState state;
    state.width = width;
    state.height = height;
    state.physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    state.angle = angle;
    state.alpha = a;
    // The scale is capped, so a property of 2.0 draws at 1.25.
    state.visualScale = (float) juce::jlimit (0.0, 1.25, property (slider, KnobProperties::visualScale, 1.0));
    state.outline = colourProperty (slider, KnobProperties::outlineColour, QuibPalette::accentColour);
    state.eyes = chooseEyes (property (slider, KnobProperties::eyeOverride, false),
                             colourProperty (slider, KnobProperties::eyeColour, QuibPalette::alternateEyeColour),
                             property (slider, KnobProperties::alternate, false),
                             clamped01 (property (slider, KnobProperties::modAmount, 0.0)),
                             clamped01 (property (slider, KnobProperties::modPulse, 0.0)));

    // Only the look at full strength is kept: composed over transparency at a partial opacity
    // its layers would round apart from the same layers drawn in place (by up to 10 of 255),
    // and the hover fade and the edition crossfade change it on every frame anyway. A
    // whole-number scale keeps the picture on the physical pixel grid, where drawing it back is
    // a plain copy of its pixels; at any other scale the look is drawn directly too.
    const bool kept = cachesHead && a >= 0.999f && width > 0 && height > 0
                      && headPicture.paint (g, slider, { x, y, width, height }, state == headPictureState,
                                            [&] (juce::Graphics& pg, int)
                                            { drawHead (pg, body, angle, a, state.visualScale, state.outline); });
    // Recorded only when headPicture did the painting, because the next call trusts this state to
    // describe the picture; a head drawn directly must not replace it.
    if (kept)
        headPictureState = state;
    else
        drawHead (g, body, angle, a, state.visualScale, state.outline);

    // The eyes over it, drawn each time: the modulation indicator pulses them on every frame.
    drawEyes (g, body, angle, a, state.visualScale, state.eyes);
}

void QuibKnobLookAndFeel::drawBaseLook (juce::Graphics& g, juce::Rectangle<float> body, float angle, float a,
                                        bool alternate) const
{
    const auto centre = body.getCentre();
    const auto r = juce::jmin (body.getWidth(), body.getHeight()) / 2.0f;
    auto withAlpha = [] (juce::Colour c, float opacity) { return c.withAlpha (alphaOf (opacity)); };

    // The shadow goes down first, 1.5 pixels lower, so the body covers it except for a thin
    // crescent at the bottom.
    g.setColour (withAlpha (QuibPalette::black, 0.45f * a));
    g.fillEllipse (body.translated (0.0f, 1.5f));

    // The opacity is worked into both gradient colours, as it is into each colour of this look, so
    // the layers fade separately and are not composed as one picture first.
    g.setGradientFill (juce::ColourGradient (withAlpha (bodyTopColour, a), centre.x - r, centre.y - r,
                                             withAlpha (bodyBottomColour, a), centre.x + r, centre.y + r, false));
    g.fillEllipse (body);

    g.setColour (withAlpha (QuibPalette::black, 0.72f * a));
    g.drawEllipse (body, 1.0f);

    g.setColour (withAlpha (QuibPalette::secondaryAccentColour, 0.22f * a));
    g.drawEllipse (body.getX() + 1.5f, body.getY() + 1.5f, juce::jmax (0.0f, body.getWidth() - 3.0f),
                   juce::jmax (0.0f, body.getHeight() - 3.0f), 1.0f);

    // The pointer: three widening glow strokes under a bright core line.
    const auto line = juce::Line<float> (pointAt (centre, angle, 0.48f * r), pointAt (centre, angle, 0.82f * r));
    const auto colour = alternate ? QuibPalette::accentColour : QuibPalette::white;
    const auto tip = alternate ? QuibPalette::accentColour.brighter (0.32f) : QuibPalette::white;

    struct Stroke { juce::Colour colour; float opacity, thickness; };
    const Stroke strokes[] = { { colour, 0.11f, 7.2f }, { colour, 0.24f, 4.6f }, { colour, 0.62f, 2.6f }, { tip, 0.99f, 1.35f } };

    juce::Path path;
    path.startNewSubPath (line.getStart());
    path.lineTo (line.getEnd());

    // Widest and faintest first, so that each narrower stroke builds up the brightness towards the
    // middle.
    for (const auto& s : strokes)
    {
        g.setColour (withAlpha (s.colour, s.opacity * a));
        g.strokePath (path, juce::PathStrokeType (s.thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

juce::Rectangle<float> QuibKnobLookAndFeel::headBox (juce::Rectangle<float> body, float visualScale) noexcept
{
    const auto centre = body.getCentre();
    // A body of 34 gives a head of about 23.1 pixels, or 28.9 at the largest scale. drawHead and
    // drawEyes both take their box from here, which keeps the eyes on the face.
    const auto s = juce::jmin (body.getWidth(), body.getHeight()) * 0.68f * visualScale;
    return { centre.x - s / 2.0f, centre.y - s / 2.0f, s, s };
}

void QuibKnobLookAndFeel::drawHead (juce::Graphics& g, juce::Rectangle<float> body, float angle, float a,
                                    float visualScale, juce::Colour outline)
{
    const juce::Graphics::ScopedSaveState saved (g);
    const auto centre = body.getCentre();
    // The whole head turns about the body's centre, and the saved state undoes the rotation on
    // return.
    g.addTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));

    const auto head = headBox (body, visualScale);
    const auto s = head.getWidth();

    if (accentHeadDrawable != nullptr)
    {
        // Recolouring finds only the colour it is told to replace, so each new outline starts from
        // a fresh copy of the accent-coloured head. The copy is kept until the outline changes,
        // which spares repeated frames the work.
        if (glowHeadDrawable == nullptr || glowHeadColour != outline)
        {
            glowHeadDrawable = accentHeadDrawable->createCopy();
            glowHeadDrawable->replaceColour (QuibPalette::accentColour, outline);
            glowHeadColour = outline;
        }

        struct Pass { float grow, opacity; };
        // Each pass is the same head enlarged about its centre, so only a rim shows once the real
        // head is on top: about 1.5 pixels nearly solid, with fainter rims out to 2.4.
        for (const auto& pass : { Pass { 2.4f, 0.14f }, Pass { 1.9f, 0.22f }, Pass { 1.5f, 0.98f } })
        {
            const auto side = juce::jmax (0.0f, s + 2.0f * pass.grow);
            glowHeadDrawable->drawWithin (g, { head.getX() - pass.grow, head.getY() - pass.grow, side, side },
                                          juce::RectanglePlacement::centred, pass.opacity * a);
        }
    }

    headDrawable->drawWithin (g, head, juce::RectanglePlacement::centred, a);
}

void QuibKnobLookAndFeel::drawEyes (juce::Graphics& g, juce::Rectangle<float> body, float angle, float a,
                                    float visualScale, const Eyes& eyes)
{
    if (! eyes.shown)
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    const auto centre = body.getCentre();
    // The same rotation as in drawHead, repeated because the eyes are painted apart from the kept
    // head picture.
    g.addTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));

    const auto head = headBox (body, visualScale);
    const auto s = head.getWidth();
    const auto k = eyes.strength;
    // Turns 5.2 units of the head drawing's view box into pixels, so the eye circles grow and
    // shrink with the head.
    const auto u = 5.2f / eyeViewBoxSize * s;
    const auto core = eyes.colour.brighter (0.45f);

    struct Circle { float diameter; juce::Colour colour; float opacity; };
    // Two halos under a core. From strength 0.18 to 1 the outer halo grows from 2.8 to 3.7 units
    // and its opacity from 0.036 to 0.2, while the core keeps its size and never drops below 0.45
    // of its opacity, so a faint pulse still shows an eye.
    const Circle circles[] = { { (1.1f * k + 2.6f) * u, eyes.colour, 0.2f * a * k },
                               { (0.7f * k + 1.8f) * u, eyes.colour, 0.62f * a * k },
                               { 1.45f * u, core, 0.96f * a * juce::jmax (k, 0.45f) } };

    // Counts 0 to 2 for the left eye and 3 to 5 for the right, so a given circle has the same slot
    // in eyeFills on every paint; changing the order of the loops would reassign them.
    size_t slot = 0;
    for (const auto eyeX : { leftEyeX, rightEyeX })
    {
        // The eye positions are view box coordinates, scaled onto the unrotated head box; the
        // transform set above then turns them with the head.
        const juce::Point<float> eye (head.getX() + eyeX / eyeViewBoxSize * s, head.getY() + eyeY / eyeViewBoxSize * s);

        for (const auto& c : circles)
        {
            g.setColour (c.colour.withAlpha (alphaOf (c.opacity)));
            eyeFills.fillEllipse (g, slot++, juce::Rectangle<float> (c.diameter, c.diameter).withCentre (eye));
        }
    }
}
