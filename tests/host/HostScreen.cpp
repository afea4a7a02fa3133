/*
 * Registers a gtest global environment that starts the private X server before any test, turns
 * update checks off, and stops the server after all tests.
 */
#include "HostScreen.h"
#include "support/UpdateChecksOff.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{
class ScreenEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // A failed start is kept rather than asserted, so each test reports the stored error in
        // its own SetUp.
        host.ready = host.screen.start (host.error);
        // The editors' weekly update check stays off the network.
        const juce::ScopedJuceInitialiser_GUI framework;
        keepUpdateChecksOff();
    }
    void TearDown() override { host.screen.stop(); }
    HostScreen host;
};

// gtest takes ownership of the environment; this pointer only lets hostScreen() reach its one
// HostScreen.
ScreenEnvironment* const environment
    = static_cast<ScreenEnvironment*> (::testing::AddGlobalTestEnvironment (new ScreenEnvironment()));
}

HostScreen& hostScreen()
{
    return environment->host;
}
