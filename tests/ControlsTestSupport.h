#pragma once

// Support for the tests of the small controls: the embedded icons as the editor hands them
// over, change gestures seen through a parameter listener, a window that records repaints
// without a window system, and ink measurements of painted images.

#include "UiTestSupport.h"

#include "BinaryData.h"
#include "QuibPalette.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <utility>
#include <map>
#include <memory>
#include <vector>

namespace ControlsTest
{
    /** An embedded SVG icon drawn in the accent colour, the colour the buttons start with
        (the editor's icon factory recolours black and 0xff292d32 the same way). */
    inline std::unique_ptr<juce::Drawable> accentIcon (const char* resourceName)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (resourceName, size);
        if (data == nullptr)
            return {};
        auto icon = juce::Drawable::createFromImageData (data, (size_t) size);
        if (icon != nullptr)
        {
            icon->replaceColour (juce::Colours::black, QuibPalette::accentColour);
            icon->replaceColour (juce::Colour (0xff292d32u), QuibPalette::accentColour);
        }
        return icon;
    }

    /** Counts the change gestures and value writes of the parameters it listens to, by ID. */
    struct GestureRecorder : juce::AudioProcessorParameter::Listener
    {
        explicit GestureRecorder (juce::AudioProcessorValueTreeState& state, std::initializer_list<const char*> ids)
        {
            for (auto* id : ids)
                if (auto* parameter = state.getParameter (id))
                {
                    parameter->addListener (this);
                    watched.push_back (parameter);
                }
        }

        ~GestureRecorder() override
        {
            for (auto* parameter : watched)
                parameter->removeListener (this);
        }

        void parameterValueChanged (int index, float) override { ++writes[idOf (index)]; }

        void parameterGestureChanged (int index, bool starting) override
        {
            ++(starting ? begins : ends)[idOf (index)];
        }

        juce::String idOf (int index) const
        {
            for (auto* parameter : watched)
                if (parameter->getParameterIndex() == index)
                    return parameter->getParameterID();
            return {};
        }

        int totalWrites() const
        {
            int total = 0;
            for (const auto& entry : writes)
                total += entry.second;
            return total;
        }

        std::vector<juce::RangedAudioParameter*> watched;
        std::map<juce::String, int> begins, ends, writes;
    };

    /** A window without a window system: it records what its component asks to repaint, so
        tests see a control's repaints without an X server, and without the exposes other test
        processes' windows cause on a shared display. */
    struct RecordingPeer : juce::ComponentPeer
    {
        RecordingPeer (juce::Component& c, int styleFlags) : juce::ComponentPeer (c, styleFlags)
        {
            bounds = c.getBounds();
        }

        void repaint (const juce::Rectangle<int>& area) override { repaints.push_back (area); }

        void* getNativeHandle() const override { return nullptr; }
        void setVisible (bool) override {}
        void setTitle (const juce::String&) override {}
        void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
        juce::Rectangle<int> getBounds() const override { return bounds; }
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
        void setMinimised (bool) override {}
        bool isMinimised() const override { return false; }
        void setFullScreen (bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon (const juce::Image&) override {}
        bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
        juce::ComponentPeer::OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop (bool) override { return false; }
        void toFront (bool) override {}
        void toBehind (juce::ComponentPeer*) override {}
        bool isFocused() const override { return false; }
        void grabFocus() override {}
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
        void performAnyPendingRepaintsNow() override {}
        void setAlpha (float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return { "Recording" }; }

        juce::Rectangle<int> bounds;
        std::vector<juce::Rectangle<int>> repaints;
    };

    /** A control shown in a RecordingPeer: showing, as on screen, with its repaints recorded. */
    template <typename Control>
    struct OnRecordingPeer : Control
    {
        template <typename... Args>
        explicit OnRecordingPeer (juce::Rectangle<int> bounds, Args&&... args) : Control (std::forward<Args> (args)...)
        {
            this->setBounds (bounds);
            this->addToDesktop (0);
            this->setVisible (true);
        }

        ~OnRecordingPeer() override { this->removeFromDesktop(); }

        juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
        {
            return new RecordingPeer (*this, styleFlags);
        }

        std::vector<juce::Rectangle<int>>& repaints()
        {
            return static_cast<RecordingPeer*> (this->getPeer())->repaints;
        }

        /** The repaints asked for since the last call. */
        std::vector<juce::Rectangle<int>> takeRepaints() { return std::exchange (repaints(), {}); }
    };

    /** The bounds of every pixel whose alpha exceeds the threshold (empty when none). */
    inline juce::Rectangle<int> inkBounds (const juce::Image& image, int alphaThreshold = 0)
    {
        int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if ((int) image.getPixelAt (x, y).getAlpha() > alphaThreshold)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                }
        return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
    }

    /** The sum of the alpha of every pixel inside the area. */
    inline int64_t ink (const juce::Image& image, juce::Rectangle<int> area)
    {
        area = area.getIntersection (image.getBounds());
        int64_t total = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                total += image.getPixelAt (x, y).getAlpha();
        return total;
    }

    inline int64_t ink (const juce::Image& image) { return ink (image, image.getBounds()); }

    inline bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    /** The component painted at its own size over an opaque panel-coloured backdrop (the
        controls draw over the editor's backgrounds), for the gallery. */
    inline juce::Image onBackdrop (juce::Component& component, juce::Colour backdrop = QuibPalette::panelColour)
    {
        const auto painted = UiTest::paintToImage (component);
        juce::Image image (juce::Image::ARGB, painted.getWidth(), painted.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (backdrop);
        g.drawImageAt (painted, 0, 0);
        return image;
    }

    /** Images laid out top to bottom (or left to right) with a gap, for one gallery picture
        of several states. */
    inline juce::Image stack (const std::vector<juce::Image>& images, bool vertical = true, int gap = 6,
                              juce::Colour backdrop = juce::Colour (0xff05070cu))
    {
        int along = 0, across = 0;
        for (const auto& image : images)
        {
            along += (vertical ? image.getHeight() : image.getWidth()) + gap;
            across = juce::jmax (across, vertical ? image.getWidth() : image.getHeight());
        }
        const int w = vertical ? across + 2 * gap : along + gap;
        const int h = vertical ? along + gap : across + 2 * gap;
        juce::Image out (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true, juce::SoftwareImageType());
        juce::Graphics g (out);
        g.fillAll (backdrop);
        int position = gap;
        for (const auto& image : images)
        {
            g.drawImageAt (image, vertical ? gap : position, vertical ? position : gap);
            position += (vertical ? image.getHeight() : image.getWidth()) + gap;
        }
        return out;
    }

    /** The three UI sizes the editor offers. */
    inline const std::array<int, 3> uiScales { 100, 150, 200 };

    /** A length in the editor's design units at a UI size, as its layout rounds it
        (705 x 354 pixels at 100 % for 470 x 236 units). */
    inline int unitsToPixels (float units, int scalePercent, bool vertical = false)
    {
        const auto pixels = vertical ? juce::roundToInt (354.0f * (float) scalePercent / 100.0f) / 236.0f
                                     : juce::roundToInt (705.0f * (float) scalePercent / 100.0f) / 470.0f;
        return juce::roundToInt (units * pixels);
    }
}
