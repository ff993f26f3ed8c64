// The persisted store: SQLite in WAL mode, one transaction per flush.
//
// WAL with synchronous=FULL: a commit appends to the log and syncs it once, so a flushed value
// survives a killed process and even a power cut; an unflushed value never reached the file.
// Flushes are rare (a few per level), so the one fsync each costs nothing noticeable.
//
// The file can be held by another program in the middle of play (a backup, a sqlite3 shell).
// A save then waits a few milliseconds, not the seconds a lock may last: the values stay in
// memory, the game runs on them, and update() tries them again until the file takes them.
#include "engine/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/Log.h"

namespace engine {

namespace {
enum ValueType { kBool = 0, kInt = 1, kFloat = 2 };

bool exec(sqlite3* db, const char* sql, std::string* error = nullptr, int* code = nullptr) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
    if (rc != SQLITE_OK && code) *code = sqlite3_extended_errcode(db);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    std::string text(int col) const {
        const unsigned char* t = sqlite3_column_text(stmt, col);
        return t ? reinterpret_cast<const char*>(t) : "";
    }
};

// A store file holds nothing but our table; anything else is someone else's database.
bool schemaUsable(sqlite3* db, bool& empty, std::string& reason) {
    Statement objects(db, "SELECT type, name FROM sqlite_master");
    if (!objects.stmt) {
        reason = sqlite3_errmsg(db);
        return false;
    }
    bool hasTable = false;
    int count = 0;
    int rc;
    while ((rc = sqlite3_step(objects.stmt)) == SQLITE_ROW) {
        ++count;
        if (objects.text(0) == "table" && objects.text(1) == "kv") hasTable = true;
        // sqlite_autoindex_kv_1 backs the primary key
        else if (!(objects.text(0) == "index" && objects.text(1).rfind("sqlite_autoindex_kv", 0) == 0)) {
            reason = "unexpected schema object " + objects.text(1);
            return false;
        }
    }
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db);
        return false;
    }
    empty = count == 0;
    if (empty) return true;
    if (!hasTable) {
        reason = "no key/value table";
        return false;
    }
    Statement columns(db, "PRAGMA table_info(kv)");
    std::vector<std::string> names;
    while (columns.stmt && sqlite3_step(columns.stmt) == SQLITE_ROW) names.push_back(columns.text(1));
    if (names != std::vector<std::string>{"key", "type", "value"}) {
        reason = "wrong columns in the key/value table";
        return false;
    }
    return true;
}
}  // namespace

Store& Store::getInstance() {
    static Store instance;
    return instance;
}

Store::~Store() {
    close();
}

namespace {

// Why a store file could not be used. Only a damaged file is ever set aside: a busy one is
// someone else's for the moment, an unwritable one (full disk, read-only folder) is still good.
Store::Trouble troubleOf(int code) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Store::Trouble::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Store::Trouble::Busy;
        default:
            return Store::Trouble::Unwritable;
    }
}

// Reads one row into `values`; false when its type tag or value is not one we write (kept
// aside by the caller as present but unreadable).
bool readRow(sqlite3_stmt* row, std::map<std::string, Store::Value>& values, const std::string& key) {
    const int storage = sqlite3_column_type(row, 2);
    switch (sqlite3_column_int(row, 1)) {
        case kBool:
            if (storage != SQLITE_INTEGER) return false;
            values[key] = sqlite3_column_int64(row, 2) != 0;
            return true;
        case kInt:
            if (storage != SQLITE_INTEGER) return false;
            values[key] = int(sqlite3_column_int64(row, 2));
            return true;
        case kFloat:
            if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return false;
            values[key] = float(sqlite3_column_double(row, 2));
            return true;
        default:
            return false;
    }
}

}  // namespace

bool Store::openFile(int flags, const char* uri, std::string& reason, Trouble& trouble) {
    values_.clear();
    unreadable_.clear();
    sqlite3* db = nullptr;
    const std::string name = uri ? std::string(uri) : path_;
    auto fail = [&](int code, const std::string& why) {
        reason = why;
        trouble = troubleOf(code);
        sqlite3_close_v2(db);
        values_.clear();
        unreadable_.clear();
        return false;
    };
    // A link planted in the data folder in place of the store is refused, not written through.
    if (int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOFOLLOW, nullptr); rc != SQLITE_OK)
        return fail(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // Another program (or a second copy) holding the file briefly is waited for, not mistaken for damage.
    sqlite3_busy_timeout(db, busyTimeoutMs_);
    {
        Statement check(db, "PRAGMA quick_check");
        if (!check.stmt) return fail(sqlite3_errcode(db), sqlite3_errmsg(db));
        const int rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return fail(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
        if (check.text(0) != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + check.text(0));
    }
    bool empty = false;
    std::string why;
    // Someone else's database under our name cannot hold our values: treated like a damaged file.
    if (!schemaUsable(db, empty, why)) return fail(SQLITE_CORRUPT, why);
    const bool writable = (flags & SQLITE_OPEN_READWRITE) != 0;
    if (writable) {
        exec(db, "PRAGMA journal_mode=WAL");
        exec(db, "PRAGMA synchronous=FULL");
        if (empty && !exec(db, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)", &why)) {
            return fail(sqlite3_extended_errcode(db), why);
        }
    }
    if (!empty) {
        Statement rows(db, "SELECT key, type, value FROM kv");
        if (!rows.stmt) return fail(sqlite3_errcode(db), sqlite3_errmsg(db));
        int rc;
        while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
            const std::string key = rows.text(0);
            if (!readRow(rows.stmt, values_, key)) unreadable_.insert(key);
        }
        if (rc != SQLITE_DONE) return fail(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
    }
    if (!writable) {
        sqlite3_close_v2(db);
        return true;
    }
    // A file we could never write to shows here, where the game can still run on its values,
    // rather than at every save.
    if (!exec(db, "BEGIN IMMEDIATE", &why) || !exec(db, "COMMIT", &why)) return fail(sqlite3_extended_errcode(db), why);
    sqlite3_busy_timeout(db, kSaveWaitMs);
    db_ = db;
    return true;
}

std::map<std::string, Store::Value> Store::salvageRows() const {
    // Whatever the table scan still yields before it meets the damage; an index can be broken
    // while every row is readable.
    std::map<std::string, Value> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        Statement scan(db, "SELECT key, type, value FROM kv NOT INDEXED");
        while (scan.stmt && sqlite3_step(scan.stmt) == SQLITE_ROW) readRow(scan.stmt, rows, scan.text(0));
    }
    sqlite3_close_v2(db);
    return rows;
}

std::string Store::moveAside() {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string aside;
    for (unsigned n = 1;; ++n) {
        aside = path_ + ".corrupt-" + std::to_string(n);
        if (!fs::exists(aside, ec) && !fs::exists(aside + "-wal", ec) && !fs::exists(aside + "-journal", ec)) break;
    }
    fs::rename(path_, aside, ec);
    if (ec) return {};
    // Companion files belong to the old database; left behind they would be replayed into the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (fs::exists(path_ + suffix, ec)) fs::rename(path_ + suffix, aside + suffix, ec);
    }
    return aside;
}

void Store::open(const std::string& directory) {
    close();
    std::string dir = directory.empty() ? "./" : directory;
    if (dir.back() != '/') dir += '/';
    path_ = dir + FILE_NAME;
    std::string reason;
    Trouble trouble = Trouble::Damaged;
    if (openFile(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr, reason, trouble)) return;
    if (trouble == Trouble::Damaged) {
        openDamaged(reason);
        return;
    }
    // Busy or unwritable: the file is good and stays exactly as it is. Read what it holds (the
    // immutable view as a last resort, where not even a read lock can be had) and run on that.
    std::string readReason;
    Trouble readTrouble = Trouble::Unwritable;
    const std::string immutable = "file:" + path_ + "?immutable=1";
    const bool read = openFile(SQLITE_OPEN_READONLY, nullptr, readReason, readTrouble) ||
                      openFile(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, immutable.c_str(), readReason, readTrouble);
    progressMayBeLost_ = true;
    log("store: %s %s (%s); %s, and progress will not be kept this time", path_.c_str(),
        trouble == Trouble::Busy ? "is busy" : "cannot be written", reason.c_str(),
        read ? "the game runs on its saved values" : "the game runs on the defaults");
}

void Store::openDamaged(const std::string& reason) {
    const auto salvaged = salvageRows();
    const std::string aside = moveAside();
    if (aside.empty()) {
        progressMayBeLost_ = true;
        log("store: %s is damaged (%s) and cannot be moved aside; values are kept in memory only", path_.c_str(),
            reason.c_str());
        values_ = salvaged;
        return;
    }
    std::string again;
    Trouble trouble;
    if (!openFile(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr, again, trouble)) {
        progressMayBeLost_ = true;
        log("store: %s is damaged (%s), kept as %s; cannot create a new one (%s); values are kept in memory only",
            path_.c_str(), reason.c_str(), aside.c_str(), again.c_str());
        values_ = salvaged;
        return;
    }
    for (const auto& [key, value] : salvaged) write(key, value);
    flush();
    log("store: %s is damaged (%s); kept as %s, %zu readable values carried over, the rest start from the defaults",
        path_.c_str(), reason.c_str(), aside.c_str(), salvaged.size());
}

void Store::close() {
    if (db_) {
        save();  // a last try for what was flushed
        if (!unsaved_.empty()) sayProgressMayBeLost(saveTrouble_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    values_.clear();
    unflushed_.clear();
    unsaved_.clear();
    unreadable_.clear();
    saveTrouble_.clear();
    failingFor_ = retryIn_ = 0;
    troubleSaid_ = false;
    progressMayBeLost_ = false;
}

bool Store::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    return std::visit([](auto v) { return v != 0; }, it->second);
}

int Store::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const float* f = std::get_if<float>(&it->second)) {
        if (!std::isfinite(*f)) return 0;
        const double clamped =
            std::clamp(double(*f), double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
        return int(clamped);
    }
    return std::visit([](auto v) { return int(v); }, it->second);
}

float Store::getFloatForKey(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    return std::visit([](auto v) { return float(v); }, it->second);
}

void Store::setBoolForKey(const std::string& key, bool value) {
    write(key, value);
}
void Store::setIntegerForKey(const std::string& key, int value) {
    write(key, value);
}
void Store::setFloatForKey(const std::string& key, float value) {
    write(key, value);
}

void Store::write(const std::string& key, const Value& value) {
    values_[key] = value;
    unflushed_[key] = value;
}

void Store::flush() {
    for (auto& [key, value] : unflushed_) unsaved_[key] = value;
    unflushed_.clear();
    save();
}

void Store::save() {
    if (!db_ || unsaved_.empty()) return;
    retryIn_ = kRetrySeconds;
    std::string why;
    int code = SQLITE_OK;
    bool ok = exec(db_, "BEGIN IMMEDIATE", &why, &code);
    if (ok) {
        Statement insert(db_, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?, ?, ?)");
        ok = insert.stmt != nullptr;
        for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) {
            const auto& [key, value] = *it;
            sqlite3_reset(insert.stmt);
            sqlite3_bind_text(insert.stmt, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert.stmt, 2, int(value.index()));
            if (const float* f = std::get_if<float>(&value))
                sqlite3_bind_double(insert.stmt, 3, *f);
            else
                std::visit([&](auto v) { sqlite3_bind_int64(insert.stmt, 3, sqlite3_int64(v)); }, value);
            ok = sqlite3_step(insert.stmt) == SQLITE_DONE;
        }
        if (!ok) {
            why = sqlite3_errmsg(db_);
            code = sqlite3_extended_errcode(db_);
        }
        ok = ok && exec(db_, "COMMIT", &why, &code);
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");  // all or nothing: the next try writes them all
    }
    if (ok) {
        unsaved_.clear();
        saveTrouble_.clear();
        failingFor_ = 0;
        if (onSaved_) onSaved_();
        return;
    }
    saveTrouble_ = why;
    // Busy is someone else holding the file for a while: tried again quietly. A full disk or a
    // folder made read-only fails the same way every time, and is said at once.
    if (troubleOf(code) != Trouble::Busy) sayProgressMayBeLost(why);
}

void Store::update(float dt) {
    if (!db_ || unsaved_.empty()) return;
    failingFor_ += dt;
    retryIn_ -= dt;
    if (retryIn_ <= 0) save();
    if (!unsaved_.empty() && failingFor_ >= kTroubleSeconds) sayProgressMayBeLost(saveTrouble_ + ", for a minute");
}

void Store::sayProgressMayBeLost(const std::string& why) {
    // Once a run: a full disk fails every save the same way.
    if (troubleSaid_) return;
    troubleSaid_ = true;
    progressMayBeLost_ = true;
    log("store: cannot save %s: %s; progress may not be kept", path_.c_str(), why.c_str());
}

}  // namespace engine
