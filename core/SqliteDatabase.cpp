/*
 * Wraps one SQLite connection and the result sets made from it. query and exec both build
 * statements through prepare, which binds each parameter by its type. query returns a
 * heap-allocated SqliteResultset that sits in openResultsets until it is deleted, so close and the
 * destructor can finalize statements still open. open attaches a file, and openImage attaches a
 * read-only in-memory copy of a serialized database. resultsetLock guards only that list; the
 * connection is opened with SQLITE_OPEN_FULLMUTEX.
 */
#include "SqliteDatabase.h"

#include <cstring>

SqliteResultset::SqliteResultset (SqliteDatabase* db, sqlite3_stmt* stmt, juce::String error, int code)
    : database (db), statement (stmt), errorText (std::move (error)), resultCode (code)
{
}

SqliteResultset::~SqliteResultset()
{
    // close sets statement to null once it has finalized it, so a statement is never finalized
    // twice.
    if (statement != nullptr)
        sqlite3_finalize (statement);
    if (database != nullptr)
        database->removeResultset (this);
}

bool SqliteResultset::next()
{
    if (statement == nullptr)
        return false;
    // resultCode keeps the last step's code, so callers can tell SQLITE_DONE from a failure.
    resultCode = sqlite3_step (statement);
    if (resultCode == SQLITE_ROW)
        return true;
    if (database != nullptr && database->getConnection() != nullptr)
        errorText = juce::String::fromUTF8 (sqlite3_errmsg (database->getConnection()));
    return false;
}

juce::String SqliteResultset::getString (int column) const
{
    if (statement == nullptr)
        return {};
    const auto* text = sqlite3_column_text (statement, column);
    // A NULL column reads as an empty string.
    return text != nullptr ? juce::String::fromUTF8 (reinterpret_cast<const char*> (text)) : juce::String();
}

int SqliteResultset::getInt (int column) const
{
    return statement != nullptr ? sqlite3_column_int (statement, column) : 0;
}

//==============================================================================
SqliteDatabase::~SqliteDatabase()
{
    if (connection != nullptr)
    {
        // Runs while the connection is still open; its error text is discarded.
        exec ("VACUUM");
        // Stragglers first: their statements must be finalized before the connection closes.
        for (;;)
        {
            // Deleting a result set removes it from openResultsets through removeResultset, so the
            // loop ends once the list is empty.
            SqliteResultset* last = nullptr;
            {
                const juce::ScopedLock sl (resultsetLock);
                if (openResultsets.isEmpty())
                    break;
                last = openResultsets.getLast();
            }
            delete last;
        }
        sqlite3_close (connection);
        connection = nullptr;
    }
    // Result sets made while no connection was open, which have no statement, are deleted here.
    const juce::ScopedLock sl (resultsetLock);
    while (! openResultsets.isEmpty())
        delete openResultsets.getLast();
}

juce::String SqliteDatabase::open (const juce::String& newPath)
{
    // sqlite3_close_v2 lets the old connection linger until its outstanding statements are
    // finalized; registered result sets are left as they are.
    if (connection != nullptr)
    {
        sqlite3_close_v2 (connection);
        connection = nullptr;
        path.clear();
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2 (newPath.toRawUTF8(), &db,
                                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK)
    {
        if (db != nullptr)
            sqlite3_close (db);
        return "Error connecting to " + newPath;
    }
    // A locked database makes each statement wait up to 2000 ms before it fails with SQLITE_BUSY;
    // setBusyTimeout changes this.
    sqlite3_busy_timeout (db, 2000);
    connection = db;
    path = newPath;
    return {};
}

juce::String SqliteDatabase::openImage (const void* image, std::size_t size)
{
    // Unlike open, this finalizes the statements of live result sets first.
    close();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2 (":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
    {
        sqlite3_close (db);
        return "Error connecting to an image";
    }
    // SQLite owns the copy and frees it with the connection.
    auto* copy = static_cast<unsigned char*> (sqlite3_malloc64 (size));
    // A null image or zero size is refused only after the allocation; sqlite3_free accepts a null
    // pointer.
    if (copy == nullptr || image == nullptr || size == 0)
    {
        sqlite3_free (copy);
        sqlite3_close (db);
        return "Error connecting to an image";
    }
    std::memcpy (copy, image, size);
    // The size is passed as both the database size and the buffer size, and READONLY rejects
    // writes to the copy.
    if (sqlite3_deserialize (db, "main", copy, (sqlite3_int64) size, (sqlite3_int64) size,
                             SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
    {
        sqlite3_close (db);
        return "Error connecting to an image";
    }
    connection = db;
    path = ":memory:";
    return {};
}

void SqliteDatabase::close()
{
    if (connection == nullptr)
        return;
    {
        // Statements of result sets still alive keep their memory; their rows end here.
        const juce::ScopedLock sl (resultsetLock);
        // Result set objects survive without a statement: next returns false and the getters
        // return empty or 0.
        for (auto* rs : openResultsets)
        {
            if (rs->statement != nullptr)
                sqlite3_finalize (rs->statement);
            rs->statement = nullptr;
        }
    }
    sqlite3_close (connection);
    connection = nullptr;
    path.clear();
}

void SqliteDatabase::setBusyTimeout (int milliseconds)
{
    if (connection != nullptr)
        sqlite3_busy_timeout (connection, milliseconds);
}

sqlite3_stmt* SqliteDatabase::prepare (const juce::String& sql, const juce::Array<juce::var>& params, juce::String& error, int& code)
{
    sqlite3_stmt* stmt = nullptr;
    code = sqlite3_prepare_v2 (connection, sql.toRawUTF8(), -1, &stmt, nullptr);
    if (code != SQLITE_OK)
    {
        error = juce::String::fromUTF8 (sqlite3_errmsg (connection));
        if (stmt != nullptr)
            sqlite3_finalize (stmt);
        return nullptr;
    }
    for (int i = 0; i < params.size(); ++i)
    {
        const auto& v = params.getReference (i);
        int rc;
        // Ints, int64 values and bools are bound as 64-bit integers (true becomes 1), doubles as
        // REAL, and everything else as the text of toString. SQLITE_TRANSIENT makes SQLite copy
        // that text before the local string dies.
        if (v.isInt() || v.isInt64() || v.isBool())
            rc = sqlite3_bind_int64 (stmt, i + 1, static_cast<sqlite3_int64> (static_cast<juce::int64> (v)));
        else if (v.isDouble())
            rc = sqlite3_bind_double (stmt, i + 1, static_cast<double> (v));
        else
        {
            const juce::String text = v.toString();
            rc = sqlite3_bind_text (stmt, i + 1, text.toRawUTF8(), -1, SQLITE_TRANSIENT);
        }
        // On a bind failure the statement is finalized and code holds the bind's result.
        if (rc != SQLITE_OK)
        {
            error = juce::String::fromUTF8 (sqlite3_errmsg (connection));
            code = rc;
            sqlite3_finalize (stmt);
            return nullptr;
        }
    }
    return stmt;
}

SqliteResultset* SqliteDatabase::query (const juce::String& sql, const juce::StringArray& textParams,
                                        const juce::Array<juce::var>& params)
{
    juce::String error;
    int code = SQLITE_OK;
    sqlite3_stmt* stmt = nullptr;
    if (connection != nullptr)
    {
        // Text parameters come first: query (sql, {"a"}, {3}) binds ?1='a' and ?2=3.
        juce::Array<juce::var> all;
        for (const auto& t : textParams) all.add (t);
        all.addArray (params);
        stmt = prepare (sql, all, error, code);
    }
    // A result set is made even when preparing failed or no connection is open; it then has no
    // statement, and the caller still owns and must delete it.
    const juce::ScopedLock sl (resultsetLock);
    auto* rs = new SqliteResultset (this, stmt, error, code);
    openResultsets.add (rs);
    return rs;
}

juce::String SqliteDatabase::exec (const juce::String& sql, const juce::Array<juce::var>& params, int* resultCode)
{
    // With no connection the caller gets SQLITE_CANTOPEN and this text.
    int code = SQLITE_CANTOPEN;
    juce::String error { "No database connection" };
    if (connection != nullptr)
    {
        error.clear();
        if (sqlite3_stmt* stmt = prepare (sql, params, error, code))
        {
            // Only the first statement in sql is prepared, and it is stepped once; any result
            // other than SQLITE_DONE counts as a failure.
            const int rc = sqlite3_step (stmt);
            code = rc == SQLITE_DONE ? SQLITE_OK : rc;
            if (code != SQLITE_OK)
            {
                error = juce::String::fromUTF8 (sqlite3_errmsg (connection));
                if (error.isEmpty())
                    error = "SQLite error " + juce::String (rc);
            }
            sqlite3_finalize (stmt);
        }
    }
    if (resultCode != nullptr)
        *resultCode = code;
    return error;
}

bool SqliteDatabase::tableExists (const juce::String& tableName)
{
    // A failed query or a missing row both count as absent; sqlite_master also lists indexes,
    // views and triggers under their names.
    std::unique_ptr<SqliteResultset> rs (query ("SELECT name FROM sqlite_master WHERE name=?", { tableName }));
    if (! rs->isValid() || rs->getErrorText().isNotEmpty() || ! rs->next())
        return false;
    return rs->getString (0).equalsIgnoreCase (tableName);
}

void SqliteDatabase::removeResultset (SqliteResultset* resultset)
{
    const juce::ScopedLock sl (resultsetLock);
    openResultsets.removeFirstMatchingValue (resultset);
}
