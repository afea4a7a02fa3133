#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Unpacks the embedded factory impulse responses into the user folder's "Impulse Responses"
// when that folder is missing. Runs on a background thread, at most once per process.
void installFactoryImpulseResponses();
// The same for any archive and user data folder: extracts archive (a ZIP whose entries sit
// under "Impulse Responses/") into userDataFolder when "Impulse Responses" is not a folder
// there. True when everything was extracted; false when nothing was to do or an entry failed
// (extraction stops at that entry, earlier files stay).
bool installFactoryImpulseResponses (const void* archive, std::size_t archiveSize, const juce::File& userDataFolder);
// Starts the installer thread once per process (later calls do nothing).
void startFactoryImpulseResponseInstaller();
// Waits for the installer thread; called before the plug-in module can unload (and done again,
// harmlessly, when the module's static objects are destroyed).
void finishFactoryImpulseResponseInstaller();
