// The MIDI map: defaults, the settings document both ways, range rules, persistence.
#include "core/MIDIConfig.h"
#include "core/Settings.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

namespace
{
// Holding this object keeps JUCE's GUI and message machinery set up for the enclosing scope. The
// settings tests use it.
struct MessageThreadEnvironment
{
    juce::ScopedJuceInitialiser_GUI gui;
};

// The defaults: all 128 program changes map to 0, every action has no controller (-1), the volume
// range is 0 to 1, and only the volume action is continuous. The ASSERT inside this void helper
// only returns from the helper.
void expectDefaults()
{
    for (const auto& pc : MIDIConfig::programChanges())
        ASSERT_EQ (pc.presetId.load(), 0);
    const auto& a = MIDIConfig::controlChangeActions();
    EXPECT_EQ (a[0].name, "Previous Preset");
    EXPECT_EQ (a[1].name, "Next Preset");
    EXPECT_EQ (a[2].name, "Output Volume");
    for (const auto& action : a)
        EXPECT_EQ (action.ccNumber.load(), -1);
    EXPECT_EQ (a[2].min.load(), 0.0f);
    EXPECT_EQ (a[2].max.load(), 1.0f);
    EXPECT_FALSE (a[0].continuous);
    EXPECT_TRUE (a[2].continuous);
}
}

TEST (MidiConfig, DefaultsAndTheSettingsDocument)
{
    MessageThreadEnvironment env;
    MIDIConfig::setDefaults();
    expectDefaults();
    MIDIConfig::programChanges()[5].presetId = 17;
    // findAction takes an action id. The entry with id 3 is written as the third CC element below.
    MIDIConfig::findAction (3)->ccNumber = 7;
    MIDIConfig::findAction (3)->setRange (0.2f, 0.8f);
    auto xml = MIDIConfig::createXml();
    EXPECT_EQ (xml->getTagName(), "MIDISettings");
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "ControlChangeSettings");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "ProgramChangeSettings");
    auto* cc = xml->getChildElement (0)->getChildElement (2);
    // Min and Max are written with two decimals.
    EXPECT_EQ (cc->getStringAttribute ("Min"), "0.20");
    EXPECT_EQ (cc->getStringAttribute ("Max"), "0.80");
    EXPECT_EQ (cc->getAttributeName (0), "ParamID");
    // All 128 program numbers are written, mapped or not.
    EXPECT_EQ (xml->getChildElement (1)->getNumChildElements(), 128);

    // Resetting first makes every value checked below come from the document.
    MIDIConfig::setDefaults();
    MIDIConfig::loadFromXml (*xml);
    EXPECT_EQ (MIDIConfig::programChanges()[5].presetId.load(), 17);
    EXPECT_EQ (MIDIConfig::findAction (3)->ccNumber.load(), 7);
    EXPECT_FLOAT_EQ (MIDIConfig::findAction (3)->min.load(), 0.2f);
    // An unknown action id gives nullptr.
    EXPECT_EQ (MIDIConfig::findAction (99), nullptr);
}

TEST (MidiConfig, RangeRulesUnknownEntriesAndClearing)
{
    MIDIConfig::setDefaults();
    auto doc = juce::parseXML (R"(<MIDISettings>
        <ControlChangeSettings><CC ParamID="3" Number="11" Min="0.80" Max="0.20"/><CC ParamID="9" Number="1"/>
          <CC ParamID="1" Number="64" Min="-4" Max="7"/></ControlChangeSettings>
        <ProgramChangeSettings><PC Number="200" Preset="5"/><PC Number="-1" Preset="5"/><X Number="3" Preset="9"/></ProgramChangeSettings>
      </MIDISettings>)");
    ASSERT_NE (doc, nullptr);
    MIDIConfig::loadFromXml (*doc);
    // A Min above its Max ends with both at the Max, here 0.2.
    EXPECT_FLOAT_EQ (MIDIConfig::findAction (3)->min.load(), 0.2f);
    EXPECT_FLOAT_EQ (MIDIConfig::findAction (3)->max.load(), 0.2f);
    // A range outside 0 to 1 is clamped into it. The unknown ParamID 9 is skipped.
    EXPECT_EQ (MIDIConfig::findAction (1)->min.load(), 0.0f); // kept inside 0..1
    EXPECT_EQ (MIDIConfig::findAction (1)->max.load(), 1.0f);
    // The element's tag is not checked: the <X> entry still maps program 3 to preset 9. Numbers
    // 200 and -1 are out of range and are ignored, so 127 keeps 0.
    EXPECT_EQ (MIDIConfig::programChanges()[3].presetId.load(), 9);
    EXPECT_EQ (MIDIConfig::programChanges()[127].presetId.load(), 0);

    // Clearing sets -1, which differs from the default 0. Numbers 128 and -1 are outside 0 to 127
    // and change nothing.
    MIDIConfig::clearProgramChange (3);
    MIDIConfig::clearProgramChange (128);
    MIDIConfig::clearProgramChange (-1);
    EXPECT_EQ (MIDIConfig::programChanges()[3].presetId.load(), -1);
    EXPECT_EQ (MIDIConfig::programChanges()[0].presetId.load(), 0);
}

TEST (MidiConfig, SavedMapSurvivesAndADeletedSettingsFileGivesDefaults)
{
    MessageThreadEnvironment env;
    MIDIConfig::setDefaults();
    MIDIConfig::programChanges()[9].presetId = 33;
    MIDIConfig::findAction (2)->ccNumber = 80;
    MIDIConfig::saveSettings();
    MIDIConfig::setDefaults();
    MIDIConfig::loadSettings();
    EXPECT_EQ (MIDIConfig::programChanges()[9].presetId.load(), 33);
    EXPECT_EQ (MIDIConfig::findAction (2)->ccNumber.load(), 80);

    // The settings file must sit under the temporary HOME, so deleting it never touches the real
    // user's settings.
    auto settings = createSettingsFile();
    const auto file = settings->getUserSettings()->getFile();
    EXPECT_TRUE (file.getFullPathName().startsWith (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName()));
    // The settings object is released before the file is deleted.
    settings.reset();
    ASSERT_TRUE (file.deleteFile());
    // Loading with no file restores the defaults, overwriting the 33 and the 80 loaded above.
    MIDIConfig::loadSettings();
    expectDefaults();
}
