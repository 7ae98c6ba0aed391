#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FramePixels.h"

#include <functional>

class QuiboltAudioProcessor;

/** The word mark at the top of the editor: the name of the edition in use as a glowing
    outlined text with a diagonal gradient. A left press calls onClick (the editor decides
    what it does); a right press plays the edition's logo clip (the base clip in Quibolt, the
    purr in Mewlark and Torvex). Repaints only when asked: the editor repaints it after an
    edition change. */
class QuibLogo : public juce::Component,
                 public juce::SettableTooltipClient
{
public:
    /** The processor is not owned; without one the logo reads "Quibolt" and plays nothing. */
    explicit QuibLogo (QuiboltAudioProcessor* processor = nullptr);
    ~QuibLogo() override;

    std::function<void()> onClick;

    /** "Torvex" in the game mode, "Mewlark" in the Mewlark edition, else "Quibolt". */
    juce::String getEditionText() const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    QuiboltAudioProcessor* processor = nullptr;

    /** The strokes and the fill of the word, from the kept outlines. */
    void drawWord (juce::Graphics&, const juce::String& text, float physicalScale);

    // The text's outline and its three strokes, made again only when the size, the text or
    // the physical scale (which sets the strokes' precision) changes: the game repaints the
    // whole window on every tick.
    struct Outlines
    {
        int width = 0, height = 0;
        float physicalScale = 0.0f;
        juce::String text;
        juce::Path fill, strokes[3];
    };
    Outlines outlines;

    // The word drawn once at a whole-number physical scale: the game draws the logo on every
    // tick, and its strokes and gradient cost far more than drawing their result again.
    FramePixels::KeptPicture picture;
    juce::String pictureText;
    bool keepsPicture = true;   // false: drawn directly every time (for the tests' comparison)

    friend struct LogoTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibLogo)
};
