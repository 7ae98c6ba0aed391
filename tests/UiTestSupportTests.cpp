// The UI test support itself: painting into images and the gallery.
#include "UiTestSupport.h"

namespace
{
    // The white corner on a dark fill gives an edge whose place in the image reveals the scale.
    struct Filled : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff102030));
            g.setColour (juce::Colours::white);
            g.fillRect (0, 0, 2, 2);
        }
    };
}

TEST (UiTestSupport, PaintsAtDisplayScaleAndWritesTheGallery)
{
    Filled c;
    c.setSize (10, 6);
    const auto image = UiTest::paintToImage (c, 2.0f);
    EXPECT_EQ (image.getWidth(), 20);
    EXPECT_EQ (image.getHeight(), 12);
    // At scale 2 the 2 x 2 corner covers pixels 0 to 3, so (3, 3) is its last white pixel and (5,
    // 5) is background; unscaled, (3, 3) would be dark.
    EXPECT_TRUE (UiTest::pixelNear (image, 3, 3, juce::Colours::white, 0));
    EXPECT_TRUE (UiTest::pixelNear (image, 5, 5, juce::Colour (0xff102030), 0));
    EXPECT_TRUE (UiTest::writeToGallery (image, "ui-test-support"));
    EXPECT_TRUE (UiTest::galleryFolder().getChildFile ("ui-test-support.png").existsAsFile());
}
