#pragma once

#include <juce_core/juce_core.h>

// Where this user's data lives: "<documents>/Zorvek/QuarvoAmp/" (a path ending in the
// separator), or an empty string when the documents folder is unknown. Nothing is created.
juce::String getUserDataFolder();
// The folder of the user's impulse responses inside the user data folder (ending in the
// separator), or an empty string when the user data folder is unknown. Nothing is created.
juce::String getImpulseResponsesFolder();

// Makes sure the folder exists, with its parents; true when it is a folder afterwards. Safe when
// another thread creates the same parents at the same moment (the installer thread and the
// preset store both create the user data folder at start-up).
bool ensureFolderExists (const juce::File& folder);
