#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The plug-in's settings file (a property file opened afresh at each use; "MIDISettings",
// "CheckUpdateTime"), its user file already opened and checked by keepAsideIfDamaged. The caller
// owns the object; deleting it writes pending changes.
std::unique_ptr<juce::ApplicationProperties> createSettingsFile();

// A settings file that exists but cannot be read back (a hand edit gone wrong, a foreign file)
// would be replaced by a fresh one holding only the next key written, losing everything else in
// it. Before that can happen it is renamed to "<name>.damaged" ("<name>.damaged-2" and so on
// when taken), settings starts empty, and the user is told once where the old file went. Returns
// the file it was kept as, or none when there was nothing to keep. Call it right after opening.
juce::File keepAsideIfDamaged (juce::PropertiesFile& settings);

// The storage options of a settings file of this product (per user, XML, saved 3 s after a
// change); the plug-in's is named APP_ID, the standalone program's has its own name.
juce::PropertiesFile::Options getSettingsFileOptions (const juce::String& applicationName);

// Writes one key of the plug-in settings file and saves at once. Several threads write the file
// (the update check, the MIDI dialog, the MIDI map): each write reloads the file under one
// process-wide lock and changes only its own key, so no writer puts back another's stale values.
// False when the file could not be written.
bool writeSetting (const juce::String& key, const juce::var& value);
bool writeSetting (const juce::String& key, const juce::XmlElement& value);

// <user data folder>/Presets/ (ending in "/"), created with its parents when missing.
juce::String getPresetsFolder();
