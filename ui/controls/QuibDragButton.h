#pragma once

#include "QuibIconButton.h"

/** The button the rendered drop is dragged from. Arriving over it or pressing it with the left
    button asks for the file to be prepared (onPrepareDrag); once the left button has carried
    the pointer 5 pixels from the press, onBeginDrag fires, once per press. Drawn like
    QuibIconButton, with the icon over the whole highlight. */
class QuibDragButton : public QuibIconButtonBase
{
public:
    explicit QuibDragButton (std::unique_ptr<juce::Drawable> icon);
    ~QuibDragButton() override;

    std::function<void()> onPrepareDrag;
    std::function<void()> onBeginDrag;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    bool dragStarted = false;
    juce::Point<float> pressPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibDragButton)
};
