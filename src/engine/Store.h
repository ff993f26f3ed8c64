// The persisted key/value store: one SQLite file in the writable directory.
// Writes stay in memory until flush() writes them to the file in one transaction, so a process
// killed at any moment loses at most what was not flushed and never corrupts what was.
// No frame waits for the file: a flush that finds it busy (another program holding it) waits a
// few milliseconds at most, keeps its values and tries them again each second until they land.
#pragma once
#include <functional>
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
    // Once a frame (the director calls it): tries again what a flush could not save. A minute
    // of failing says once, in the log, that progress may not be kept; the tries go on.
    void update(float dt);
    // Flushed values that are not in the file yet (it was busy or could not be written): the
    // game runs on them while they are tried again.
    bool isSavePending() const { return !unsaved_.empty(); }
    // The store has said (in the log) that progress will not or may not be kept: it could not
    // be opened for writing, or a save failed for good. Stays set until close().
    bool progressMayBeLost() const { return progressMayBeLost_; }

    using Value = std::variant<bool, int, float>;
    const std::map<std::string, Value>& entries() const { return values_; }
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    // Present in the file, but of a type or value we never write: reads as missing, yet is
    // not absent (a first-run check must not take it for a fresh install).
    bool hasUnreadableValue(const std::string& key) const { return unreadable_.count(key) != 0; }

    // Runs after every save that reached the file: where the file itself does not last (the
    // browser's memory file system), the host copies it to storage that does.
    void setOnSaved(std::function<void()> onSaved) { onSaved_ = std::move(onSaved); }

    // How long open() waits for a busy file, before the first frame. A save during play waits
    // a few milliseconds at most.
    void setBusyTimeout(int milliseconds) { busyTimeoutMs_ = milliseconds; }

    enum class Trouble { Damaged, Busy, Unwritable };

    ~Store();

private:
    static constexpr int kSaveWaitMs = 5;
    static constexpr float kRetrySeconds = 1, kTroubleSeconds = 60;

    void write(const std::string& key, const Value& value);
    // Writes every unsaved value in one transaction; on failure they all stay for the next try.
    void save();
    void sayProgressMayBeLost(const std::string& why);
    // Opens path_ (or `uri`) with SQLite `flags`, checks it and loads every value; false, with
    // the reason and its kind, when it is unusable.
    bool openFile(int flags, const char* uri, std::string& reason, Trouble& trouble);
    void openDamaged(const std::string& reason);
    std::map<std::string, Value> salvageRows() const;
    std::string moveAside();
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;     // what the game reads: every value it wrote
    std::map<std::string, Value> unflushed_;  // written since the last flush
    std::map<std::string, Value> unsaved_;    // flushed, not in the file yet
    std::string saveTrouble_;                 // why the last save failed
    float failingFor_ = 0, retryIn_ = 0;      // seconds of frames
    bool troubleSaid_ = false;
    bool progressMayBeLost_ = false;
    std::set<std::string> unreadable_;
    std::string path_;
    int busyTimeoutMs_ = 3000;
    std::function<void()> onSaved_;
};

}  // namespace engine
