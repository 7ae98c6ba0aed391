#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's picture kept in an opaque RGB image of its own, in the window's physical
    pixels. Each paint first draws what was invalidated since the last one into that image (the
    editor and its children as they always draw, with FramePixels open to them, so that they
    can compose their fills and kept pictures straight into its rows), then copies the image
    into the window. The framework blends the same way into RGB as into the opaque pixels of a
    window, so the picture is the one painted directly.

    At a physical scale that is not a whole number the editor paints directly, as without it.
    The framework calls it for the editor when a parent paints it; the editor's own
    paintEntireComponent does not use it. */
class EditorFrame : public juce::CachedComponentImage
{
public:
    explicit EditorFrame (juce::Component& owner);
    ~EditorFrame() override;

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    juce::Component& owner;
    juce::Image image;
    int imageScale = 0;
    juce::RectangleList<int> invalid;   // the owner's coordinates

    JUCE_DECLARE_NON_COPYABLE (EditorFrame)
};
