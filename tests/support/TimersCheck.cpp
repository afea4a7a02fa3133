// The framework makes its timer thread when the process's first timer starts and starts it once,
// through its message queue; the thread then lives until the framework shuts down. A timer
// started while no framework initialiser is alive (a processor built without one, say) finds no
// queue: the thread never starts, and every later timer of the process is dead. The test that
// waits for one next fails, far from the cause, and only when its binary runs as one process.
//
// So after each test that leaves no framework running, a timer of this check's own has to fire.
// Its initialiser is then the only one alive, and ending it shuts the framework down, which ends
// what a faulty test left. Where a framework outlives the test (a program's or a fuzz target's
// for the whole run), timers started under it run, and there is nothing to check; a timer of
// this check's would even add an object that framework deletes at its end, made after the
// framework itself, whose list of such objects is then gone at the process's exit.
#include "TimersCheck.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{
class Probe final : private juce::Timer
{
public:
    // True once the timer fired. The bound is only reached when timers are dead: a live one
    // fires within milliseconds even on a loaded machine.
    bool fires()
    {
        startTimer (1);
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (! fired && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        stopTimer();
        return fired;
    }

private:
    void timerCallback() override { fired = true; }
    bool fired = false;
};

class TimersStillRun final : public ::testing::EmptyTestEventListener
{
    // Test-end events reach the listeners in reverse order: this one, added after the result
    // printer, reports before the printer tells how the test ended.
    void OnTestEnd (const ::testing::TestInfo&) override
    {
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            return;
        const juce::ScopedJuceInitialiser_GUI framework;
        Probe probe;
        if (! probe.fires())
            ADD_FAILURE() << "The framework's timers no longer run in this process: this test started a timer "
                             "while no framework initialiser was alive. Hold a juce::ScopedJuceInitialiser_GUI for "
                             "the whole life of anything that starts timers (a processor does).";
    }
};
}

void checkTimersAfterEachTest()
{
    ::testing::UnitTest::GetInstance()->listeners().Append (new TimersStillRun());
}
