#include "QuibIconButton.h"

#include "QuibPalette.h"
#include "RendererAccess.h"

namespace
{
    /** What the framework's Drawable keeps to itself and uses when it draws: the offset of its
        own origin and the clip path it may carry. */
    struct DrawableInternals : juce::Drawable
    {
        static juce::Point<int> originOf (const juce::Drawable& d) { return d.*(&DrawableInternals::originRelativeToComponent); }
        static bool hasClipPath (const juce::Drawable& d) { return (d.*(&DrawableInternals::drawableClipPath)) != nullptr; }
    };
}

QuibIconButtonBase::QuibIconButtonBase (std::unique_ptr<juce::Drawable> iconToUse, int inset, float opacity)
    : icon (std::move (iconToUse)),
      iconColour (QuibPalette::accentColour),
      iconInset (inset),
      idleOpacity (opacity)
{
}

QuibIconButtonBase::~QuibIconButtonBase() = default;

void QuibIconButtonBase::setIconColour (juce::Colour newColour)
{
    if (newColour == iconColour)
        return;

    if (icon != nullptr)
        icon->replaceColour (iconColour, newColour);

    iconColour = newColour;
    ++iconVersion;
    repaint();
}

void QuibIconButtonBase::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void QuibIconButtonBase::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void QuibIconButtonBase::paint (juce::Graphics& g)
{
    const auto frame = FramePixels::Target::find (g, *this);
    const auto w = (float) getWidth(), h = (float) getHeight();

    if (hovered)
    {
        g.setColour (iconColour.withAlpha (0.12f));
        g.fillEllipse (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f));
    }

    if (icon != nullptr)
    {
        const auto inset = (float) iconInset;
        const juce::Rectangle<float> area (inset, inset, juce::jmax (0.0f, w - 2.0f * inset),
                                           juce::jmax (0.0f, h - 2.0f * inset));
        const auto opacity = hovered ? 1.0f : idleOpacity;
        if (opacity < 1.0f && keepsLayer && paintKeptLayer (g, frame ? &*frame : nullptr, area, opacity))
            return;
        icon->drawWithin (g, area, juce::RectanglePlacement::centred, opacity);
    }
}

bool QuibIconButtonBase::paintKeptLayer (juce::Graphics& g, const FramePixels::Target* frame, juce::Rectangle<float> area,
                                         float opacity)
{
    // The steps of the framework's Drawable::drawWithin below full opacity: the icon's
    // transform, then its paint into a transparency layer over the clip's bounds, which ends
    // drawn over the image at that opacity. While the transform, the clip and the icon stay
    // the same, so does the layer: it is kept and drawn again as the layer's end draws it.
    if (DrawableInternals::hasClipPath (*icon))
        return false;

    const auto origin = DrawableInternals::originOf (*icon);
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::translation ((float) -origin.x, (float) -origin.y)
                        .followedBy (icon->getTransform())
                        .followedBy (juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                         .getTransformToFit (icon->getDrawableBounds(), area)));
    if (g.isClipEmpty())
        return true;

    auto* state = RendererAccess::stateOf (g.getInternalContext());
    if (state == nullptr || state->clip == nullptr || ! state->image.isValid())
        return false;
    const auto* rectangles = RendererAccess::clipRectanglesOf (*state);
    if (rectangles == nullptr || rectangles->getNumRectangles() != 1)
        return false;

    const LayerKey key { state->transform.getTransform(), state->transform.isOnlyTranslated, rectangles->getBounds(), iconVersion };
    if (! keptLayer.isValid() || ! (key == keptKey))
    {
        g.beginTransparencyLayer (opacity);
        auto* layer = RendererAccess::stateOf (g.getInternalContext());
        keptLayer = layer != nullptr ? layer->image : juce::Image();
        icon->paintEntireComponent (g, true);
        g.endTransparencyLayer();
        keptKey = key;
        keptSprite = {};
        return true;
    }

    // The layer's end draws it through the framework's image fill at the opacity: in a frame
    // the layer goes over the rows as a sprite scaled the same way, to the byte.
    if (frame != nullptr)
    {
        if (! keptSprite.isValid())
            keptSprite = FramePixels::Sprite (keptLayer, opacity);
        frame->draw (keptSprite, key.bounds.getPosition() - frame->getOrigin());
        return true;
    }

    auto context = state->image.createLowLevelContext();
    context->setOpacity (opacity);
    context->drawImage (keptLayer, juce::AffineTransform::translation (key.bounds.getPosition().toFloat()));
    return true;
}

//==============================================================================
QuibIconButton::QuibIconButton (std::unique_ptr<juce::Drawable> iconToUse)
    : QuibIconButtonBase (std::move (iconToUse), 2, 0.92f)
{
}

QuibIconButton::~QuibIconButton() = default;

void QuibIconButton::mouseDown (const juce::MouseEvent& e)
{
    // The right button is tested first, so it wins when both are held.
    if (e.mods.isRightButtonDown())
    {
        if (onRightClick)
            onRightClick();
    }
    else if (e.mods.isLeftButtonDown())
    {
        if (onClick)
            onClick();
    }
}
