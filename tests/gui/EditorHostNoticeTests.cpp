// What the editor changes without one of the processor's setters reaches the host too: a preset
// recalled by the arrows, the user impulse response chosen as the cabinet, the MIDI receive
// channel set in the MIDI dialog. Each sends the processor's "state changed" notice.
#include "EditorWindow.h"
#include "GuiHarness.h"
#include "MenuDriver.h"
#include "PanelSupport.h"

#include "core/Constants.h"
#include "gui/dialogs/MidiSettingsComponent.h"
#include "support/HostNotices.h"

#include <gtest/gtest.h>

using namespace guitest;
using namespace QuarvoConstants;

namespace
{
using EditorHostNoticeTest = GeneratedArtTest;
}

TEST_F (EditorHostNoticeTest, PresetArrowsTheImpulseResponseCabinetAndTheReceiveChannelTellTheHost)
{
    EditorWindow w;
    HostNotices notices (w.processor);
    pump (400);
    ASSERT_EQ (notices.count(), 0);
    const auto waitForNotice = [&] (int expected, const char* what)
    {
        EXPECT_TRUE (notices.settlesAt (expected)) << what << ": " << notices.count() << " notices, not " << expected;
    };

    const int presetBefore = w.state().currentPresetIndex;
    auto* next = findById (*w.editor, ID_BTN_PRESET_NEXT);
    ASSERT_NE (next, nullptr);
    w.mouse.click (*next);
    waitForNotice (1, "next preset");
    EXPECT_NE (w.state().currentPresetIndex.get(), presetBefore);

    auto driver = MenuDriver::choose ({ "IR Loader" });
    w.mouse.click (w.editor->getCabTile().dropdown);
    pumpUntil ([&] { return driver->finished(); });
    ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
    waitForNotice (2, "IR Loader as the cabinet");
    EXPECT_EQ (w.state().cabId.get(), -1);

    // The receive channel: Cancel and an unchanged channel are no change; a new one is.
    const int channel = w.state().midiChannel;
    for (const auto& [reply, newChannel, expected] : { std::make_tuple ("Cancel", 7, 2), std::make_tuple ("OK", channel, 2),
                                                        std::make_tuple ("OK", 7, 3) })
    {
        auto* dialog = w.openDialog<MidiSettingsComponent> (ID_BTN_MIDI_SETTINGS);
        ASSERT_NE (dialog, nullptr);
        pump (50);
        dialog->getChannelBox().setSelectedId (newChannel, juce::sendNotificationSync);
        ASSERT_NO_FATAL_FAILURE (clickButtonNamed (w.mouse, *dialog, reply));
        waitForNotice (expected, reply);
    }
    EXPECT_EQ (w.state().midiChannel.get(), 7);
}
