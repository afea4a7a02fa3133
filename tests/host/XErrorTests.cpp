// The plug-in's framework talks to the X server on a connection of its own, but inside a host the
// process's X error handler is the host's, and Ardour's GTK ends the whole program on any X error
// it did not trap, whichever connection it came on. The framework's requests about windows that
// vanish under its feet (a window manager's frame, the host's window and with it the editor's)
// must never reach that handler.
#include "OwnHost.h"
#include "XErrors.h"

using namespace ownhost;

namespace
{
class OwnHostXErrors : public OwnHost
{
protected:
    void SetUp() override
    {
        // Installed before the plug-in loads, as a host's toolkit is there first.
        errors = std::make_unique<RecordedXErrors>();
        OwnHost::SetUp();
    }
    void TearDown() override
    {
        OwnHost::TearDown();
        module = nullptr;
        errors = nullptr;
    }

    // Every X error the host's handler was handed, one a line (a run of the same one counted).
    std::string errorsHandedToTheHost()
    {
        std::string text;
        const auto lines = errors->take();
        for (std::size_t i = 0, same = 1; i < lines.size(); ++i, ++same)
            if (i + 1 == lines.size() || lines[i + 1] != lines[i])
            {
                text += lines[i] + (same > 1 ? " (" + std::to_string (same) + " times)" : "") + "\n";
                same = 0;
            }
        return text;
    }

    std::unique_ptr<RecordedXErrors> errors;
};
}

// Closing an editor in Ardour: its socket tells the editor's window it lost the focus while the
// window manager destroys the closing window's frame, which held the focus. The framework asks
// the server for the focused window, then walks up its parents, and meets one that is gone.
TEST_F (OwnHostXErrors, AFocusCheckThatMeetsAVanishedWindowHandsTheHostNoError)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->openEditor (frame, { 0, 0 }));
    ASSERT_TRUE (waitForEditor (*instance));

    VanishingFocus focus (firstChildWindow (instance->window));
    ASSERT_TRUE (focus.ready()) << focus.error;

    // A round misses only when the watch is later than the whole walk; a few hits are enough.
    constexpr int hitsWanted = 3;
    for (int round = 0; round < 40 && focus.badWindowsSentToPlugin() < hitsWanted; ++round)
    {
        focus.startRound();
        // The walk runs inside the plug-in's handler, so it has ended once the loop goes round.
        frame.runUntil ([&] { return focus.chainDestroyed(); }, 3000);
        frame.runFor (20);
        focus.endRound();
    }
    frame.runFor (100);

    EXPECT_GE (focus.badWindowsSentToPlugin(), hitsWanted) << "the focus check did not meet a vanished window";
    EXPECT_EQ (errorsHandedToTheHost(), "");
}

// A host that destroys its window, and with it the editor's, before it removes the editor: the
// editor goes on a while in a window that is gone (it is resized and repaints), then goes.
TEST_F (OwnHostXErrors, AnEditorWhoseWindowTheHostDestroyedFirstHandsTheHostNoError)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->openEditor (frame, { 0, 0 }));
    ASSERT_TRUE (waitForEditor (*instance));

    frame.windows.erase (instance->view);
    destroyWindow (instance->window);
    instance->window = 0;

    ViewRect smaller { 0, 0, 600, 310 };
    instance->view->onSize (&smaller);
    frame.runFor (500);
    instance->closeEditor();
    frame.runFor (200);

    EXPECT_EQ (errorsHandedToTheHost(), "");
}
