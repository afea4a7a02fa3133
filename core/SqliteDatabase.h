#pragma once

#include <juce_core/juce_core.h>

#include <sqlite3.h>

class SqliteDatabase;

// The rows of one query. The caller owns it; the database deletes stragglers when it closes.
class SqliteResultset
{
public:
    virtual ~SqliteResultset();

    bool next();                       // true while a row is available
    juce::String getString (int column) const;
    int getInt (int column) const;
    bool isValid() const noexcept { return statement != nullptr; }
    juce::String getErrorText() const { return errorText; }
    // SQLite's code of the failed preparation, or of the step that ended the rows (SQLITE_DONE
    // after the last row); SQLITE_OK before any step.
    int getResultCode() const noexcept { return resultCode; }

private:
    friend class SqliteDatabase;
    SqliteResultset (SqliteDatabase* db, sqlite3_stmt* stmt, juce::String error, int code);

    SqliteDatabase* database;
    sqlite3_stmt* statement;
    juce::String errorText;
    int resultCode;
};

// One SQLite connection. Errors come back as text (empty: no error). Values are always bound
// as parameters, never pasted into the statement text.
class SqliteDatabase
{
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase (const SqliteDatabase&) = delete;
    SqliteDatabase& operator= (const SqliteDatabase&) = delete;

    // Opens (or creates) the file read-write in serialized mode; "Error connecting to <path>" on failure.
    juce::String open (const juce::String& path);
    // A private, read-only copy of a database image held in memory.
    juce::String openImage (const void* image, std::size_t size);
    // Closes the connection without a VACUUM (a file that is about to be moved aside).
    void close();
    bool isOpen() const noexcept { return connection != nullptr; }
    // How long a statement waits for another connection's lock before it fails as busy.
    void setBusyTimeout (int milliseconds);

    // A statement whose '?' placeholders take the given values in order (ints and doubles bind
    // as numbers, everything else as text). Never null.
    SqliteResultset* query (const juce::String& sql, const juce::StringArray& textParams = {},
                            const juce::Array<juce::var>& params = {});
    // Runs a statement without rows. Returns the error text of a failed preparation or a failed
    // execution (a read-only file, a full disk, a locked database); empty on success.
    // resultCode, when given, receives SQLite's code (SQLITE_OK on success).
    juce::String exec (const juce::String& sql, const juce::Array<juce::var>& params = {}, int* resultCode = nullptr);

    bool tableExists (const juce::String& tableName);
    void removeResultset (SqliteResultset* resultset);
    sqlite3* getConnection() const noexcept { return connection; }

private:
    sqlite3_stmt* prepare (const juce::String& sql, const juce::Array<juce::var>& params, juce::String& error, int& code);

    sqlite3* connection = nullptr;
    juce::String path;
    juce::CriticalSection resultsetLock;
    juce::Array<SqliteResultset*> openResultsets;
};
