#pragma once

// Unpacks the embedded factory impulse responses into the user folder's "Impulse Responses"
// when that folder is missing. Runs on a background thread, at most once per process.
void installFactoryImpulseResponses();
// Starts the installer thread once per process (later calls do nothing).
void startFactoryImpulseResponseInstaller();
// Waits for (or stops) the installer thread; called before the plug-in module can unload.
void finishFactoryImpulseResponseInstaller();
