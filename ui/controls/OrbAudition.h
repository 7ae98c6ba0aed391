#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class QuiboltAudioProcessor;

/** The round audition button in the middle of the editor. A left press plays the current
    patch (a preview note) and lights a short glow; a right press calls onRightClick, or stops
    everything when none is set. In the Mewlark and Torvex editions it has two eyes that the
    editor lights (setEyeGlow); in the game mode it can show a blinking, colour-cycling card
    (startFlash). It draws only the glow rings, the eyes and the card, and takes clicks only
    inside the ellipse inscribed in its bounds.

    Its 50 ms timer runs only while a glow or a flash needs it. */
class OrbAudition : public juce::Component,
                    public juce::SettableTooltipClient,
                    public juce::Timer
{
public:
    explicit OrbAudition (QuiboltAudioProcessor& processor);
    ~OrbAudition() override;

    std::function<void (bool)> onHoverChanged;
    std::function<void()> onClick;
    std::function<void()> onRightClick;

    /** The game mode's look: its tooltip, the right-press glow and the flash card. Switching
        it off ends any flash at once. */
    void setTorvexMode (bool on);

    /** Lights the eyes in this colour, or puts them out; repaints only the band that holds
        them, and nothing when nothing visible changes. */
    void setEyeGlow (juce::Colour colour, bool lit);

    /** Shows the flash card for max (1, round (seconds x 20)) ticks. style 1 reads "Are You" /
        "A" / "Torvex?", any other "RIGHT CLICK" / "TO" / "RANDOMISE". */
    void startFlash (float seconds, int style);
    /** Ends the flash at once, without its fade-out. */
    void stopFlash();

    /** The rectangle setEyeGlow repaints: it holds both eyes with their outer glows. */
    juce::Rectangle<int> getEyeBand() const noexcept;

    float getGlow() const noexcept { return glow; }
    bool isTorvexMode() const noexcept { return torvexMode; }
    bool areEyesLit() const noexcept { return eyesLit; }
    juce::Colour getEyeColour() const noexcept { return eyeColour; }
    bool isFlashActive() const noexcept { return flashActive; }
    bool isFlashEnding() const noexcept { return flashEnding; }
    int getFlashTicksLeft() const noexcept { return flashTicksLeft; }
    int getFlashTotalTicks() const noexcept { return flashTotalTicks; }
    int getFlashEndCountdown() const noexcept { return flashEndCountdown; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    void startTimerIfStopped();
    void beginFlashFadeOut();
    void paintGlow (juce::Graphics&, juce::Rectangle<float> area) const;
    void paintEyes (juce::Graphics&, juce::Rectangle<float> area) const;
    void paintFlashCard (juce::Graphics&, juce::Rectangle<float> area) const;

    QuiboltAudioProcessor* processor = nullptr;
    float glow = 0.0f;
    bool eyesLit = false;
    juce::Colour eyeColour;
    bool torvexMode = false;
    bool flashActive = false, flashEnding = false;
    int flashTicksLeft = 0, flashTotalTicks = 0;
    int flashEndCountdown = 0;
    int flashStyle = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbAudition)
};
