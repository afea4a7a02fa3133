#pragma once

#include "SqliteDatabase.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

struct PresetEntry
{
    int id = 0;
    juce::String name;
};

// The preset store: one SQLite file "Presets.db" in the user's Presets folder, written from the
// embedded factory image when missing. One instance per process.
//
// No caller waits long on the file. Reads answer from the rows the store read last, after asking
// the database whether another program changed them; while the database cannot answer (another
// program holds a lock on it, or it cannot be read) they answer from what is known: the rows
// read before, or the factory presets when it was never read. A background thread then tries
// again now and then and catches up once the database answers. Writes try the database for a
// moment and report failure when it does not take them.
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
    int getLastInsertedId() const noexcept { return lastInsertedId.load(); }
    // A database file is connected (it may still be locked by another program).
    bool isOpen() const noexcept { return access.load() != Access::none; }
    // The database answered the last time it was asked.
    bool isAvailable() const noexcept { return access.load() == Access::available; }
    juce::String getLastError() const;

    static juce::File getDefaultDatabaseFile();
    SqliteDatabase& getDatabase() noexcept { return database; }

    // Keys under which the store tells the user about problems (UserNotices).
    static constexpr const char* damagedNotice = "presets-damaged";
    static constexpr const char* notWritableNotice = "presets-not-writable";
    static constexpr const char* unavailableNotice = "presets-unavailable";

private:
    struct Row
    {
        int id = 0;
        juce::String name, catalog, content;
    };
    using Rows = std::vector<Row>;
    enum class Access { available, unavailable, none };
    enum class Outcome { ready, busy, damaged, failed };
    class Retry;

    // A lock whose waits can be bounded. Built on a condition variable, which the thread
    // sanitizer follows (it misses the timed lock under std::timed_mutex).
    class BoundedMutex
    {
    public:
        void lock()
        {
            std::unique_lock<std::mutex> l (guard);
            freed.wait (l, [this] { return ! held; });
            held = true;
        }
        template <typename Rep, typename Period>
        bool try_lock_for (const std::chrono::duration<Rep, Period>& wait)
        {
            std::unique_lock<std::mutex> l (guard);
            if (! freed.wait_for (l, wait, [this] { return ! held; }))
                return false;
            held = true;
            return true;
        }
        void unlock()
        {
            {
                const std::lock_guard<std::mutex> l (guard);
                held = false;
            }
            freed.notify_one();
        }

    private:
        std::mutex guard;
        std::condition_variable freed;
        bool held = false;
    };

    static const Rows& factoryRows();
    static Row rowAt (const SqliteResultset& rs);
    std::shared_ptr<const Rows> rowsNow();
    void setRows (std::shared_ptr<const Rows> rows);
    void catchUpWithOtherWriters();
    void lostDatabase();
    void startRetrying();
    bool tryToCatchUp();
    void reportUnavailable();
    void markAvailable();

    // With databaseLock held.
    Outcome connect();
    Outcome connectOnce();
    int readRows();
    int createMissingTables();
    bool keepDamagedFileAside();
    void tellIfNotWritable();
    bool write (const juce::String& sql, const juce::Array<juce::var>& params, bool isInsert);
    void setLastError (const juce::String& text);

    const juce::File file;
    SqliteDatabase database;
    // Orders this store's own use of the connection; never held while a caller waits for more
    // than a moment.
    BoundedMutex databaseLock;
    std::atomic<Access> access { Access::none };
    // The rows were read from this file at least once (a file read fine is never moved aside).
    bool everRead = false;
    juce::int64 knownDataVersion = -1;

    std::mutex rowsLock;
    std::shared_ptr<const Rows> rows;

    std::atomic<int> lastInsertedId { 0 };
    mutable std::mutex errorLock;
    juce::String lastError;
    std::unique_ptr<Retry> retry;
};
