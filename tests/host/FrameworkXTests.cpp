// The framework's X11 code as the plug-in has it, tried in this process's own copy: the test
// host's, which runs as a plug-in's does (no application object), so its X error traps and its
// handling of queued events are those a host gets.
#include "FrameworkX.h"
#include "HostScreen.h"
#include "XErrors.h"
#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
class FrameworkX : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (hostScreen().ready) << hostScreen().error; }
};

// A window of the framework's on the screen, which records a request to close it.
struct ShownWindow : juce::Component
{
    ShownWindow()
    {
        setBounds (40, 40, 200, 120);
        addToDesktop (0);
        setVisible (true);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    void userTriedToCloseWindow() override { closeAsked = true; }
    unsigned long handle() const { return reinterpret_cast<unsigned long> (getWindowHandle()); }

    bool closeAsked = false;
};
}

// Other code of a host process swaps the process's one X error handler on threads of its own
// (install one, make a request, put back what it found) while the framework's traps come and go:
// here it installs its own while a trap lives and puts back what it found after the trap ended,
// then another trap begins. An X error of another connection (the host's toolkit's, say) must
// still reach the handler the host installed, once, and come back.
TEST_F (FrameworkX, AHandlerSwappedAroundItsTrapsStillHandsAnotherConnectionsErrorToTheHostOnce)
{
    RecordedXErrors host; // the host's toolkit is there before any plug-in
    {
        const juce::ScopedJuceInitialiser_GUI framework;
        ShownWindow window;
        testsig::pump (100);

        HandlerSwappingThread other;
        {
            AfterNextRequest whileTrapped (frameworkDisplay(), [&] { other.installOwnHandler(); });
            frameworkAsksAboutWindow (window.handle());
            ASSERT_TRUE (whileTrapped.ran());
        }
        other.putBackTheHandlerItFound();
        frameworkAsksAboutWindow (window.handle());

        ASSERT_TRUE (anErrorOnAnotherConnectionComesBack (10000))
            << "the error never came back from the process's handler: a handler went on handing it to itself";
    }
    const auto errors = host.take();
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_NE (errors[0].find ("BadWindow"), std::string::npos) << errors[0];
}

// An event that one of the framework's own requests read into the client library's queue waits
// for no news on the connection: the framework posts a message that has it handled from the
// message loop. A message refused by a message manager that is quitting, or dropped with its
// queue at shutdown, must leave that working for the next start of the framework in the process,
// as when a host removes the plug-in and adds it again.
TEST_F (FrameworkX, AQueuedEventIsHandledAfterTheMessageForAnEarlierOneWasRefusedOrDropped)
{
    for (const bool refused : { true, false })
    {
        SCOPED_TRACE (refused ? "refused while quitting" : "dropped at shutdown");
        {
            const juce::ScopedJuceInitialiser_GUI framework;
            ShownWindow window;
            testsig::pump (300);
            if (refused)
                juce::MessageManager::getInstance()->stopDispatchLoop();
            hostScreen().screen.requestClose (window.handle());
            frameworkAsksAboutWindow (window.handle());
        }

        const juce::ScopedJuceInitialiser_GUI framework;
        ShownWindow window;
        testsig::pump (300);
        hostScreen().screen.requestClose (window.handle());
        frameworkAsksAboutWindow (window.handle());
        EXPECT_TRUE (testsig::pumpUntil ([&] { return window.closeAsked; })) << "the close request waited in the queue";
    }
}
