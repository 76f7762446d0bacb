// The preferences store against databases it did not write itself: odd rows that an older schema or a hand
// edit allows, and damaged files set aside one after the other.
#include "platform/prefs/Prefs.h"

#include "common/TempDir.h"
#include "platform/core/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>

using vt::PrefsStore;
using vt::test::TempDir;

namespace {

// Runs `sql` on the database at `path`; the SQLite result code.
int runSql(const std::string& path, const std::string& sql) {
    // sqlite3_open creates a missing file, so this can build a database from nothing. The close
    // runs on failure too, since SQLite usually hands back a handle even when opening fails, and
    // closing a null one does nothing.
    sqlite3* db = nullptr;
    int rc = sqlite3_open(path.c_str(), &db);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
}

std::string contentOf(const std::string& path) {
    // Binary mode keeps the bytes exact for comparison; a file that can't be opened reads as an
    // empty string.
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(PrefsStore, RowsWithoutAKeyOrValueAreSkippedAndTheRestIsKept) {
    struct Case {
        const char* name;
        const char* sql;
        // What getInt must return with a default of -1, so -1 means the coinsInHand row was
        // dropped, as with its NULL value in the second case.
        int coins;
        bool logsSkip;
    } cases[] = {
        {"a NULL key under the old schema",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
         "INSERT INTO prefs VALUES(NULL,5); INSERT INTO prefs VALUES('coinsInHand',40);",
         40, true},
        {"a NULL value in a table without the constraint",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER);"
         "INSERT INTO prefs VALUES('coinsInHand',NULL); INSERT INTO prefs VALUES('Ninja2',1);",
         -1, true},
        {"text and real values read as integers",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"
         "INSERT INTO prefs VALUES('coinsInHand','12'); INSERT INTO prefs VALUES('Ninja2',1.0);",
         12, false},
        {"an integer key",
         "CREATE TABLE prefs(key PRIMARY KEY, value INTEGER NOT NULL);"
         "INSERT INTO prefs VALUES(7,1); INSERT INTO prefs VALUES('coinsInHand',3);",
         3, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("prefs.sqlite");
        // The table has to exist before the store is constructed, so that the store meets this
        // schema and not its own.
        ASSERT_EQ(runSql(path, c.sql), SQLITE_OK) << c.name;
        vt::Log::setEcho(false);
        // The captured log outlives a loop pass; without clearing, a skip message from an earlier
        // case would satisfy the check in a later one.
        vt::Log::clearCapture();
        PrefsStore store(path);
        EXPECT_FALSE(store.setAside()) << c.name << ": the store is usable, nothing is moved aside";
        EXPECT_EQ(store.getInt("coinsInHand", -1), c.coins) << c.name;
        EXPECT_EQ(vt::Log::contains("without a key or value were skipped"), c.logsSkip) << c.name;
        EXPECT_LE(vt::Log::captured().size(), 1u) << c.name;
        store.setInt("coinsInHand", 9);
        EXPECT_TRUE(store.save()) << c.name;
        // A second store on the same path has to get the 9 from the database, not from the first
        // store's memory.
        EXPECT_EQ(PrefsStore(path).getInt("coinsInHand", 0), 9) << c.name << ": saves still work";
    }
}

TEST(PrefsStore, AFreshDatabaseRefusesRowsWithoutAKey) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    { PrefsStore store(path); }
    // SQLite lets a non-integer primary key hold NULL unless the column is NOT NULL, so the
    // refusal has to come from the schema the store created.
    EXPECT_EQ(runSql(path, "INSERT INTO prefs VALUES(NULL,5)"), SQLITE_CONSTRAINT);
    // The same insert with a key succeeds, which pins the refusal above on the NULL.
    EXPECT_EQ(runSql(path, "INSERT INTO prefs VALUES('coinsInHand',5)"), SQLITE_OK);
}

TEST(PrefsStore, DamagedFilesSetAsideInTheSameSecondAreAllKept) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    vt::Log::setEcho(false);
    std::vector<std::string> kept;
    for (char fill : {'a', 'b', 'c'}) {
        // The temporary stream closes at the end of the statement, so all 4096 bytes are on disk
        // before the store opens them.
        std::ofstream(path, std::ios::binary) << std::string(4096, fill);
        PrefsStore store(path);
        ASSERT_TRUE(store.setAside());
        kept.push_back(*store.setAside());
    }
    // Only neighbours are compared here; the content check below covers the first and third, as
    // one file can't hold both 'a' and 'c'.
    EXPECT_NE(kept[0], kept[1]);
    EXPECT_NE(kept[1], kept[2]);
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(contentOf(kept[i]) == std::string(4096, static_cast<char>('a' + i)))
            << kept[i] << " holds the damaged file it was made for";
}

} // namespace
