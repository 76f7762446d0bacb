// SQLite back-end of the preferences store.
#include "Prefs.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

#include <chrono>
#include <filesystem>
#include <sqlite3.h>

namespace vt {

struct PrefsStore::Db {
    sqlite3* handle = nullptr;
    ~Db() {
        if (handle) sqlite3_close(handle);
    }
};

namespace {

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string errorOf(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// A text column as a string, keeping any embedded NUL; empty for NULL.
std::string columnText(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, column))) : std::string();
}

// "<path>.damaged-<seconds>", with a counter added when a file of that name is already kept, so that two
// damaged stores set aside within one second both survive.
std::string setAsideName(const std::string& path) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string base = path + ".damaged-" + std::to_string(stamp);
    std::string name = base;
    // Links count as taken too: a damaged store may itself be one.
    auto taken = [](const std::string& p) {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
    };
    for (int n = 2; taken(name) || taken(name + "-journal"); ++n) name = base + "-" + std::to_string(n);
    return name;
}

} // namespace

PrefsStore::PrefsStore() {}

PrefsStore::PrefsStore(const std::string& path) {
    openOrRecover(path);
}

PrefsStore::~PrefsStore() = default;

void PrefsStore::openOrRecover(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    auto tryOpen = [&](std::string& why) -> bool {
        // The store holds a few dozen integers: a device, or a file far larger than any store of ours, is
        // not one, and reading it would take the memory or time of the whole start-up.
        if (fs::exists(path, ec)) {
            if (!fs::is_regular_file(path, ec)) {
                why = "not a regular file";
                return false;
            }
            if (fs::file_size(path, ec) > kMaxDataFileBytes) {
                why = "larger than " + std::to_string(kMaxDataFileBytes) + " bytes";
                return false;
            }
        }
        auto db = std::make_unique<Db>();
        if (sqlite3_open_v2(path.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            why = errorOf(db->handle);
            return false;
        }
        sqlite3_busy_timeout(db->handle, 2000);
        // Rollback journal with full sync: a save interrupted at any point leaves the old values or the new.
        // NOT NULL on the key too: SQLite lets a primary key hold NULL unless told otherwise.
        if (!exec(db->handle, "PRAGMA synchronous=FULL") ||
            !exec(db->handle, "CREATE TABLE IF NOT EXISTS prefs (key TEXT NOT NULL PRIMARY KEY, value "
                              "INTEGER NOT NULL)")) {
            why = errorOf(db->handle);
            return false;
        }
        sqlite3_stmt* check = nullptr;
        bool ok = sqlite3_prepare_v2(db->handle, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                  sqlite3_step(check) == SQLITE_ROW && columnText(check, 0) == "ok";
        sqlite3_finalize(check);
        if (!ok) {
            why = "integrity check failed";
            return false;
        }
        std::map<std::string, int, std::less<>> values;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db->handle, "SELECT key, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
            why = errorOf(db->handle);
            return false;
        }
        int rc;
        int skipped = 0;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // A database made by an older schema, or edited by hand, may hold a row without a key or a
            // value; nothing can read it as a saved value, so it is left out rather than taken for damage of
            // the whole store.
            if (sqlite3_column_type(st, 0) == SQLITE_NULL || sqlite3_column_type(st, 1) == SQLITE_NULL) {
                ++skipped;
                continue;
            }
            values[columnText(st, 0)] = sqlite3_column_int(st, 1);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            why = errorOf(db->handle);
            return false;
        }
        if (skipped > 0)
            Log::write("Preferences at " + path + ": " + std::to_string(skipped) +
                       " row(s) without a key or value were skipped");
        saved_ = std::move(values);
        db_ = std::move(db);
        return true;
    };
    std::string why;
    if (tryOpen(why)) return;
    // Keep the damaged file for the player or support to look at, and start on defaults.
    std::string aside = setAsideName(path);
    fs::rename(path, aside, ec);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (fs::exists(path + suffix)) fs::rename(path + suffix, aside + suffix, ec);
    if (!ec) setAside_ = aside;
    saved_.clear();
    std::string again;
    if (!ec && tryOpen(again)) {
        Log::write("Preferences at " + path + " could not be read (" + why + "); moved to " + aside +
                   " and starting with defaults");
        return;
    }
    Log::write("Preferences at " + path + " could not be read (" + why +
               "); playing with defaults that will not be saved");
}

int PrefsStore::getInt(std::string_view key, int defaultValue) const {
    if (auto p = pending_.find(key); p != pending_.end()) return p->second ? *p->second : defaultValue;
    if (auto s = saved_.find(key); s != saved_.end()) return s->second;
    return defaultValue;
}

void PrefsStore::setInt(std::string_view key, int value) {
    pending_[std::string(key)] = value;
}

bool PrefsStore::hasKey(std::string_view key) const {
    if (auto p = pending_.find(key); p != pending_.end()) return p->second.has_value();
    return saved_.count(key) > 0;
}

void PrefsStore::deleteKey(std::string_view key) {
    pending_[std::string(key)] = std::nullopt;
}

bool PrefsStore::save() {
    if (pending_.empty()) return true;
    if (db_) {
        sqlite3* db = db_->handle;
        sqlite3_stmt* put = nullptr;
        sqlite3_stmt* del = nullptr;
        bool ok = exec(db, "BEGIN IMMEDIATE") &&
                  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1,
                                     &put, nullptr) == SQLITE_OK &&
                  sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
            sqlite3_stmt* st = it->second ? put : del;
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, it->first.c_str(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
            if (it->second) sqlite3_bind_int(st, 2, *it->second);
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
        sqlite3_finalize(put);
        sqlite3_finalize(del);
        if (!ok || !exec(db, "COMMIT")) {
            Log::write("Preferences could not be saved: " + errorOf(db));
            exec(db, "ROLLBACK");
            return false;
        }
    }
    for (auto& [k, v] : pending_) {
        if (v)
            saved_[k] = *v;
        else
            saved_.erase(k);
    }
    pending_.clear();
    return true;
}

namespace {
PrefsStore*& current() {
    static PrefsStore* store = nullptr;
    return store;
}
std::unique_ptr<PrefsStore>& fallback() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}
// A run without a store of its own starts from an empty one, not from what an earlier run left in it.
const ProcessReset resetFallback([] {
    if (current() == fallback().get()) current() = nullptr;
    fallback().reset();
});
} // namespace

void Prefs::use(PrefsStore* store) {
    current() = store;
}

PrefsStore& Prefs::store() {
    // Code that runs before the app installs a store (a tool, a test) gets a private in-memory one.
    if (!current()) {
        if (!fallback()) fallback() = std::make_unique<PrefsStore>();
        current() = fallback().get();
    }
    return *current();
}

} // namespace vt
