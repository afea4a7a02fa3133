#include "PresetsManager.h"
#include "Constants.h"
#include "FactoryPresets.h"
#include "Settings.h"

#include <atomic>
#include <mutex>

namespace
{
std::atomic<PresetsManager*> instance { nullptr };
std::mutex instanceCreation;
const juce::String& table() { return QuarvoConstants::PRESETS_TABLE; }
}

PresetsManager* PresetsManager::getInstance()
{
    if (auto* p = instance.load (std::memory_order_acquire))
        return p;
    const std::lock_guard<std::mutex> lock (instanceCreation);
    if (auto* p = instance.load (std::memory_order_acquire))
        return p;
    auto* created = new PresetsManager (getDefaultDatabaseFile());
    instance.store (created, std::memory_order_release);
    return created;
}

PresetsManager* PresetsManager::getInstanceWithoutCreating() noexcept
{
    return instance.load (std::memory_order_acquire);
}

juce::File PresetsManager::getDefaultDatabaseFile()
{
    const auto folder = getPresetsFolder();
    if (folder.isEmpty())
        return {};
    return juce::File (folder).getChildFile (QuarvoConstants::PRESETS_DB_FILE_NAME);
}

PresetsManager::PresetsManager (const juce::File& databaseFile)
{
    if (databaseFile == juce::File())
        return; // no user folder: a closed store answers every query with its defaults
    writeFactoryImageIfMissing (databaseFile);
    if (database.open (databaseFile.getFullPathName()).isNotEmpty())
        return;
    if (! database.tableExists (QuarvoConstants::DB_INFO_TABLE))
        database.exec ("CREATE TABLE " + QuarvoConstants::DB_INFO_TABLE + "(db_version INT NOT NULL);");
    if (! database.tableExists (table()))
        database.exec ("CREATE TABLE " + table()
                       + "(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, content TEXT NOT NULL, catalog TEXT NOT NULL);");
}

PresetsManager::~PresetsManager()
{
    PresetsManager* self = this;
    instance.compare_exchange_strong (self, nullptr);
}

// The image goes to a temporary file first and is renamed into place, so an interrupted first
// run never leaves a half-written database behind.
void PresetsManager::writeFactoryImageIfMissing (const juce::File& file)
{
    if (file.existsAsFile())
        return;
    int size = 0;
    const unsigned char* image = getFactoryPresetsImage (size);
    if (image == nullptr || size <= 0)
        return;
    const auto temp = file.getSiblingFile (file.getFileName() + ".partial");
    temp.deleteFile();
    {
        juce::FileOutputStream out (temp, 0x8000);
        if (! out.openedOk())
            return;
        if (! out.write (image, static_cast<size_t> (size)))
            return;
        out.flush();
        if (out.getStatus().failed())
            return;
    }
    if (! temp.moveFileTo (file))
        temp.deleteFile();
}

juce::Array<PresetEntry> PresetsManager::getPresetsInCatalog (const juce::String& catalog)
{
    juce::Array<PresetEntry> result;
    std::unique_ptr<SqliteResultset> rs (database.query ("SELECT id, name FROM " + table() + " WHERE catalog = ?", { catalog }));
    if (rs->isValid())
        while (rs->next())
            result.add ({ rs->getInt (0), rs->getString (1) });
    return result;
}

juce::StringArray PresetsManager::getCatalogs()
{
    juce::StringArray result;
    std::unique_ptr<SqliteResultset> rs (database.query ("SELECT DISTINCT catalog FROM " + table()));
    if (rs->isValid())
        while (rs->next())
            result.add (rs->getString (0));
    return result;
}

PresetEntry PresetsManager::getPresetName (int id)
{
    std::unique_ptr<SqliteResultset> rs (database.query ("SELECT id, name FROM " + table() + " WHERE id = ?", {}, { id }));
    if (rs->isValid() && rs->next())
        return { rs->getInt (0), rs->getString (1) };
    return { 0, "Default" };
}

bool PresetsManager::presetExists (int id)
{
    std::unique_ptr<SqliteResultset> rs (database.query ("SELECT id FROM " + table() + " WHERE id = ?", {}, { id }));
    return rs->isValid() && rs->next();
}

juce::String PresetsManager::getPresetContent (int id)
{
    std::unique_ptr<SqliteResultset> rs (database.query ("SELECT content FROM " + table() + " WHERE id = ?", {}, { id }));
    if (rs->isValid() && rs->next())
        return rs->getString (0);
    return {};
}

bool PresetsManager::reportWrite (const juce::String& error)
{
    lastError = error;
    return error.isEmpty();
}

bool PresetsManager::insertPreset (const juce::String& name, const juce::String& catalog, const juce::String& content)
{
    const bool ok = reportWrite (database.exec ("INSERT INTO " + table() + "(name, content, catalog) VALUES (?, ?, ?)",
                                                { name, content, catalog }));
    if (ok)
        lastInsertedId = static_cast<int> (sqlite3_last_insert_rowid (database.getConnection()));
    return ok;
}

bool PresetsManager::updatePreset (int id, const juce::String& content)
{
    return reportWrite (database.exec ("UPDATE " + table() + " SET content = ? WHERE id = ?", { content, id }));
}

bool PresetsManager::deletePreset (int id)
{
    return reportWrite (database.exec ("DELETE FROM " + table() + " WHERE id = ?", { id }));
}

int PresetsManager::getNeighbourPresetId (int id, bool next)
{
    juce::Array<int> ids;
    for (const auto& catalog : getCatalogs())
        for (const auto& entry : getPresetsInCatalog (catalog))
            ids.add (entry.id);
    const int position = ids.indexOf (id) + (next ? 1 : -1);
    return juce::isPositiveAndBelow (position, ids.size()) ? ids[position] : -1;
}
