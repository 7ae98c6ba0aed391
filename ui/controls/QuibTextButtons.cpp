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
        const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
        const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
        return { font, { leftIndent, yIndent, button.getWidth() - leftIndent - rightIndent, button.getHeight() - yIndent * 2 } };
    }
}

void QuibTextButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto box = textBox (*this, button);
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
    if (box.area.getWidth() > 0)
        glyphs.addFittedText (box.font, button.getButtonText(), (float) box.area.getX(), (float) box.area.getY(),
                              (float) box.area.getWidth(), (float) box.area.getHeight(),
                              juce::Justification::centred, 1, minimumHorizontalScale);
    return glyphs;
}
