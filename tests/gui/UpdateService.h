#pragma once

// Tests whose update checks go to a web server of their own on 127.0.0.1 (tests/support): the
// settings file names it as the service for the life of the test; afterwards the checks are off
// again.

#include "LocalHttpServer.h"
#include "PanelSupport.h"

#include "core/Constants.h"
#include "core/Settings.h"
#include "support/UpdateChecksOff.h"

#include <gtest/gtest.h>

namespace guitest
{
class UpdateServiceTest : public GeneratedArtTest
{
protected:
    void SetUp() override
    {
        GeneratedArtTest::SetUp();
        useService (server.baseUrl());
    }
    void TearDown() override
    {
        keepUpdateChecksOff();
        GeneratedArtTest::TearDown();
    }

    static void useService (const std::string& base)
    {
        ASSERT_TRUE (writeSetting (QuarvoConstants::UPDATE_SERVICE_KEY, juce::String (base)));
    }
    static void setLastCheck (juce::int64 msSince1970)
    {
        ASSERT_TRUE (writeSetting (QuarvoConstants::CHECK_UPDATE_TIME_KEY, juce::var (msSince1970)));
    }
    static juce::int64 lastCheck()
    {
        auto settings = createSettingsFile();
        return settings->getUserSettings()->getValue (QuarvoConstants::CHECK_UPDATE_TIME_KEY).getLargeIntValue();
    }
    // A reply of the service with status 200.
    void answer (const std::string& json) { server.setReply (200, "application/json", json); }

    LocalHttpServer server;
};
}
