#pragma once

#include <juce_events/juce_events.h>

namespace testsig
{
// Runs the message loop until done() holds or five seconds have passed (generous: a loaded
// 2-core CI machine may be slow to serve a recall; a pass returns at once). A thread without a
// message loop waits with waitUntil (Timing.h).
template <typename Condition>
inline bool pumpUntil (Condition done)
{
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}

inline void pump (int ms = 60) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
}
