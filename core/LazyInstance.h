#pragma once

#include <juce_events/juce_events.h>

// The one instance of a message-thread service: made on first use, deleted at shutdown (or by
// deleteInstance), after which the next getInstance makes a fresh one. Owner derives from
// LazyInstance<Owner> and befriends it so its constructor can stay private. Message thread only:
// no lock.
template <typename Owner>
class LazyInstance : public juce::DeletedAtShutdown
{
public:
    static Owner* getInstance()
    {
        if (instance == nullptr)
        {
            instance = new Owner();
            self = instance; // the upcast happens while the owner is alive
        }
        return instance;
    }

    // Deletes the instance so the next getInstance starts afresh (tests; shutdown does the same).
    static void deleteInstance() { delete instance; }

protected:
    LazyInstance() = default;

    // The owner's part is already destroyed here, so compare with the base address taken when
    // the instance was made instead of casting this down to it.
    ~LazyInstance() override
    {
        if (self == this)
        {
            instance = nullptr;
            self = nullptr;
        }
    }

private:
    static inline Owner* instance = nullptr;
    static inline LazyInstance* self = nullptr;
};
