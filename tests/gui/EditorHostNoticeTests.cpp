// What the editor changes without one of the processor's setters reaches the host too: a preset
// recalled by the arrows, the user impulse response chosen as the cabinet. Each sends the
// processor's "state changed" notice. (The MIDI receive channel set in the MIDI dialog is tested
// with the dialog, MidiSettingsDialogTests.cpp.)
#include "EditorWindow.h"
#include "GuiHarness.h"
#include "MenuDriver.h"
#include "PanelSupport.h"

#include "core/Constants.h"
#include "support/HostNotices.h"

#include <gtest/gtest.h>

using namespace guitest;
using namespace QuarvoConstants;

namespace
{
using EditorHostNoticeTest = GeneratedArtTest;
}

TEST_F (EditorHostNoticeTest, PresetArrowsAndTheImpulseResponseCabinetTellTheHost)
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
}
