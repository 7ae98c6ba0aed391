#pragma once

// The editor's backdrop: the embedded backgrounds with their crossfades, the game mode's
// glitch layer and beacon, the vignette and the window frames. The static layers are
// composed once per window size into a cached opaque image, so an idle repaint of a knob
// only copies its own area back.

#include <juce_graphics/juce_graphics.h>

#include "FramePixels.h"
#include "KeptFills.h"

#include <map>
#include <vector>

/** Draws `image` over `area`, cropped to the area's aspect and centred (the crop that covers
    the area), at `opacity` clamped to 0..1. Nothing for an invalid image, an opacity of
    0.0001 or less, or an empty area. */
void drawImageCover (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, float opacity);

/** The game's glitch values for one frame, as the game frame hands them to the game overlay. */
struct GlitchFrame
{
    float hue = 0.0f;
    float phase = 0.0f;
    float intensity = 0.0f;
    int bursts = 0;
    int flash = 0;
    int hueJumps = 0;
    bool boosted = false; // the fast glitch mode
};

/** Everything the backdrop's picture depends on besides the window size. */
struct BackdropState
{
    float orbPositionMix = 0.0f;       // 0 base background, 1 Mewlark background
    bool mewlark = false;
    bool torvexActive = false;
    bool exitTransitionActive = false;
    int exitTransitionTicks = 0;
    float altBackgroundMix = 0.0f;     // the game's third background
    GlitchFrame glitch;
    float sparkAmount = 1.0f;          // raw torvexSparkAmount (1 when missing)
    float sparkSpeed = 1.0f;           // raw torvexSparkSpeed (1 when missing)

    bool gameVisuals() const noexcept { return torvexActive || exitTransitionActive; }
};

class EditorBackdrop
{
public:
    void setImages (juce::Image base, juce::Image mewlark, juce::Image torvex);

    /** Paints the backdrop of a width x height window; into `frame`'s rows directly when the
        window is drawn into a frame (FramePixels.h) whose top left it covers. */
    void paint (juce::Graphics& g, int width, int height, const BackdropState& state,
                const FramePixels::Target* frame = nullptr);

    /** Drops every cached layer (the next paint composes them again). */
    void clearCache();

private:
    juce::Image baseBackground, mewlarkBackground, torvexBackground;

    // The caches, all at the window's size in physical pixels.
    juce::Point<int> cacheSize;
    float cacheScale = 0.0f;
    juce::Image scaledBase, scaledMewlark, scaledTorvex; // each background covering the window
    juce::Image frameLayer;                              // vignette and frames, transparent
    // Opaque: the fill and the backgrounds; outside the game also vignette and frames, in the
    // game the third background at its level instead (the glitch goes between them).
    juce::Image staticLayer;
    int staticVersion = 0;                               // counts the sums the static layer has held
    float staticMix = -1.0f, staticAlt = -1.0f;
    bool staticHasFrames = false;
    // Its opaque parts, each covering the window: the fill alone and each background, plain
    // and with the vignette and frames over them; the static layer is their weighted sum.
    juce::Image plainFill, framedFill, framedBase, framedMewlark, framedTorvex;

    struct WeightedLayer
    {
        const juce::Image* image;
        float weight;
    };

    // The glitch layer's ghost: a background covering the window grown by t pixels on every
    // side, one image per t (1..9) met so far, kept only while the game's visuals run.
    std::map<int, juce::Image> mewlarkGhosts, torvexGhosts;

    void prepareCache (int width, int height, float scale);
    const juce::Image& scaled (juce::Image& cache, const juce::Image& source);
    const juce::Image& getFrameLayer (int width, int height);
    const juce::Image& getStaticLayer (int width, int height, float mix, float alt, bool withFrames);
    /** `source` (the fill when null) with the vignette and frames over it when asked, cached. */
    const juce::Image& getLayerOver (juce::Image& cache, const juce::Image* source, bool withFrames, int width, int height);
    void sumLayers (juce::Image& destination, const std::vector<WeightedLayer>& layers);
    /** dst = the rows' bytes weighted (in 1/256, adding up to 256), rounded. */
    static void sumRow (juce::uint8* dst, const std::vector<const juce::uint8*>& rows,
                        const std::vector<juce::uint64>& weights, size_t numBytes) noexcept;
    void drawLayer (juce::Graphics& g, const juce::Image& layer, float opacity = 1.0f) const;
    void drawScaledAt (juce::Graphics& g, juce::Image& cache, const juce::Image& source, int x, float opacity);
    void drawGhost (juce::Graphics& g, std::map<int, juce::Image>& ghosts, const juce::Image& source, int t,
                    juce::Point<int> origin, int width, int height, float opacity);

    /** The glitch layer of one frame worked out: what paintGlitch draws, in its order. */
    struct GlitchPlan
    {
        struct Strip { int y, height, shift; };
        struct Bar { int y, height; juce::Colour colour; };

        int t = 0;                            // the ghost's growth; no ghost when 0
        juce::Point<int> ghostOrigin;
        float ghostOpacity = 0.0f;
        Strip slices[8] {};
        int numSlices = 0;
        float sliceOpacity = 0.0f;
        juce::Colour wash;
        Bar bars[7] {};
        int numBars = 0;
    };

    static GlitchPlan planGlitch (int width, int height, const BackdropState& state);
    /** The background scaled over the window grown by t pixels on every side, cached per t. */
    const juce::Image& getGhost (std::map<int, juce::Image>& ghosts, const juce::Image& source, int t, int width, int height);
    void paintGlitch (juce::Graphics& g, int width, int height, const BackdropState& state);
    void paintBeacon (juce::Graphics& g, int width, int height, const BackdropState& state);

    // The beacon's shapes keep their outlines while the hue moves their colours on every frame.
    KeptFills beaconFills;

    // The game's frame below the beacon in one pass over the pixels, at a whole-number
    // physical scale: the static layer, the glitch layer and the vignette and frames, each
    // blended with the framework's own arithmetic, so the picture is the layered one.
    juce::Image gameFrame;                      // opaque, the frame's result where it is drawn as an image
    juce::Image frameColours, frameAlphas;      // the vignette and frames split: premultiplied colour, alpha in every byte
    std::vector<juce::Range<int>> frameColourlessSpans; // each row's longest run of pixels without colour there
    std::vector<juce::uint8> fillColours, fillAlphas; // spans of the solid fills' rows: the tint, then each bar
    bool composesGameFrameInOnePass = true;     // false: the layered drawing (for the tests' comparison)

    // The static layer with the ghosts over it, and what it was made from.
    struct GhostedKey
    {
        int staticVersion = -1, t = 0, numGhosts = 0;
        juce::Point<int> origin;
        int backgrounds[2] {};   // 0 the Mewlark background, 1 the third
        int levels[2] {};        // the alpha bytes they are drawn at, plus one

        bool operator== (const GhostedKey& o) const noexcept
        {
            return staticVersion == o.staticVersion && t == o.t && numGhosts == o.numGhosts && origin == o.origin
                && backgrounds[0] == o.backgrounds[0] && backgrounds[1] == o.backgrounds[1]
                && levels[0] == o.levels[0] && levels[1] == o.levels[1];
        }
    };
    juce::Image ghostedLayer;
    GhostedKey ghostedKey;

    bool canComposeGameFrame() const noexcept;
    /** The game's frame below the beacon over `area` of `out` (RGB, the frame's pixel (0, 0)
        at out's), each row composed in place. */
    void composeGameFrame (int width, int height, const BackdropState& state, const juce::Image::BitmapData& out,
                           juce::Rectangle<int> area);
    /** The opaque layer's rows over `area` of `out`, copied. */
    static void copyRows (const juce::Image& layer, const juce::Image::BitmapData& out, juce::Rectangle<int> area);

    friend struct EditorBackdropTestAccess;
};

/** The fill under everything. */
inline const juce::Colour backdropFillColour { 0xff03060fu };

/** Vignette and frames of a width x height window, as the static layer holds them. */
void paintVignetteAndFrames (juce::Graphics& g, int width, int height);
