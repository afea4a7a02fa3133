#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Files the program writes for the user from data it carries (the factory presets and impulse
// responses) appear whole or not at all: they are written under a temporary name beside the
// target and take the target's name only once every byte is on the disk. A full disk or a crash
// leaves no half-written file under the real name.
namespace CompleteFiles
{
// Writes size bytes to target. With replaceExisting false an existing target is kept and the new
// bytes are dropped (another process made it first). True when target holds a complete file
// afterwards; on failure nothing is left behind but what was there before.
bool write (const juce::File& target, const void* data, std::size_t size, bool replaceExisting);

// Gives from the name to, unless something is already called to. True when moved.
bool moveWithoutReplacing (const juce::File& from, const juce::File& to);

// Moves a file the program cannot read out of the way, never over another file: to
// "<name>.damaged", or "<name>.damaged-2" and so on when that is taken. Files beside it whose
// names add one of companionSuffixes to its name (a database's journal) go with it under the
// same new name. The new place, or no file when nothing was moved.
juce::File moveAside (const juce::File& file, const juce::StringArray& companionSuffixes = {});

// Removes temporary files that an interrupted write of target left beside it. A file a write
// of this program is still filling is younger than a minute and is left to it.
void removeLeftovers (const juce::File& target);

// The start of the temporary names beside target.
juce::String temporaryPrefix (const juce::File& target);
}
