#pragma once

// No window of a test asks the update service: the check is turned off (an empty service address)
// and the last check recorded as just made. For test programs that link the plug-in's core.

#include "core/Constants.h"
#include "core/Settings.h"

inline void keepUpdateChecksOff()
{
    writeSetting (QuarvoConstants::UPDATE_SERVICE_KEY, juce::String());
    writeSetting (QuarvoConstants::CHECK_UPDATE_TIME_KEY, juce::var (juce::Time::currentTimeMillis()));
}
