#pragma once

#include <juce_core/juce_core.h>

// What went wrong with the user's own data (a save that failed, a damaged file kept aside) and
// must be told to the user once, in the editor. Reports come from any thread but the audio
// thread; they wait here until an editor takes them, so a problem found before any editor is
// open is shown when one opens.
namespace UserNotices
{
// Records text under key. A key already reported is not reported again until it is cleared, so a
// failure that repeats (every save on a read-only disk) is said once, not in a loop.
void report (const juce::String& key, const juce::String& text);

// Forgets key: the next failure of that kind is reported again (call it when the same kind of
// save succeeds).
void clear (const juce::String& key);

// Texts reported and not yet taken, oldest first; taking them empties the queue.
juce::StringArray takePending();

// Told on the message thread after a report. Add and remove on the message thread.
struct Listener
{
    virtual ~Listener() = default;
    virtual void userNoticesPending() = 0;
};
void addListener (Listener* listener);
void removeListener (Listener* listener);

// Forgets every key, pending text and listener (tests).
void resetForTests();
}
