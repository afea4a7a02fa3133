#include "PresetsManager.h"
#include "CompleteFiles.h"
#include "Constants.h"
#include "FactoryPresets.h"
#include "Settings.h"
#include "UserNotices.h"

#include <algorithm>
#include <chrono>

namespace
{
std::atomic<PresetsManager*> instance { nullptr };
std::mutex instanceCreation;
const juce::String& table() { return QuarvoConstants::PRESETS_TABLE; }

// How long a statement waits out another program's lock before the store answers from what it
// knows: short enough that no click, host call or quit waits noticeably.
constexpr int busyWaitMs = 200;
// A background attempt to catch up barely waits, so it never holds the connection for long.
constexpr int retryBusyWaitMs = 20;
// How long a reader or a writer waits for another thread of this process at the database.
constexpr auto readerWait = std::chrono::milliseconds (50);
constexpr auto writerWait = std::chrono::milliseconds (250);
// Background attempts: soon after the database stopped answering, then less often.
constexpr int firstRetryMs = 250;
constexpr int longestRetryMs = 2000;
// A database that stays out of reach this long is worth telling the user about.
constexpr juce::uint32 tellUnavailableAfterMs = 2000;

juce::String rowsQuery() { return "SELECT id, name, catalog, content FROM " + table() + " ORDER BY id"; }

bool isBusy (int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }
bool isDamaged (int code) { return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT; }

bool writeFactoryImage (const juce::File& file)
{
    int size = 0;
    const unsigned char* image = getFactoryPresetsImage (size);
    if (image == nullptr || size <= 0)
        return false;
    return CompleteFiles::write (file, image, static_cast<std::size_t> (size), false);
}

// The factory image, read-only in memory: the presets known before the user's file answers,
// and the rows a store without its table is filled with.
struct FactoryImage
{
    FactoryImage()
    {
        int size = 0;
        const unsigned char* image = getFactoryPresetsImage (size);
        if (image != nullptr && size > 0)
            database.openImage (image, static_cast<std::size_t> (size));
    }
    SqliteDatabase database;
};
}

//==============================================================================
class PresetsManager::Retry : public juce::Thread
{
public:
    explicit Retry (PresetsManager& s) : juce::Thread ("Preset store"), store (s) {}

    void run() override
    {
        int interval = firstRetryMs;
        juce::uint32 lostAt = 0;
        while (! threadShouldExit())
        {
            if (store.isAvailable())
            {
                interval = firstRetryMs;
                lostAt = 0;
                wait (-1); // until the database is lost again, or the store closes
                continue;
            }
            if (lostAt == 0)
                lostAt = juce::Time::getMillisecondCounter();
            wait (interval);
            if (threadShouldExit() || store.tryToCatchUp())
                continue;
            if (juce::Time::getMillisecondCounter() - lostAt >= tellUnavailableAfterMs)
                store.reportUnavailable();
            interval = std::min (interval * 2, longestRetryMs);
        }
    }

private:
    PresetsManager& store;
};

//==============================================================================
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
    : file (databaseFile), retry (std::make_unique<Retry> (*this))
{
    setRows (std::make_shared<const Rows> (factoryRows()));
    if (file == juce::File())
    {
        tellIfNotWritable();
        return;
    }
    const std::lock_guard<BoundedMutex> lock (databaseLock);
    CompleteFiles::removeLeftovers (file);
    if (! file.exists())
        writeFactoryImage (file);
    if (! file.existsAsFile())
    {
        // No file could be made (a read-only folder, a full disk): the factory presets play from
        // memory and nothing is saved.
        tellIfNotWritable();
        return;
    }
    if (connect() == Outcome::ready)
        access = Access::available;
    else
        startRetrying();
    tellIfNotWritable();
}

PresetsManager::~PresetsManager()
{
    PresetsManager* self = this;
    instance.compare_exchange_strong (self, nullptr);
    retry->signalThreadShouldExit();
    retry->notify();
    retry->stopThread (5000);
}

//==============================================================================
const PresetsManager::Rows& PresetsManager::factoryRows()
{
    static const Rows factory = []
    {
        Rows result;
        FactoryImage image;
        std::unique_ptr<SqliteResultset> rs (image.database.query (rowsQuery()));
        while (rs->isValid() && rs->next())
            result.push_back (rowAt (*rs));
        return result;
    }();
    return factory;
}

// The row a result set of rowsQuery() stands on.
PresetsManager::Row PresetsManager::rowAt (const SqliteResultset& rs)
{
    return { rs.getInt (0), rs.getString (1), rs.getString (2), rs.getString (3) };
}

void PresetsManager::setRows (std::shared_ptr<const Rows> newRows)
{
    const std::lock_guard<std::mutex> guard (rowsLock);
    rows = std::move (newRows);
}

std::shared_ptr<const PresetsManager::Rows> PresetsManager::rowsNow()
{
    catchUpWithOtherWriters();
    const std::lock_guard<std::mutex> guard (rowsLock);
    return rows;
}

// Another program (a second instance in another host) may have saved or deleted presets: the
// database's change counter tells without reading the rows.
void PresetsManager::catchUpWithOtherWriters()
{
    if (access.load() != Access::available)
        return;
    std::unique_lock<BoundedMutex> lock (databaseLock, readerWait);
    if (! lock.owns_lock() || access.load() != Access::available)
        return; // another thread is at the database: what is known answers
    std::unique_ptr<SqliteResultset> rs (database.query ("PRAGMA data_version"));
    const bool answered = rs->isValid() && rs->next();
    if (answered && rs->getInt (0) == knownDataVersion)
        return;
    rs.reset();
    if (! answered || readRows() != SQLITE_OK)
        lostDatabase();
}

void PresetsManager::lostDatabase()
{
    auto expected = Access::available;
    if (access.compare_exchange_strong (expected, Access::unavailable))
        startRetrying();
}

void PresetsManager::startRetrying()
{
    access = Access::unavailable;
    retry->startThread();
    retry->notify();
}

bool PresetsManager::tryToCatchUp()
{
    std::unique_lock<BoundedMutex> lock (databaseLock, readerWait);
    if (! lock.owns_lock())
        return false;
    if (access.load() != Access::unavailable)
        return true;
    database.setBusyTimeout (retryBusyWaitMs);
    const auto outcome = connect();
    database.setBusyTimeout (busyWaitMs);
    if (outcome != Outcome::ready)
        return false;
    markAvailable();
    return true;
}

void PresetsManager::markAvailable()
{
    access = Access::available;
    UserNotices::clear (unavailableNotice);
}

void PresetsManager::reportUnavailable()
{
    UserNotices::report (unavailableNotice,
                         "The preset file \"" + file.getFullPathName() + "\" cannot be used at the moment (another program may be "
                         "holding it). Until it can, presets cannot be saved or deleted, and the preset list may be incomplete.");
}

//==============================================================================
PresetsManager::Outcome PresetsManager::connect()
{
    auto outcome = connectOnce();
    // A file SQLite cannot read is the user's: it is kept under another name, never deleted,
    // and a fresh store takes its place. A file this store has read fine is never taken for
    // damaged later (a read may fail while another program rewrites it).
    if (outcome == Outcome::damaged && ! everRead && keepDamagedFileAside())
        outcome = connectOnce();
    return outcome;
}

PresetsManager::Outcome PresetsManager::connectOnce()
{
    if (! database.isOpen())
    {
        if (! file.exists())
            writeFactoryImage (file);
        if (! file.existsAsFile() || database.open (file.getFullPathName()).isNotEmpty())
            return Outcome::failed;
        database.setBusyTimeout (busyWaitMs);
    }
    int code = createMissingTables();
    if (code == SQLITE_OK)
        code = readRows();
    if (code == SQLITE_OK)
        return Outcome::ready;
    if (isBusy (code))
        return Outcome::busy;
    return isDamaged (code) ? Outcome::damaged : Outcome::failed;
}

int PresetsManager::createMissingTables()
{
    bool hasPresets = false, hasInfo = false;
    const auto readTables = [&]
    {
        hasPresets = hasInfo = false;
        std::unique_ptr<SqliteResultset> rs (database.query ("SELECT name FROM sqlite_master WHERE type = 'table'"));
        if (! rs->isValid())
            return rs->getResultCode();
        while (rs->next())
        {
            hasPresets = hasPresets || rs->getString (0) == table();
            hasInfo = hasInfo || rs->getString (0) == QuarvoConstants::DB_INFO_TABLE;
        }
        return rs->getResultCode() == SQLITE_DONE ? SQLITE_OK : rs->getResultCode();
    };
    int code = readTables();
    if (code != SQLITE_OK || (hasPresets && hasInfo))
        return code;

    // Decided again under the write lock: another process may be making them at this moment.
    database.exec ("BEGIN IMMEDIATE", {}, &code);
    if (code == SQLITE_OK)
        code = readTables();
    if (code == SQLITE_OK && ! hasInfo)
        database.exec ("CREATE TABLE " + QuarvoConstants::DB_INFO_TABLE + "(db_version INT NOT NULL);", {}, &code);
    if (code == SQLITE_OK && ! hasPresets)
    {
        // A store without its table (a file left empty by a full disk) gets the factory presets.
        database.exec ("CREATE TABLE " + table()
                       + "(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, content TEXT NOT NULL, catalog TEXT NOT NULL);",
                       {}, &code);
        for (const auto& row : factoryRows())
            if (code == SQLITE_OK)
                database.exec ("INSERT INTO " + table() + "(id, name, content, catalog) VALUES (?, ?, ?, ?)",
                               { row.id, row.name, row.content, row.catalog }, &code);
        FactoryImage image;
        std::unique_ptr<SqliteResultset> seq (image.database.query ("SELECT seq FROM sqlite_sequence WHERE name = ?", { table() }));
        if (code == SQLITE_OK && seq->isValid() && seq->next())
            database.exec ("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?", { seq->getInt (0), table() }, &code);
    }
    if (code == SQLITE_OK)
        database.exec ("COMMIT", {}, &code);
    if (code != SQLITE_OK)
        database.exec ("ROLLBACK");
    // Without the info table the store still works; without the presets table it cannot.
    return hasPresets ? SQLITE_OK : code;
}

int PresetsManager::readRows()
{
    int version = -1;
    {
        std::unique_ptr<SqliteResultset> rs (database.query ("PRAGMA data_version"));
        if (! rs->isValid() || ! rs->next())
            return rs->getResultCode();
        version = rs->getInt (0);
    }
    auto fresh = std::make_shared<Rows>();
    std::unique_ptr<SqliteResultset> rs (database.query (rowsQuery()));
    if (! rs->isValid())
        return rs->getResultCode();
    while (rs->next())
        fresh->push_back (rowAt (*rs));
    if (rs->getResultCode() != SQLITE_DONE)
        return rs->getResultCode();
    knownDataVersion = version;
    everRead = true;
    setRows (std::move (fresh));
    return SQLITE_OK;
}

bool PresetsManager::keepDamagedFileAside()
{
    database.close();
    // SQLite's own files of the damaged database go with it: a journal left beside the new file
    // would be played back into it.
    const auto aside = CompleteFiles::moveAside (file, { "-journal", "-wal", "-shm" });
    if (aside == juce::File())
        return false;
    writeFactoryImage (file);
    UserNotices::report (damagedNotice, "The preset file could not be read, so a new one with the factory presets was made. "
                                        "The old file was kept as \"" + aside.getFileName() + "\" in \""
                                            + file.getParentDirectory().getFullPathName() + "\".");
    return true;
}

void PresetsManager::tellIfNotWritable()
{
    const auto folder = file.getParentDirectory();
    if (access.load() == Access::none)
    {
        const auto where = file == juce::File() ? juce::String ("the documents folder") : "\"" + folder.getFullPathName() + "\"";
        UserNotices::report (notWritableNotice, "The preset file could not be made in " + where
                                                    + " (it may be read-only, or the disk may be full). The factory presets "
                                                      "can be played, but presets cannot be saved.");
        return;
    }
    const bool readOnly = ! folder.hasWriteAccess() || ! file.hasWriteAccess()
                          || (database.isOpen() && sqlite3_db_readonly (database.getConnection(), "main") == 1);
    if (readOnly)
        UserNotices::report (notWritableNotice, "Presets cannot be saved: \"" + folder.getFullPathName()
                                                    + "\" is read-only. The presets in it can be played.");
}

//==============================================================================
juce::Array<PresetEntry> PresetsManager::getPresetsInCatalog (const juce::String& catalog)
{
    juce::Array<PresetEntry> result;
    for (const auto& row : *rowsNow())
        if (row.catalog == catalog)
            result.add ({ row.id, row.name });
    return result;
}

juce::StringArray PresetsManager::getCatalogs()
{
    juce::StringArray result;
    for (const auto& row : *rowsNow())
        result.addIfNotAlreadyThere (row.catalog);
    return result;
}

PresetEntry PresetsManager::getPresetName (int id)
{
    const auto known = rowsNow();
    for (const auto& row : *known)
        if (row.id == id)
            return { row.id, row.name };
    return { 0, "Default" };
}

bool PresetsManager::presetExists (int id)
{
    const auto known = rowsNow();
    return std::any_of (known->begin(), known->end(), [id] (const Row& r) { return r.id == id; });
}

juce::String PresetsManager::getPresetContent (int id)
{
    const auto known = rowsNow();
    for (const auto& row : *known)
        if (row.id == id)
            return row.content;
    return {};
}

int PresetsManager::getNeighbourPresetId (int id, bool next)
{
    // One reading of the rows: catalogs in the order they first appear, each with its presets.
    const auto known = rowsNow();
    juce::StringArray catalogs;
    for (const auto& row : *known)
        catalogs.addIfNotAlreadyThere (row.catalog);
    juce::Array<int> ids;
    for (const auto& catalog : catalogs)
        for (const auto& row : *known)
            if (row.catalog == catalog)
                ids.add (row.id);
    const int position = ids.indexOf (id) + (next ? 1 : -1);
    return juce::isPositiveAndBelow (position, ids.size()) ? ids[position] : -1;
}

//==============================================================================
juce::String PresetsManager::getLastError() const
{
    const std::lock_guard<std::mutex> guard (errorLock);
    return lastError;
}

void PresetsManager::setLastError (const juce::String& text)
{
    const std::lock_guard<std::mutex> guard (errorLock);
    lastError = text;
}

bool PresetsManager::write (const juce::String& sql, const juce::Array<juce::var>& params, bool isInsert)
{
    std::unique_lock<BoundedMutex> lock (databaseLock, writerWait);
    if (! lock.owns_lock())
    {
        setLastError ("The preset database is busy");
        return false;
    }
    if (access.load() == Access::none)
    {
        setLastError ("There is no preset database");
        return false;
    }
    if (access.load() == Access::unavailable)
    {
        // A save is worth one try of its own: the other program may have let go since the
        // store last looked.
        if (connect() != Outcome::ready)
        {
            setLastError ("The preset database cannot be used now");
            return false;
        }
        markAvailable();
    }
    int code = SQLITE_OK;
    const auto error = database.exec (sql, params, &code);
    if (code != SQLITE_OK)
    {
        setLastError (error);
        if (isBusy (code))
            lostDatabase();
        return false;
    }
    if (isInsert)
        lastInsertedId = static_cast<int> (sqlite3_last_insert_rowid (database.getConnection()));
    setLastError ({});
    if (readRows() != SQLITE_OK)
        lostDatabase();
    return true;
}

bool PresetsManager::insertPreset (const juce::String& name, const juce::String& catalog, const juce::String& content)
{
    return write ("INSERT INTO " + table() + "(name, content, catalog) VALUES (?, ?, ?)", { name, content, catalog }, true);
}

bool PresetsManager::updatePreset (int id, const juce::String& content)
{
    return write ("UPDATE " + table() + " SET content = ? WHERE id = ?", { content, id }, false);
}

bool PresetsManager::deletePreset (int id)
{
    return write ("DELETE FROM " + table() + " WHERE id = ?", { id }, false);
}
