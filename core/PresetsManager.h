#pragma once

#include "SqliteDatabase.h"

#include <juce_events/juce_events.h>

#include <memory>

struct PresetEntry
{
    int id = 0;
    juce::String name;
};

// The preset store: one SQLite file "Presets.db" in the user's Presets folder, written from the
// embedded factory image when missing. One instance per process.
class PresetsManager : private juce::DeletedAtShutdown
{
public:
    // The single instance, created on first use. Create it on the message thread before audio
    // starts (the processor's constructor does), so the audio thread only ever reads it.
    static PresetsManager* getInstance();
    static PresetsManager* getInstanceWithoutCreating() noexcept;

    // A store over the given database file (the instance uses the user's Presets folder).
    explicit PresetsManager (const juce::File& databaseFile);
    ~PresetsManager() override;

    juce::Array<PresetEntry> getPresetsInCatalog (const juce::String& catalog);
    juce::StringArray getCatalogs();
    PresetEntry getPresetName (int id);
    bool presetExists (int id);
    juce::String getPresetContent (int id);
    // Writes report failure (read-only file, full disk, locked database) instead of losing it.
    bool insertPreset (const juce::String& name, const juce::String& catalog, const juce::String& content);
    bool updatePreset (int id, const juce::String& content);
    bool deletePreset (int id);
    int getNeighbourPresetId (int id, bool next);

    // Id of the row the last successful insert created, 0 before any.
    int getLastInsertedId() const noexcept { return lastInsertedId; }
    bool isOpen() const noexcept { return database.isOpen(); }
    juce::String getLastError() const { return lastError; }

    static juce::File getDefaultDatabaseFile();
    SqliteDatabase& getDatabase() noexcept { return database; }

private:
    void writeFactoryImageIfMissing (const juce::File& file);
    bool reportWrite (const juce::String& error);

    SqliteDatabase database;
    int lastInsertedId = 0;
    juce::String lastError;
};
