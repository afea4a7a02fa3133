#pragma once

#include <juce_events/juce_events.h>

namespace testsig
{
// Runs the message loop until done() holds or a second has passed.
template <typename Condition>
inline bool pumpUntil (Condition done)
{
    const auto end = juce::Time::getMillisecondCounter() + 1000;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}

inline void pump (int ms = 60) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
}
