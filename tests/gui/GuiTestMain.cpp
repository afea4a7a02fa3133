// Main of the GUI tests: HOME and TMPDIR in a folder of the process's own, an X display (a
// private Xvfb when none is usable), and the framework's GUI side running on this thread for the
// whole run.
#include "GuiHarness.h"
#include "TemporaryHome.h"
#include "VirtualDisplay.h"
#include "support/UpdateChecksOff.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

int main (int argc, char** argv)
{
    useTemporaryHome();
    ::testing::InitGoogleTest (&argc, argv);

    // Listing the tests (ctest's discovery) needs no display.
    if (::testing::GTEST_FLAG (list_tests))
    {
        const int result = RUN_ALL_TESTS();
        removeTemporaryHome();
        return result;
    }

    auto display = std::make_unique<VirtualDisplay>();
    if (! display->isReady())
    {
        std::fprintf (stderr, "No X display for the GUI tests: %s\n", display->getError().c_str());
        removeTemporaryHome();
        return 1;
    }

    int result = 1;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        keepUpdateChecksOff(); // tests that point the service elsewhere set it again when they end
        result = RUN_ALL_TESTS();
    }
    display.reset();
    removeTemporaryHome();
    return result;
}
