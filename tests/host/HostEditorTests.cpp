// The instrument's own editor through a host's VST3 view: opened before the plug-in is
// prepared, while it is prepared and after its resources are released, at its 100 % size.
#include "HostFixture.h"
#include "../UiTestSupport.h"

TEST (HostEditor, OpensAtItsOwnSizeInEveryProcessingState)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    const UiTest::DisplayLock display;   // its windows must not take another test's focus
    const auto openAndClose = [&plugin] (const char* when)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << when;
        EXPECT_EQ (editor->getWidth(), 705) << when;
        EXPECT_EQ (editor->getHeight(), 354) << when;

        editor->setTopLeftPosition (10, 10);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
        EXPECT_EQ (editor->getWidth(), 705) << when << ", on screen";
        EXPECT_EQ (editor->getHeight(), 354) << when << ", on screen";

        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    };

    openAndClose ("never prepared");
    plugin->prepareToPlay (48000.0, 512);
    openAndClose ("prepared");
    plugin->releaseResources();
    openAndClose ("released");
}
