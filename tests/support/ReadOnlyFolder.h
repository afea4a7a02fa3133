#pragma once

#include <juce_core/juce_core.h>

// Makes a folder (and the files directly in it) read-only for this thread, as a read-only home
// folder or a full-disk-like refusal is for a user: nothing can be created, replaced or renamed
// there. Root ignores file permissions, so when this runs as root the calling thread also gives
// up its power to override them for as long as the object lives (the other threads keep it).
// Everything is put back when it goes.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder (const juce::File& folder);
    ~ReadOnlyFolder();

    ReadOnlyFolder (const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator= (const ReadOnlyFolder&) = delete;

    // True when a file really cannot be created in the folder now; otherwise why not.
    bool holds() const { return reason.isEmpty(); }
    const juce::String& whyNot() const { return reason; }

private:
    juce::File folder;
    juce::Array<juce::File> madeReadOnly;
    bool overrideDropped = false;
    juce::String reason;
};
