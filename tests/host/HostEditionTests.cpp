// The edition travels with the host's project: an instance that started in the base
// edition takes the Mewlark edition, its sound and its working patches from a saved state.
#include "HostFixture.h"
#include "UserFolders.h"

namespace
{
    // The tests both write this file, to choose the edition an instance starts in, and read it
    // back to see what a restore left there.
    juce::File modeFile()
    {
        return getUserApplicationDataFolder()
                   .getChildFile ("Orrimund Audio/Quibolt/Mode.setting");
    }

    // Call this before loadPlugin: the edition in the file decides how the next instance starts.
    void startIn (const char* edition)
    {
        // replaceWithText does not create missing folders, so a fresh home needs this first.
        modeFile().getParentDirectory().createDirectory();
        modeFile().replaceWithText (edition);
    }

    // Unwraps the host's block first; null when the instrument's own bytes do not parse as XML.
    std::unique_ptr<juce::XmlElement> ourXml (const juce::MemoryBlock& hostBlock)
    {
        const auto ours = host::HostState::from (hostBlock).ours;
        return juce::AudioProcessor::getXmlFromBinary (ours.getData(), (int) ours.getSize());
    }

    // The first parameter with exactly this name, or null, so callers assert before using it.
    juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& plugin, const juce::String& name)
    {
        for (auto* p : plugin.getParameters())
            if (p->getName (64) == name)
                return p;
        return nullptr;
    }
}

TEST (HostEdition, AStateCarriesTheEditionIntoANewInstance)
{
    startIn ("Mewlark");
    auto source = host::loadPlugin();
    ASSERT_NE (source, nullptr);

    auto* sourcePitch = parameterNamed (*source, "Start Pitch");
    ASSERT_NE (sourcePitch, nullptr);
    sourcePitch->setValueNotifyingHost (0.5f);
    const auto state = host::stateOf (*source);

    auto saved = ourXml (state);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("mewlarkMode"), "1");
    EXPECT_TRUE (saved->getStringAttribute ("mewlarkPatchXml").isNotEmpty());

    // Without this the target would start in Mewlark too, and the checks after the restore would
    // prove nothing.
    startIn ("Quibolt");
    auto target = host::loadPlugin();
    ASSERT_NE (target, nullptr);
    EXPECT_EQ (ourXml (host::stateOf (*target))->getStringAttribute ("mewlarkMode"), "0");

    target->setStateInformation (state.getData(), (int) state.getSize());

    auto restored = ourXml (host::stateOf (*target));
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("mewlarkMode"), "1");
    EXPECT_EQ (restored->getStringAttribute ("mewlarkPatchXml"), saved->getStringAttribute ("mewlarkPatchXml"));
    // The base edition's patches must survive as well, although Mewlark is the active edition.
    EXPECT_EQ (restored->getStringAttribute ("quiboltPatchXml"), saved->getStringAttribute ("quiboltPatchXml"));
    // The restore also rewrites the file, which held "Quibolt" until then.
    EXPECT_EQ (modeFile().loadFileAsString(), "Mewlark");

    auto* targetPitch = parameterNamed (*target, "Start Pitch");
    ASSERT_NE (targetPitch, nullptr);
    EXPECT_NEAR (targetPitch->getValue(), sourcePitch->getValue(), 1.0e-6f);
}
