#pragma once

// What a host hears of a plug-in's own state: the framework's "state changed" notices (a
// non-parameter state change, which the VST3 wrapper sends as IComponentHandler2::setDirty and
// the framework's VST3 hosting turns back into this notice). Counted from any thread, for as long
// as this object lives.

#include "support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class HostNotices : public juce::AudioProcessorListener
{
public:
    explicit HostNotices (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostNotices() override { processor.removeListener (this); }

    int count() const noexcept { return received.load(); }

    // Runs the message loop until n notices have come (five seconds at most), then 300 ms more:
    // true when they came and no more followed (a change's notice is sent once, not again).
    bool settlesAt (int n) const
    {
        const bool came = testsig::pumpUntil ([this, n] { return count() >= n; });
        testsig::pump (300);
        return came && count() == n;
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++received;
    }

private:
    juce::AudioProcessor& processor;
    std::atomic<int> received { 0 };
};
