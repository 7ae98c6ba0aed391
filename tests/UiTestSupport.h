#pragma once

// Support for the tests of the controls and the editor: synthetic mouse events on the
// desktop's main mouse source, components painted into images, pixel checks with a
// tolerance, and the gallery folder of the build tree where tests leave PNGs for a person
// to look at.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/file.h>
 #include <unistd.h>
#endif

namespace juce
{
    // The framework's own message pump (modal loops are off in our library).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace UiTest
{
    /** A mouse event for `target` at `position` (in the target's coordinates), made on the
        desktop's main mouse source. `downPosition` defaults to `position`. */
    inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position,
                                        juce::ModifierKeys modifiers = {}, int clicks = 1,
                                        juce::Point<float> downPosition = { -1.0e9f, -1.0e9f },
                                        bool wasDragged = false)
    {
        if (downPosition.x < -1.0e8f)
            downPosition = position;
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                                 juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY,
                                 &target, &target, now, downPosition, now, clicks, wasDragged);
    }

    inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
    inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
    inline const juce::ModifierKeys middleButton { juce::ModifierKeys::middleButtonModifier };

    /** A transparent ARGB image `scale` times the component's size, `paint` drawn into it
        through graphics scaled to the component's coordinates. */
    template <typename Paint>
    juce::Image paintScaled (const juce::Component& component, float scale, Paint&& paint)
    {
        const int w = juce::jmax (1, juce::roundToInt ((float) component.getWidth() * scale));
        const int h = juce::jmax (1, juce::roundToInt ((float) component.getHeight() * scale));
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        paint (g);
        return image;
    }

    /** Paints the component (and its children) into a transparent ARGB image `scale` times
        its size, as the screen would at that display scale. */
    inline juce::Image paintToImage (juce::Component& component, float scale = 1.0f)
    {
        return paintScaled (component, scale, [&] (juce::Graphics& g) { component.paintEntireComponent (g, true); });
    }

    /** Paints the component as a window paints it inside its parent: into a cleared ARGB
        image `scale` times its size, through the component's kept picture when it has one
        (the framework's own paintEntireComponent of a component never uses it). */
    inline juce::Image paintAsChild (juce::Component& component, float scale = 1.0f)
    {
        return paintScaled (component, scale, [&] (juce::Graphics& g)
        {
            if (auto* kept = component.getCachedComponentImage())
                kept->paint (g);
            else
                component.paintEntireComponent (g, false);
        });
    }

    /** True when every channel of the two colours differs by at most `tolerance`. */
    inline bool near (juce::Colour actual, juce::Colour expected, int tolerance = 3)
    {
        return std::abs ((int) actual.getAlpha() - (int) expected.getAlpha()) <= tolerance
            && std::abs ((int) actual.getRed() - (int) expected.getRed()) <= tolerance
            && std::abs ((int) actual.getGreen() - (int) expected.getGreen()) <= tolerance
            && std::abs ((int) actual.getBlue() - (int) expected.getBlue()) <= tolerance;
    }

    inline ::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y,
                                                 juce::Colour expected, int tolerance = 3)
    {
        const auto actual = image.getPixelAt (x, y);
        if (near (actual, expected, tolerance))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x"
                                             << actual.toDisplayString (true) << ", expected 0x"
                                             << expected.toDisplayString (true) << " +- " << tolerance;
    }

    /** The largest difference of any channel, alpha included, between two images of one size. */
    inline int largestDifference (const juce::Image& a, const juce::Image& b)
    {
        int worst = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                worst = std::max ({ worst, std::abs ((int) p.getAlpha() - (int) q.getAlpha()),
                                      std::abs ((int) p.getRed() - (int) q.getRed()),
                                      std::abs ((int) p.getGreen() - (int) q.getGreen()),
                                      std::abs ((int) p.getBlue() - (int) q.getBlue()) });
            }
        return worst;
    }

    /** The build tree's gallery folder (created on first use). */
    inline juce::File galleryFolder()
    {
       #ifdef QUIBOLT_GALLERY_DIR
        juce::File folder (QUIBOLT_GALLERY_DIR);
       #else
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quibolt-gallery");
       #endif
        folder.createDirectory();
        return folder;
    }

    /** Writes the image as `name`.png into the gallery folder, replacing an older copy. */
    inline bool writeToGallery (const juce::Image& image, const juce::String& name)
    {
        auto file = galleryFolder().getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    /** Holds the virtual display for this test process alone. ctest runs many test processes
        on one display at once, and a window of another process would take the keyboard focus
        or the pointer from a test's window; every test that shows a window holds this lock
        (re-entrant within the process) while it does: on Linux a file lock per display, on
        Windows a named lock of the session, whose desktop all its processes share (under
        Wine, the programs of one prefix). */
    struct DisplayLock
    {
        DisplayLock()
        {
            if (holders()++ == 0)
            {
                const char* display = std::getenv ("DISPLAY");
                const auto name = juce::String ("quibolt-display-")
                                + juce::String (display != nullptr ? display : "none").replaceCharacter ('/', '_');
               #if JUCE_WINDOWS
                sessionLock() = std::make_unique<juce::InterProcessLock> (name.replaceCharacter (':', '_'));
                sessionLock()->enter();
               #else
                descriptor() = ::open (("/tmp/" + name + ".lock").toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
                if (descriptor() >= 0)
                    while (::flock (descriptor(), LOCK_EX) != 0 && errno == EINTR) {}
               #endif
            }
        }

        ~DisplayLock()
        {
            if (--holders() != 0)
                return;
           #if JUCE_WINDOWS
            sessionLock().reset();   // releases the lock
           #else
            if (descriptor() >= 0)
            {
                ::close (descriptor());   // releases the lock
                descriptor() = -1;
            }
           #endif
        }

        DisplayLock (const DisplayLock&) = delete;
        DisplayLock& operator= (const DisplayLock&) = delete;

    private:
        static int& holders() { static int n = 0; return n; }
       #if JUCE_WINDOWS
        static std::unique_ptr<juce::InterProcessLock>& sessionLock() { static std::unique_ptr<juce::InterProcessLock> l; return l; }
       #else
        static int& descriptor() { static int fd = -1; return fd; }
       #endif
    };

    /** Puts a component on the desktop as a window of its own, away from the screen centre
        where a bare Xvfb parks the pointer, and takes it off again. Holds the display lock
        while the window exists. */
    struct ScopedDesktopWindow
    {
        explicit ScopedDesktopWindow (juce::Component& c, juce::Point<int> topLeft = { 10, 10 })
            : component (c)
        {
            component.setTopLeftPosition (topLeft);
            component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
            component.setVisible (true);
        }

        ~ScopedDesktopWindow() { component.removeFromDesktop(); }

        DisplayLock lock;   // taken before the window appears, released after it has gone
        juce::Component& component;
    };

    /** Runs the message loop until `done` returns true or `timeoutMs` passes; true when done. */
    template <typename Predicate>
    bool pumpUntil (Predicate done, int timeoutMs = 2000)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }
        return true;
    }
}
