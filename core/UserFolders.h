#pragma once

#include <juce_core/juce_core.h>

// The user data folder: <documents>/Zorvek/QuarvoAmp/ (a path ending in "/"); not created here.
juce::String getUserDataFolder();
// <user data folder>/Impulse Responses/ (ending in "/"); not created here.
juce::String getImpulseResponsesFolder();
