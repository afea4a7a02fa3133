#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Puts the embedded factory impulse responses into the user folder's "Impulse Responses": each
// one that is missing, empty or cut short is written again (a complete file of the user's under
// a factory name is kept). Tells the user once when they could not all be written. Runs on a
// background thread, at most once per process.
void installFactoryImpulseResponses();
// The same for any archive and user data folder (a ZIP whose entries sit under "Impulse
// Responses/"). Each file is written whole under a temporary name and then renamed, so a full
// disk never leaves a cut file. True when every file of the archive is in place afterwards;
// false when one could not be written or a file of the user's stands where the folder belongs.
bool installFactoryImpulseResponses (const void* archive, std::size_t archiveSize, const juce::File& userDataFolder);
// Starts the installer thread once per process (later calls do nothing).
void startFactoryImpulseResponseInstaller();
// Waits for the installer thread; called before the plug-in module can unload (and done again,
// harmlessly, when the module's static objects are destroyed).
void finishFactoryImpulseResponseInstaller();
