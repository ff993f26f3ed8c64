// The persisted key/value store: one SQLite file in the writable directory.
// Writes stay in an open transaction until flush() commits them, so a process killed at
// any moment loses at most what was not flushed and never corrupts what was.
#pragma once
#include <map>
#include <string>
#include <variant>

struct sqlite3;

namespace engine {

class Store {
public:
    static constexpr const char* FILE_NAME = "store.sqlite";
    static Store& getInstance();

    // Opens (or creates) the store in `directory`. A corrupt or unreadable file is moved aside
    // (kept, never deleted) with one log line, and a fresh store starts with the defaults.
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

    ~Store();

private:
    void write(const std::string& key, const Value& value);
    // Opens path_, checks it and loads every value; false (with the reason) when it is unusable.
    bool openFile(std::string& reason);
    std::string moveAside();
    sqlite3* db_ = nullptr;
    bool writeFailed_ = false;
    std::map<std::string, Value> values_;
    std::string path_;
};

}  // namespace engine
