#pragma once

// Switches for the pictures the controls keep between paints: each kept picture on, or every
// one drawn directly as it is made, for comparing the two.
#include "KnobTestSupport.h"
#include "QuibIconButton.h"
#include "QuibLogo.h"
#include "QuibMiniDisplay.h"

struct LogoTestAccess
{
    static void keepPicture (QuibLogo& logo, bool on)
    {
        logo.keepsPicture = on;
        logo.picture.clear();
    }
};

struct MiniDisplayTestAccess
{
    static void keepPicture (QuibMiniDisplay& display, bool on)
    {
        display.keepsPicture = on;
        display.picture.clear();
    }
};

struct IconButtonTestAccess
{
    static void keepLayer (QuibIconButtonBase& button, bool on)
    {
        button.keepsLayer = on;
        button.keptLayer = juce::Image();
        button.keptSprite = {};
    }
    static bool holdsLayer (const QuibIconButtonBase& button) { return button.keptLayer.isValid(); }
};

namespace KeptPictureTest
{
    /** Every kept picture in `root` and below it on or off: the knobs' heads and texts, the
        logo, the mini display and the icon buttons. */
    inline void keepPictures (juce::Component& root, bool on)
    {
        if (auto* knob = dynamic_cast<DualModeKnob*> (&root))
        {
            KnobLookTestAccess::cacheHead (*knob, on);
            KnobLookTestAccess::keepTextPicture (*knob, on);
        }
        else if (auto* logo = dynamic_cast<QuibLogo*> (&root))
        {
            LogoTestAccess::keepPicture (*logo, on);
        }
        else if (auto* display = dynamic_cast<QuibMiniDisplay*> (&root))
        {
            MiniDisplayTestAccess::keepPicture (*display, on);
        }
        else if (auto* button = dynamic_cast<QuibIconButtonBase*> (&root))
        {
            IconButtonTestAccess::keepLayer (*button, on);
        }

        for (auto* child : root.getChildren())
            keepPictures (*child, on);
    }
}
