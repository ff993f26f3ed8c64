// The persisted store: SQLite in WAL mode, one open transaction that flush() commits.
//
// WAL with synchronous=FULL: a commit appends to the log and syncs it once, so a flushed value
// survives a killed process and even a power cut; an unflushed transaction is simply never
// replayed. Flushes are rare (a few per level), so the one fsync each costs nothing noticeable.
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

bool exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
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

bool Store::openFile(std::string& reason) {
    values_.clear();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        reason = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close_v2(db);
        return false;
    }
    auto fail = [&](const std::string& why) {
        reason = why;
        sqlite3_close_v2(db);
        values_.clear();
        return false;
    };
    {
        Statement check(db, "PRAGMA quick_check");
        if (!check.stmt) return fail(sqlite3_errmsg(db));
        const int rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return fail(sqlite3_errmsg(db));
        if (check.text(0) != "ok") return fail("integrity check: " + check.text(0));
    }
    bool empty = false;
    std::string why;
    if (!schemaUsable(db, empty, why)) return fail(why);
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=FULL");
    if (empty && !exec(db, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)", &why)) {
        return fail(why);
    }
    {
        Statement rows(db, "SELECT key, type, value FROM kv");
        if (!rows.stmt) return fail(sqlite3_errmsg(db));
        int rc;
        while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
            const std::string key = rows.text(0);
            switch (sqlite3_column_int(rows.stmt, 1)) {
                case kBool:
                    values_[key] = sqlite3_column_int64(rows.stmt, 2) != 0;
                    break;
                case kInt:
                    values_[key] = int(sqlite3_column_int64(rows.stmt, 2));
                    break;
                case kFloat:
                    values_[key] = float(sqlite3_column_double(rows.stmt, 2));
                    break;
                default:
                    break;  // a type we never write: ignore the row
            }
        }
        if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db));
    }
    if (!exec(db, "BEGIN", &why)) return fail(why);
    db_ = db;
    return true;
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
    writeFailed_ = false;
    std::string reason;
    if (openFile(reason)) return;
    const std::string aside = moveAside();
    if (aside.empty()) {
        log("store: %s is unusable (%s) and cannot be moved aside; values are kept in memory only", path_.c_str(),
            reason.c_str());
        return;
    }
    log("store: %s is unusable (%s); kept as %s, starting with the defaults", path_.c_str(), reason.c_str(),
        aside.c_str());
    std::string again;
    if (!openFile(again))
        log("store: cannot create %s (%s); values are kept in memory only", path_.c_str(), again.c_str());
}

void Store::close() {
    if (db_) {
        exec(db_, "ROLLBACK");
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    values_.clear();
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
    if (!db_) return;
    Statement insert(db_, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?, ?, ?)");
    if (!insert.stmt) return;
    sqlite3_bind_text(insert.stmt, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert.stmt, 2, int(value.index()));
    if (const float* f = std::get_if<float>(&value))
        sqlite3_bind_double(insert.stmt, 3, *f);
    else
        std::visit([&](auto v) { sqlite3_bind_int64(insert.stmt, 3, sqlite3_int64(v)); }, value);
    if (sqlite3_step(insert.stmt) != SQLITE_DONE && !writeFailed_) {
        writeFailed_ = true;
        log("store: cannot write %s: %s", key.c_str(), sqlite3_errmsg(db_));
    }
}

void Store::flush() {
    if (!db_) return;
    std::string why;
    if (!exec(db_, "COMMIT", &why)) {
        log("store: cannot save %s: %s", path_.c_str(), why.c_str());
        return;
    }
    if (!exec(db_, "BEGIN", &why)) log("store: cannot start a transaction in %s: %s", path_.c_str(), why.c_str());
}

}  // namespace engine
