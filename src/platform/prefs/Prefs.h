// The persistent preferences store: integers under string keys, kept in an SQLite database in the user data
// folder. Writes stay pending (but visible to readers) until save() makes all of them permanent at once.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

class PrefsStore {
public:
    // Opens or creates `path`. A database that cannot be read is moved aside (never overwritten) and the
    // store starts empty, with one log line saying so.
    explicit PrefsStore(const std::string& path);
    // An in-memory store that saves nowhere, for tests and tools.
    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int getInt(std::string_view key, int defaultValue) const;
    void setInt(std::string_view key, int value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    // Makes every pending write permanent in one transaction; false (with a log line) when the disk refused.
    bool save();
    // Where a damaged database was moved, if that happened when opening.
    const std::optional<std::string>& setAside() const { return setAside_; }

private:
    struct Db;
    void openOrRecover(const std::string& path);
    std::unique_ptr<Db> db_;
    std::map<std::string, int, std::less<>> saved_;
    // nullopt marks a deletion waiting for the next save.
    std::map<std::string, std::optional<int>, std::less<>> pending_;
    std::optional<std::string> setAside_;
};

// The store the running game uses; the app installs it at start-up.
class Prefs {
public:
    static void use(PrefsStore* store);
    static PrefsStore& store();
    static int getInt(std::string_view key, int defaultValue) { return store().getInt(key, defaultValue); }
    static void setInt(std::string_view key, int value) { store().setInt(key, value); }
    static bool hasKey(std::string_view key) { return store().hasKey(key); }
    static void save() { store().save(); }
};

} // namespace vt
