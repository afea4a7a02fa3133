// The plug-in's settings file when it is damaged or cannot be written: nothing the user set is
// silently lost, and the user hears of it once.
#include "core/Constants.h"
#include "core/MIDIConfig.h"
#include "core/Settings.h"
#include "core/UserNotices.h"
#include "support/ReadOnlyFolder.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

namespace
{
juce::File settingsFile()
{
    return getSettingsFileOptions (QuarvoConstants::APP_ID).getDefaultFile();
}

juce::File keptFile (const juce::String& suffix)
{
    return settingsFile().getSiblingFile (settingsFile().getFileName() + suffix);
}

class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settingsFile().getParentDirectory().deleteRecursively();
        settingsFile().getParentDirectory().createDirectory();
        UserNotices::resetForTests();
    }
    void TearDown() override { UserNotices::resetForTests(); }

    juce::ScopedJuceInitialiser_GUI framework;
};
}

TEST_F (SettingsFile, OneThatDoesNotReadBackIsKeptAsideBeforeAFreshOneIsWritten)
{
    // A hand edit with one typo: the MIDI map is there, the last value's tag is not closed.
    const juce::String typo = R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="MIDISettings"><MIDISettings><ProgramChangeSettings><PC Number="3" Preset="12"/></ProgramChangeSettings></MIDISettings></VALUE>
  <VALUE name="CheckUpdateTime" val="1700000000000"
</PROPERTIES>
)";
    struct Case
    {
        const char* what;
        juce::String content;
        bool readFirst;       // the MIDI map reads the file before anything writes it
        bool earlierKeptFile; // a file kept aside before is in the way
    };
    const Case cases[] = {
        { "a typo, then the update check's time is written", typo, false, false },
        { "a typo, read by the MIDI map first", typo, true, false },
        { "a typo, with an earlier kept file there", typo, false, true },
        { "someone else's XML", "<settings><x/></settings>", false, false },
        { "not text at all", juce::String::charToString (0x2603) + "\x01\x02 binary", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SetUp();
        ASSERT_TRUE (settingsFile().replaceWithText (c.content));
        const auto damagedBytes = settingsFile().loadFileAsString();
        if (c.earlierKeptFile)
            ASSERT_TRUE (keptFile (".damaged").replaceWithText ("kept last week"));

        if (c.readFirst)
        {
            MIDIConfig::loadSettings();
            EXPECT_EQ (MIDIConfig::programChanges()[3].presetId.load(), 0); // unreadable: defaults
        }
        ASSERT_TRUE (writeSetting (QuarvoConstants::CHECK_UPDATE_TIME_KEY, "123"));
        ASSERT_TRUE (writeSetting ("MIDISettings", *MIDIConfig::createXml()));

        // The damaged file is there, byte for byte, under the next free name; an earlier one is
        // left alone.
        const auto kept = keptFile (c.earlierKeptFile ? ".damaged-2" : ".damaged");
        EXPECT_EQ (kept.loadFileAsString(), damagedBytes);
        if (c.earlierKeptFile)
            EXPECT_EQ (keptFile (".damaged").loadFileAsString(), "kept last week");
        EXPECT_FALSE (keptFile (c.earlierKeptFile ? ".damaged-3" : ".damaged-2").exists());

        // The fresh file holds every key written since, not only the last one.
        auto settings = createSettingsFile();
        EXPECT_EQ (settings->getUserSettings()->getValue (QuarvoConstants::CHECK_UPDATE_TIME_KEY), "123");
        EXPECT_NE (settings->getUserSettings()->getXmlValue ("MIDISettings"), nullptr);

        // Told once, with the name the old file was kept under.
        const auto told = UserNotices::takePending();
        ASSERT_EQ (told.size(), 1);
        EXPECT_TRUE (told[0].contains (kept.getFullPathName())) << told[0];
    }
}

TEST_F (SettingsFile, AnEmptyOneIsSimplyFilledWithoutAWord)
{
    ASSERT_TRUE (settingsFile().create().wasOk());
    ASSERT_TRUE (writeSetting (QuarvoConstants::CHECK_UPDATE_TIME_KEY, "5"));
    EXPECT_EQ (createSettingsFile()->getUserSettings()->getValue (QuarvoConstants::CHECK_UPDATE_TIME_KEY), "5");
    EXPECT_FALSE (keptFile (".damaged").exists());
    EXPECT_TRUE (UserNotices::takePending().isEmpty());
}

TEST_F (SettingsFile, AMidiMapThatCannotBeSavedIsToldOnceUntilASaveWorksAgain)
{
    MIDIConfig::setDefaults();
    MIDIConfig::programChanges()[7].presetId = 21;
    ASSERT_TRUE (MIDIConfig::saveSettings());

    {
        ReadOnlyFolder readOnly (settingsFile().getParentDirectory());
        if (! readOnly.holds())
            GTEST_SKIP() << readOnly.whyNot();

        MIDIConfig::programChanges()[7].presetId = 22;
        EXPECT_FALSE (MIDIConfig::saveSettings());
        EXPECT_FALSE (MIDIConfig::saveSettings());
        const auto told = UserNotices::takePending();
        ASSERT_EQ (told.size(), 1);
        EXPECT_TRUE (told[0].startsWith ("The MIDI settings could not be saved")) << told[0];
    }

    // Writable again: the map is saved, and the next failure is told again.
    EXPECT_TRUE (MIDIConfig::saveSettings());
    MIDIConfig::setDefaults();
    MIDIConfig::loadSettings();
    EXPECT_EQ (MIDIConfig::programChanges()[7].presetId.load(), 22);
    {
        ReadOnlyFolder readOnly (settingsFile().getParentDirectory());
        MIDIConfig::programChanges()[7].presetId = 23;
        EXPECT_FALSE (MIDIConfig::saveSettings());
    }
    EXPECT_EQ (UserNotices::takePending().size(), 1);
}
