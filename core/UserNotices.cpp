/*
 * Keeps one process-wide store, built on first use, of reported keys, pending texts and editor
 * listeners. report drops a key already held, otherwise queues its text under the mutex and posts
 * tellListeners to the message thread. Listeners answer by calling takePending, which empties the
 * queue. clear lets a key be reported again.
 */
#include "UserNotices.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace UserNotices
{
namespace
{
struct Store
{
    std::mutex lock;
    juce::StringArray reportedKeys;
    juce::StringArray pending;
    std::vector<Listener*> listeners; // message thread only
};

Store& store()
{
    static Store s;
    return s;
}

void tellListeners()
{
    // A copy: a listener may remove itself (its editor closing) while it is told.
    const auto listeners = store().listeners;
    // Each listener in the copy is told only if it is still registered when its turn comes, so one
    // removed during an earlier listener's call is skipped.
    for (auto* l : listeners)
        if (std::find (store().listeners.begin(), store().listeners.end(), l) != store().listeners.end())
            l->userNoticesPending();
}
}

void report (const juce::String& key, const juce::String& text)
{
    {
        const std::lock_guard<std::mutex> guard (store().lock);
        if (store().reportedKeys.contains (key))
            return;
        store().reportedKeys.add (key);
        store().pending.add (text);
    }
    juce::MessageManager::callAsync (tellListeners);
}

void clear (const juce::String& key)
{
    const std::lock_guard<std::mutex> guard (store().lock);
    store().reportedKeys.removeString (key);
}

juce::StringArray takePending()
{
    const std::lock_guard<std::mutex> guard (store().lock);
    auto taken = store().pending;
    store().pending.clear();
    return taken;
}

void addListener (Listener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& l = store().listeners;
    if (std::find (l.begin(), l.end(), listener) == l.end())
        l.push_back (listener);
}

void removeListener (Listener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& l = store().listeners;
    l.erase (std::remove (l.begin(), l.end(), listener), l.end());
}

void resetForTests()
{
    const std::lock_guard<std::mutex> guard (store().lock);
    store().reportedKeys.clear();
    store().pending.clear();
    store().listeners.clear();
}
}
