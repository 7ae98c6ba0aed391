#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

/** Drawing straight into a window's own frame. While a component tree is drawn into an opaque
    RGB image of its own (the editor's frame, EditorFrame.h), a paint in it can ask for the
    frame's pixels under its component and compose solid fills and kept pictures there itself,
    a row of bytes at a time with the framework's own blend arithmetic (the result is the
    framework's to the byte), instead of through the graphics context a pixel at a time.

    Everything here runs on the message thread. */
namespace FramePixels
{
    /** A picture with transparency kept for drawing into frames: its premultiplied colour and
        its alpha, each laid out as the frame's RGB rows (the alpha in every channel's byte),
        and for each row the span of its pixels that are not fully transparent. */
    class Sprite
    {
    public:
        Sprite() = default;
        /** From a premultiplied ARGB image (an empty sprite for any other). */
        explicit Sprite (const juce::Image& argb);
        /** The image as the framework draws it at `opacity` over a rectangle: each pixel's
            bytes scaled by the image fill's level (imageFillLevels) before the usual blend. */
        Sprite (const juce::Image& argb, float opacity);

        bool isValid() const noexcept { return colour.isValid(); }
        int getWidth() const noexcept { return colour.getWidth(); }
        int getHeight() const noexcept { return colour.getHeight(); }

    private:
        juce::Image colour, alpha;
        struct Span { int start = 0, end = 0; };
        std::vector<Span> spans;

        friend class Target;
    };

    /** The levels at which the framework's image fill blends an image drawn at `opacity`
        over a rectangle's rows: each row's first pixel at the opacity's alpha byte plus one,
        the others at the level of a covered run (from 254 on, a plain blend: 256). */
    struct ImageFillLevels
    {
        int first, run;
    };
    ImageFillLevels imageFillLevels (float opacity) noexcept;

    /** The frame's pixels that a paint may write: where its component's top left lies in the
        frame, the frame's whole-number physical scale, and the part it may draw (the context's
        clip), all in the frame's physical pixels. */
    class Target
    {
    public:
        /** The frame under `component` when `g` draws into one with nothing between them but a
            whole-pixel offset (no transform, transparency or effect on the way up), else none.
            Ask at the start of a paint, before it changes the context's clip or transform. */
        static std::optional<Target> find (juce::Graphics& g, const juce::Component& component);

        int getScale() const noexcept { return scale; }
        /** The component's top left in the frame. */
        juce::Point<int> getOrigin() const noexcept { return origin; }
        /** The part of the frame this paint may draw. */
        juce::Rectangle<int> getClip() const noexcept { return clip; }
        /** The frame's RGB pixels, for a paint that composes its own rows within the clip. */
        const juce::Image::BitmapData& getPixels() const noexcept { return *pixels; }

        /** The area (the component's coordinates) filled with the colour, as Graphics::fillRect
            fills it. */
        void fillRect (juce::Rectangle<int> area, juce::Colour colour) const noexcept;

        /** The sprite drawn at full opacity with its top left at `topLeft`, in physical pixels
            from the component's top left, as Graphics::drawImageAt draws the image it was made
            from there. */
        void draw (const Sprite& sprite, juce::Point<int> topLeft) const noexcept;

    private:
        Target (const juce::Image::BitmapData& frame, juce::Point<int> topLeft, int frameScale, juce::Rectangle<int> area)
            : pixels (&frame), origin (topLeft), scale (frameScale), clip (area) {}

        const juce::Image::BitmapData* pixels;
        juce::Point<int> origin;
        int scale;
        juce::Rectangle<int> clip;
    };

    /** While it lives, `g` draws `root` into the RGB `pixels` at the whole-number `scale`, and
        the components under `root` may find them through Target::find. */
    class Session
    {
    public:
        Session (juce::Graphics& g, const juce::Image::BitmapData& pixels, int scale, const juce::Component& root);
        ~Session();

    private:
        const juce::LowLevelGraphicsContext* context;
        const juce::Image::BitmapData& pixels;
        const int scale;
        const juce::Component& root;
        Session* previous;

        friend class Target;
        JUCE_DECLARE_NON_COPYABLE (Session)
    };

    /** The context's physical scale when it is a whole number of at least 1, else 0: what is
        drawn once and again is kept only on the physical pixel grid. */
    int wholeScaleOf (juce::Graphics& g);

    //==============================================================================
    /** A part of a component's picture drawn once into a transparent image at a whole-number
        physical scale and drawn again from it while what it shows stays the same: as a
        sprite into a frame, as an image anywhere else. Composed over transparency first, its
        layers round apart from the same layers drawn in place by a step or two of 255. What
        it shows is its owner's to compare; it keeps only its size and scale. */
    class KeptPicture
    {
    public:
        /** The picture of `area` (the owner's coordinates) over `owner`'s paint `g`: the kept
            one while `unchanged` says that what it shows is the same and it holds that area
            at g's whole-number scale, else drawn anew first by `draw` (graphics in the
            owner's coordinates, and that scale). False at a scale that is not a whole
            number, where it neither keeps nor draws anything: the owner draws directly. */
        template <typename Draw>
        bool paint (juce::Graphics& g, const juce::Component& owner, juce::Rectangle<int> area, bool unchanged, Draw&& draw)
        {
            const int scale = wholeScaleOf (g);
            if (scale == 0)
                return false;

            if (! unchanged || ! holds (area, scale))
                redraw (area, scale, [&] (juce::Graphics& pg) { draw (pg, scale); });
            drawInto (g, owner);
            return true;
        }

        void clear();

    private:
        bool holds (juce::Rectangle<int> area, int scale) const noexcept;
        void redraw (juce::Rectangle<int> area, int scale, const std::function<void (juce::Graphics&)>& draw);
        void drawInto (juce::Graphics& g, const juce::Component& owner) const;

        juce::Image image;
        Sprite sprite;
        juce::Rectangle<int> pictureArea;
        int pictureScale = 0;
    };

    //==============================================================================
    /** The framework's PixelRGB blend of premultiplied bytes over a row, byte by byte:
        dst = min (255, colour + (dst (256 - alpha) >> 8)). */
    void overRow (juce::uint8* dst, const juce::uint8* colour, const juce::uint8* alpha, size_t numBytes) noexcept;

    /** The same with one premultiplied colour (its channels in the row's byte order) and
        alpha over `numPixels` pixels of an RGB row. */
    void overColourRow (juce::uint8* dst, juce::PixelRGB colour, int alpha, int numPixels) noexcept;
}
