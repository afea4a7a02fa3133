// The SQLite wrapper and the preset store: bound values round-trip unchanged, write failures
// are reported, the store's queries, neighbour order and failure answers.
#include "CoreTestHelpers.h"
#include "core/PresetsManager.h"
#include "core/SqliteDatabase.h"

#include <gtest/gtest.h>


namespace
{
// Places each test's folder under the system temporary directory, inside a subfolder that this
// file's tests share.
juce::File freshFolder (const char* name)
{
    return coretest::freshFolder (juce::String ("quarvo-store-tests/") + name, juce::File::getSpecialLocation (juce::File::tempDirectory));
}

// A database with the store's tables and no rows: the store then adds no factory presets.
juce::File emptyDatabase (const char* folder)
{
    // Each caller passes its own folder name, so every test gets a database file of its own.
    const auto file = freshFolder (folder).getChildFile ("Presets.db");
    SqliteDatabase db;
    EXPECT_TRUE (db.open (file.getFullPathName()).isEmpty());
    // Only the two tables are made, with no version row and no presets. EXPECT is used rather than
    // ASSERT because a gtest ASSERT cannot sit in a function that returns a value.
    EXPECT_EQ (db.exec ("CREATE TABLE db_info(db_version INT NOT NULL);"), "");
    EXPECT_EQ (db.exec ("CREATE TABLE presets(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                        "content TEXT NOT NULL, catalog TEXT NOT NULL);"), "");
    return file;
}

// A store holding only the given rows (name, catalog), inserted in order.
std::unique_ptr<PresetsManager> storeWith (const char* folder, std::initializer_list<std::pair<const char*, const char*>> rows)
{
    // The store opens a file whose tables already exist and hold no rows, so it starts empty.
    // AUTOINCREMENT on an empty table then numbers the inserted rows 1, 2, 3 in list order.
    auto store = std::make_unique<PresetsManager> (emptyDatabase (folder));
    for (const auto& r : rows)
        EXPECT_TRUE (store->insertPreset (r.first, r.second, "<Preset Version=\"1\"/>"));
    return store;
}
}

TEST (SqliteDatabase, OpenFailureQueryAndExecErrorsAreText)
{
    SqliteDatabase db;
    // Opening a path whose folders do not exist fails with exactly this text, and the wrapper
    // stays closed.
    EXPECT_EQ (db.open ("/nonexistent-folder/x/y.db"), "Error connecting to /nonexistent-folder/x/y.db");
    EXPECT_FALSE (db.isOpen());
    // Even on a closed database, query returns an object. It is invalid here, and the unique_ptr
    // deletes it.
    std::unique_ptr<SqliteResultset> rs (db.query ("SELECT 1"));
    EXPECT_FALSE (rs->isValid());

    const auto file = freshFolder ("wrapper").getChildFile ("t.db");
    EXPECT_TRUE (db.open (file.getFullPathName()).isEmpty());
    EXPECT_TRUE (db.exec ("CREATE TABLE things(name TEXT)").isEmpty());
    // The unclosed quote is a syntax error, reported as non-empty text.
    EXPECT_FALSE (db.exec ("INSERT INTO things VALUES ('broken)").isEmpty());
    EXPECT_TRUE (db.tableExists ("things"));
    // The lookup matches the name exactly, so a different case is not found. A name holding quotes
    // is looked up as a name, not run as SQL.
    EXPECT_FALSE (db.tableExists ("THINGS"));
    EXPECT_FALSE (db.tableExists ("x' OR '1'='1"));
}

TEST (SqliteDatabase, DestroyingTheDatabaseDeletesLiveResultSets)
{
    // The database sits in a unique_ptr so it can be destroyed while a result set it made is still
    // live.
    auto db = std::make_unique<SqliteDatabase>();
    ASSERT_TRUE (db->open (freshFolder ("stragglers").getChildFile ("t.db").getFullPathName()).isEmpty());
    db->exec ("CREATE TABLE t(v INT)");
    db->exec ("INSERT INTO t VALUES (1)");
    db->query ("SELECT v FROM t");   // never deleted by the caller
    db.reset();                       // must neither leak nor crash (run under the sanitizers)
    SUCCEED();
}

TEST (PresetStore, ValuesWithApostrophesAndQuotesRoundTripUnchanged)
{
    auto store = storeWith ("apostrophes", {});
    const juce::String content = "<Preset Version=\"1\"><IRLoader FileName=\"Joe's 4x12 'best'.wav\"/></Preset>";
    // The name, catalog and content carry apostrophes, quotes and semicolons. Each must come back
    // byte for byte, which holds only if the values are bound rather than pasted into the SQL
    // text.
    ASSERT_TRUE (store->insertPreset ("It's; DROP TABLE presets; --", "Rock'n'Roll", content));
    // The id of the row just inserted, used by every read below.
    const int id = store->getLastInsertedId();
    EXPECT_EQ (store->getPresetContent (id), content);
    EXPECT_EQ (store->getPresetName (id).name, "It's; DROP TABLE presets; --");
    EXPECT_EQ (store->getCatalogs(), juce::StringArray ("Rock'n'Roll"));
    ASSERT_EQ (store->getPresetsInCatalog ("Rock'n'Roll").size(), 1);
    // An update whose content ends in an apostrophe goes through the same binding.
    ASSERT_TRUE (store->updatePreset (id, content + "'"));
    EXPECT_EQ (store->getPresetContent (id), content + "'");
}

TEST (PresetStore, AReadOnlyDatabaseReportsFailedWritesAndKeepsItsRows)
{
    const auto file = emptyDatabase ("readonly");
    PresetsManager store (file);
    // This row is written while writes are still allowed. As the first row of an empty
    // AUTOINCREMENT table it gets id 1.
    ASSERT_TRUE (store.insertPreset ("Keep", "Clean", "<Preset/>"));
    // The connection refuses writes as a read-only file would (file modes do not bind root).
    ASSERT_TRUE (store.getDatabase().exec ("PRAGMA query_only = ON").isEmpty());
    EXPECT_FALSE (store.insertPreset ("Lost?", "Clean", "<Preset/>"));
    EXPECT_FALSE (store.updatePreset (1, "<Other/>"));
    EXPECT_FALSE (store.deletePreset (1));
    // The refused writes leave their reason in getLastError.
    EXPECT_TRUE (store.getLastError().isNotEmpty());
    EXPECT_EQ (store.getPresetContent (1), "<Preset/>");
}

TEST (PresetStore, ALockedDatabaseReportsFailedWrites)
{
    const auto file = emptyDatabase ("locked");
    PresetsManager store (file);
    ASSERT_TRUE (store.insertPreset ("A", "Clean", "<Preset/>"));
    SqliteDatabase other;
    ASSERT_TRUE (other.open (file.getFullPathName()).isEmpty());
    // A second connection takes an exclusive lock, so the store's next write cannot get in.
    ASSERT_TRUE (other.exec ("BEGIN EXCLUSIVE").isEmpty());
    EXPECT_FALSE (store.insertPreset ("B", "Clean", "<Preset/>"));
    other.exec ("ROLLBACK");
    // Once the lock is released, the same insert succeeds through the same store.
    EXPECT_TRUE (store.insertPreset ("B", "Clean", "<Preset/>"));
}

TEST (PresetStore, NeighboursFollowCatalogOrderWithoutWrapAround)
{
    // Catalog order is that of first appearance: A (1, 2, 4), then B (3).
    auto store = storeWith ("neighbours", { { "one", "A" }, { "two", "A" }, { "three", "B" }, { "four", "A" } });
    // Each case gives a start id, a direction and the expected neighbour, where -1 means none.
    struct Case { int id; bool next; int expected; };
    // Traced on the order 1, 2, 4, 3: the next of 4 is 3, across the catalog boundary. The next of
    // 3 and the previous of 1 are -1 because the ends do not wrap. An id that is not in the list
    // (0 or 99) steps next to the first preset and has no previous.
    for (const Case c : { Case { 1, true, 2 }, Case { 2, true, 4 }, Case { 4, true, 3 }, Case { 3, false, 4 },
                          Case { 3, true, -1 }, Case { 1, false, -1 }, Case { 0, true, 1 }, Case { 0, false, -1 },
                          Case { 99, true, 1 } })
        EXPECT_EQ (store->getNeighbourPresetId (c.id, c.next), c.expected) << c.id << (c.next ? " next" : " previous");
}

TEST (PresetStore, MissingRowsAndAClosedDatabaseGiveTheDefaultAnswers)
{
    auto store = storeWith ("missing", { { "one", "A" } });
    // A missing id answers with id 0 and the name "Default", not with an error.
    EXPECT_EQ (store->getPresetName (42).id, 0);
    EXPECT_EQ (store->getPresetName (42).name, "Default");
    EXPECT_FALSE (store->presetExists (42));
    EXPECT_TRUE (store->getPresetContent (42).isEmpty());
    ASSERT_TRUE (store->deletePreset (1));
    EXPECT_FALSE (store->presetExists (1));
    ASSERT_TRUE (store->insertPreset ("two", "A", "<Preset/>"));
    EXPECT_EQ (store->getLastInsertedId(), 2); // ids of deleted presets are never reused

    // Without a database file the factory presets still answer from memory; nothing is written.
    PresetsManager closed (juce::File ("/nonexistent-folder/Presets.db"));
    EXPECT_FALSE (closed.isOpen());
    // The catalogs come from the factory presets held in memory instead.
    EXPECT_EQ (closed.getCatalogs(), coretest::factoryCatalogs);
    // With only the factory presets, nothing follows 33.
    EXPECT_EQ (closed.getNeighbourPresetId (33, true), -1);
    // Writes fail at once when there is no database.
    EXPECT_FALSE (closed.insertPreset ("x", "y", "z"));
    // The failed open did not create the folder on the way.
    EXPECT_FALSE (juce::File ("/nonexistent-folder").exists());
}
