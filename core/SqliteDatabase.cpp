#include "SqliteDatabase.h"

SqliteResultset::SqliteResultset (SqliteDatabase* db, sqlite3_stmt* stmt, juce::String error)
    : database (db), statement (stmt), errorText (std::move (error))
{
}

SqliteResultset::~SqliteResultset()
{
    if (statement != nullptr)
        sqlite3_finalize (statement);
    if (database != nullptr)
        database->removeResultset (this);
}

bool SqliteResultset::next()
{
    if (statement == nullptr)
        return false;
    if (sqlite3_step (statement) == SQLITE_ROW)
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
        exec ("VACUUM");
        // Stragglers first: their statements must be finalized before the connection closes.
        for (;;)
        {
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
    const juce::ScopedLock sl (resultsetLock);
    while (! openResultsets.isEmpty())
        delete openResultsets.getLast();
}

juce::String SqliteDatabase::open (const juce::String& newPath)
{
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
    sqlite3_busy_timeout (db, 2000);
    connection = db;
    path = newPath;
    return {};
}

sqlite3_stmt* SqliteDatabase::prepare (const juce::String& sql, const juce::Array<juce::var>& params, juce::String& error)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2 (connection, sql.toRawUTF8(), -1, &stmt, nullptr) != SQLITE_OK)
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
        if (v.isInt() || v.isInt64() || v.isBool())
            rc = sqlite3_bind_int64 (stmt, i + 1, static_cast<sqlite3_int64> (static_cast<juce::int64> (v)));
        else if (v.isDouble())
            rc = sqlite3_bind_double (stmt, i + 1, static_cast<double> (v));
        else
        {
            const juce::String text = v.toString();
            rc = sqlite3_bind_text (stmt, i + 1, text.toRawUTF8(), -1, SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
        {
            error = juce::String::fromUTF8 (sqlite3_errmsg (connection));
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
    sqlite3_stmt* stmt = nullptr;
    if (connection != nullptr)
    {
        juce::Array<juce::var> all;
        for (const auto& t : textParams) all.add (t);
        all.addArray (params);
        stmt = prepare (sql, all, error);
    }
    const juce::ScopedLock sl (resultsetLock);
    auto* rs = new SqliteResultset (this, stmt, error);
    openResultsets.add (rs);
    return rs;
}

juce::String SqliteDatabase::exec (const juce::String& sql, const juce::Array<juce::var>& params)
{
    if (connection == nullptr)
        return "No database connection";
    juce::String error;
    sqlite3_stmt* stmt = prepare (sql, params, error);
    if (stmt == nullptr)
        return error;
    for (;;)
    {
        const int rc = sqlite3_step (stmt);
        if (rc == SQLITE_DONE)
            break;
        error = juce::String::fromUTF8 (sqlite3_errmsg (connection));
        if (error.isEmpty())
            error = "SQLite error " + juce::String (rc);
        break;
    }
    sqlite3_finalize (stmt);
    return error;
}

bool SqliteDatabase::tableExists (const juce::String& tableName)
{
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
