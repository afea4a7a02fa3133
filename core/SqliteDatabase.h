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

private:
    friend class SqliteDatabase;
    SqliteResultset (SqliteDatabase* db, sqlite3_stmt* stmt, juce::String error);

    SqliteDatabase* database;
    sqlite3_stmt* statement;
    juce::String errorText;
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
    bool isOpen() const noexcept { return connection != nullptr; }

    // A statement whose '?' placeholders take the given values in order (ints and doubles bind
    // as numbers, everything else as text). Never null.
    SqliteResultset* query (const juce::String& sql, const juce::StringArray& textParams = {},
                            const juce::Array<juce::var>& params = {});
    // Runs a statement without rows. Returns the error text of a failed preparation or a failed
    // execution (a read-only file, a full disk, a locked database); empty on success.
    juce::String exec (const juce::String& sql, const juce::Array<juce::var>& params = {});

    bool tableExists (const juce::String& tableName);
    void removeResultset (SqliteResultset* resultset);
    sqlite3* getConnection() const noexcept { return connection; }

private:
    sqlite3_stmt* prepare (const juce::String& sql, const juce::Array<juce::var>& params, juce::String& error);

    sqlite3* connection = nullptr;
    juce::String path;
    juce::CriticalSection resultsetLock;
    juce::Array<SqliteResultset*> openResultsets;
};
