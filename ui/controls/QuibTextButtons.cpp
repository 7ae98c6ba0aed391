/*
 * Paints the background and the single line of text of the editor's text buttons. One helper works
 * out the font and the text box for both the drawing and the layout query, so the reported glyphs
 * match the painted ones. The background is built as a path on each draw and handed to the kept
 * fills of that button.
 */
#include "QuibTextButtons.h"

namespace
{
    constexpr float minimumHorizontalScale = 0.58f;

    struct TextBox
    {
        juce::Font font;
        juce::Rectangle<int> area;
    };

    /** The framework's font and text box for a text button. */
    TextBox textBox (juce::LookAndFeel_V4& look, juce::TextButton& button)
    {
        const auto font = look.getTextButtonFont (button, button.getHeight());
        const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
        const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
        const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
        // The local fontHeight is 60 % of the font's height and caps both side indents. For an 80
        // by 24 button with a font of height 14 it is 8 and cornerSize is 12, so each indent is 8
        // and the text box is 64 by 16. A side joined to a neighbour gets only 2 + 12 / 4 = 5.
        const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
        const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
        return { font, { leftIndent, yIndent, button.getWidth() - leftIndent - rightIndent, button.getHeight() - yIndent * 2 } };
    }
}

void QuibTextButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                                      bool isHighlighted, bool isDown)
{
    // LookAndFeel_V4's background, shape for shape.
    const auto cornerSize = 6.0f;
    // The half-pixel inset centres the 1 pixel outline on the path, so it fills whole pixels and
    // stays inside the button.
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f, 0.5f);

    auto baseColour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                                      .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    if (isDown || isHighlighted)
        baseColour = baseColour.contrasting (isDown ? 0.2f : 0.05f);

    const bool flatOnLeft = button.isConnectedOnLeft(), flatOnRight = button.isConnectedOnRight();
    const bool flatOnTop = button.isConnectedOnTop(), flatOnBottom = button.isConnectedOnBottom();
    juce::Path path;
    // A corner is round only when neither of the edges meeting there is joined: a button connected
    // on its right keeps both left corners round.
    if (flatOnLeft || flatOnRight || flatOnTop || flatOnBottom)
        path.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerSize, cornerSize,
                                  ! (flatOnLeft || flatOnTop), ! (flatOnRight || flatOnTop),
                                  ! (flatOnLeft || flatOnBottom), ! (flatOnRight || flatOnBottom));
    else
        path.addRoundedRectangle (bounds, cornerSize);

    // The first draw of a button creates its entry. Fill and outline use different indices, 0 and
    // 1, because they are different shapes.
    auto& fills = backgroundFills[&button];
    g.setColour (baseColour);
    fills.fill (g, 0, path);
    g.setColour (button.findColour (juce::ComboBox::outlineColourId));
    fills.stroke (g, 1, path, juce::PathStrokeType (1.0f));
}

void QuibTextButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto box = textBox (*this, button);
    // On a very narrow button the indents use up the width: 4 pixels wide and 24 high gives 4 - 3
    // - 3 = -2, and no text is drawn.
    if (box.area.getWidth() <= 0)
        return;

    g.setFont (box.font);
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                       .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.drawFittedText (button.getButtonText(), box.area, juce::Justification::centred, 1, minimumHorizontalScale);
}

juce::GlyphArrangement QuibTextButtonLookAndFeel::getTextLayout (juce::TextButton& button)
{
    const auto box = textBox (*this, button);
    juce::GlyphArrangement glyphs;
    // Justification, line count and minimum scale must stay the same as in drawButtonText, or the
    // layout no longer describes what is painted. Without room for text the arrangement stays
    // empty.
    if (box.area.getWidth() > 0)
        glyphs.addFittedText (box.font, button.getButtonText(), (float) box.area.getX(), (float) box.area.getY(),
                              (float) box.area.getWidth(), (float) box.area.getHeight(),
                              juce::Justification::centred, 1, minimumHorizontalScale);
    return glyphs;
}
