// The persisted key/value store: one SQLite file in the writable directory.
// Writes stay in an open transaction until flush() commits them, so a process killed at
// any moment loses at most what was not flushed and never corrupts what was.
#pragma once
#include <map>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace engine {

class Store {
public:
    static constexpr const char* FILE_NAME = "store.sqlite";
    static Store& getInstance();

    // Opens (or creates) the store in `directory`. A file SQLite reports as damaged (or not a
    // database of ours) is moved aside, kept, and its readable rows carried into a fresh store.
    // A busy file is waited for; one that stays busy, or cannot be written (full disk,
    // read-only folder), is read and left as it is: the game runs on its values, nothing is
    // saved, and one log line says so.
    void open(const std::string& directory);
    void close();  // commits nothing: unflushed writes are dropped, as when the process dies

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void flush();

    using Value = std::variant<bool, int, float>;
    const std::map<std::string, Value>& entries() const { return values_; }
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    // Present in the file, but of a type or value we never write: reads as missing, yet is
    // not absent (a first-run check must not take it for a fresh install).
    bool hasUnreadableValue(const std::string& key) const { return unreadable_.count(key) != 0; }

    // How long a busy file is waited for.
    void setBusyTimeout(int milliseconds) { busyTimeoutMs_ = milliseconds; }

    enum class Trouble { Damaged, Busy, Unwritable };

    ~Store();

private:
    void write(const std::string& key, const Value& value);
    // Opens path_ (or `uri`) with SQLite `flags`, checks it and loads every value; false, with
    // the reason and its kind, when it is unusable.
    bool openFile(int flags, const char* uri, std::string& reason, Trouble& trouble);
    void openDamaged(const std::string& reason);
    std::map<std::string, Value> salvageRows() const;
    std::string moveAside();
    sqlite3* db_ = nullptr;
    bool writeFailed_ = false;
    std::map<std::string, Value> values_;
    std::set<std::string> unreadable_;
    std::string path_;
    int busyTimeoutMs_ = 3000;
};

}  // namespace engine
