#include "platform/Registry.h"

#include <sqlite3.h>

#include <cstdlib>
#include <system_error>

#include "common/Text.h"
#include "platform/PrivateFolder.h"

namespace zelvori {
namespace fs = std::filesystem;

namespace {

// These numbers are stored in the type column, so changing one would make existing files read back
// wrongly.
constexpr int kTypeString = 1;  // REG_SZ
constexpr int kTypeBinary = 3;  // REG_BINARY
constexpr int kTypeDword = 4;   // REG_DWORD
constexpr int kBusyTimeoutMs = 5000;

// The gate the public key and value methods pass first, so that a root without a store gives false
// or an empty result before any SQL runs.
bool isOpenable(RegRoot root) {
    return root != RegRoot::HKEY_DYN_DATA;
}

// Ancestors of "a\b\c": "a", "a\b", "a\b\c".
std::vector<std::string> pathAndParents(const std::string& path) {
    std::vector<std::string> out;
    for (std::size_t pos = path.find('\\'); pos != std::string::npos;
         pos = path.find('\\', pos + 1)) {
        out.push_back(path.substr(0, pos));
    }
    out.push_back(path);
    return out;
}

// Borrows one of the kept statements for a single use; Statements still owns it. The reset at the
// end matters: a SELECT left on a row keeps its read transaction open, and a statement that was
// stepped but not reset refuses new bindings. Two live Stmt objects must not share one statement,
// as they would share its bindings and its position.
class Stmt {
public:
    explicit Stmt(sqlite3_stmt* s) : s_(s) {}
    ~Stmt() {
        if (s_ != nullptr) {
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt& bind(int i, int v) {
        sqlite3_bind_int(s_, i, v);
        return *this;
    }
    Stmt& bind(int i, std::string_view v) {
        // SQLITE_TRANSIENT makes SQLite copy the text. Callers bind temporaries such as the result
        // of normalizePath, which are gone before step runs.
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    int step() { return sqlite3_step(s_); }
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_;
};

// Copies the current row's value out, so the result outlives the next step or reset, which would
// invalidate SQLite's own pointer. A type other than the number and binary ones is read as text.
RegValue readValue(sqlite3_stmt* s, int typeCol, int dataCol) {
    const int type = sqlite3_column_int(s, typeCol);
    // The pointer is fetched before the size, since fetching may convert the value and so change
    // its length.
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, dataCol));
    const int size = sqlite3_column_bytes(s, dataCol);
    if (type == kTypeDword) {
        return static_cast<std::uint32_t>(sqlite3_column_int64(s, dataCol));
    }
    if (type == kTypeBinary) {
        // SQLite returns a null pointer for an empty blob as well as for NULL; both come back as
        // an empty value.
        return data == nullptr ? RegBytes{} : RegBytes(data, data + size);
    }
    return data == nullptr
               ? std::string{}
               : std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Runs a statement kept prepared, and readies it for the next time.
bool run(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    // The reset follows a failure too, so the statement can be run again; rc already holds the
    // outcome.
    sqlite3_reset(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

bool execAll(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Opens the file and checks that it is a sound database with our schema.
// Returns the handle, or null with the reason.
sqlite3* openChecked(const fs::path& file, std::string& why) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(
        file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
        nullptr);
    // A failed open usually still yields a handle, which carries the message and must be closed.
    // It is null when SQLite could not even allocate one, hence the text made from the code alone.
    if (rc != SQLITE_OK) {
        why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    // Set before the first query, so that the check and the schema step also wait up to 5 seconds
    // for another program's lock.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 0);

    std::string check;
    // quick_check gives the single row "ok" for a sound file, a newly created one included, and
    // otherwise a row for each problem. The callback keeps the first row, which becomes the
    // reason.
    int qrc = sqlite3_exec(
        db, "PRAGMA quick_check;",
        [](void* out, int, char** vals, char**) {
            auto* s = static_cast<std::string*>(out);
            if (vals[0] != nullptr && s->empty()) *s = vals[0];
            return 0;
        },
        &check, nullptr);
    if (qrc != SQLITE_OK || check != "ok") {
        why = qrc != SQLITE_OK ? sqlite3_errmsg(db) : check;
        sqlite3_close(db);
        return nullptr;
    }
    // WAL lets Kestrany read while Zelvori writes; FULL makes a commit outlive a power cut.
    if (!execAll(db,
                 "PRAGMA journal_mode=WAL;"
                 "PRAGMA synchronous=FULL;"
                 "CREATE TABLE IF NOT EXISTS reg_keys("
                 "  root INTEGER NOT NULL, path TEXT NOT NULL COLLATE NOCASE,"
                 "  PRIMARY KEY(root, path)) WITHOUT ROWID;"
                 "CREATE TABLE IF NOT EXISTS reg_values("
                 "  root INTEGER NOT NULL, path TEXT NOT NULL COLLATE NOCASE,"
                 "  name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, data BLOB,"
                 "  seq INTEGER NOT NULL DEFAULT 0,"
                 "  PRIMARY KEY(root, path, name)) WITHOUT ROWID;")) {
        why = sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Judges by the words of the reason whether open may set the file aside. "database disk image is
// malformed" matches; "database is locked" and "unable to open database file" do not, so a store
// that is merely busy or out of reach stays where it is. The search is case-sensitive.
bool isDamage(const std::string& why) {
    return why.find("not a database") != std::string::npos ||
           why.find("malformed") != std::string::npos || why.find("corrupt") != std::string::npos ||
           why.find("***") != std::string::npos || why.find("Page") != std::string::npos ||
           why.find("row ") != std::string::npos;
}

// Finds a name not yet taken, so that earlier damaged copies are kept: registry.db.damaged first,
// then registry.db.damaged.1, then registry.db.damaged.2.
fs::path asideName(const fs::path& file) {
    fs::path aside = file;
    aside += ".damaged";
    for (int n = 1; fs::exists(aside); ++n) {
        aside = file;
        aside += ".damaged." + std::to_string(n);
    }
    return aside;
}

}  // namespace

// The prepared statements of one connection. They start null, and finalizing null does nothing, so
// the destructor also suits a prepare that stopped half-way. A statement added here must join the
// destructor's list as well, or the connection cannot close.
struct Registry::Statements {
    sqlite3_stmt* keyExists = nullptr;
    sqlite3_stmt* insertKey = nullptr;
    sqlite3_stmt* getValue = nullptr;
    sqlite3_stmt* upsertValue = nullptr;
    sqlite3_stmt* deleteValue = nullptr;
    sqlite3_stmt* listValues = nullptr;
    sqlite3_stmt* listKeysBelow = nullptr;
    sqlite3_stmt* deleteKeys = nullptr;
    sqlite3_stmt* deleteKeyValues = nullptr;
    // The transaction's own statements, kept prepared: a record written every
    // second or two would otherwise parse them each time.
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* syncNormal = nullptr;
    sqlite3_stmt* syncFull = nullptr;

    ~Statements() {
        for (sqlite3_stmt* s :
             {keyExists, insertKey, getValue, upsertValue, deleteValue, listValues, listKeysBelow,
              deleteKeys, deleteKeyValues, begin, commit, rollback, syncNormal, syncFull}) {
            sqlite3_finalize(s);
        }
    }
};

fs::path Registry::defaultPath() {
    fs::path base;
    // A relative XDG_CONFIG_HOME is passed over as if unset. With HOME=/home/u the result is then
    // /home/u/.config/Halvenic/registry.db.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = fs::path(home) / ".config";
    } else {
        base = "/tmp";
    }
    return base / "Halvenic" / "registry.db";
}

Registry::OpenResult Registry::openDefault() {
    return open(defaultPath());
}

Registry::OpenResult Registry::open(const fs::path& file) {
    OpenResult result;
    std::error_code ec;
    std::string why;
    if (file.parent_path().has_parent_path())
        fs::create_directories(file.parent_path().parent_path(), ec);
    if (file.has_parent_path() && !preparePrivateFolder(file.parent_path(), why, true)) {
        result.error = "Cannot open the settings store " + file.string() + ": " + why;
        return result;
    }
    sqlite3* db = openChecked(file, why);
    if (db == nullptr && isDamage(why)) {
        const fs::path aside = asideName(file);
        fs::rename(file, aside, ec);
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path side = file;
            side += suffix;
            fs::path sideAside = aside;
            sideAside += suffix;
            if (fs::exists(side)) fs::rename(side, sideAside, ec);
        }
        result.warning = "The settings store " + file.string() + " was damaged (" + why +
                         "); it was kept as " + aside.string() + " and a fresh store was started.";
        db = openChecked(file, why);
    }
    if (db == nullptr) {
        result.error = "Cannot open the settings store " + file.string() + ": " + why;
        return result;
    }
    result.registry.reset(new Registry(db, file));
    if (!result.registry->prepare()) {
        result.error =
            "Cannot prepare the settings store " + file.string() + ": " + sqlite3_errmsg(db);
        result.registry.reset();
    }
    return result;
}

Registry::Registry(sqlite3* db, fs::path path)
    : db_(db), path_(std::move(path)), st_(std::make_unique<Statements>()) {}

Registry::~Registry() {
    // The statements go first: sqlite3_close refuses a connection that still has unfinalized ones
    // and would leave it open.
    st_.reset();
    sqlite3_close(db_);
}

bool Registry::prepare() {
    auto prep = [this](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) ==
               SQLITE_OK;
    };
    // The chain stops at the first failure, so sqlite3_errmsg still describes that one. In the
    // upsert a new value gets the highest seq of its key plus one, while an overwritten value
    // keeps its seq and so its place in the list: after a, b, c with 1, 2, 3, writing b again
    // leaves it second. The "below" tests compare a prefix that includes the backslash: for "a\b"
    // the first four characters must be "a\b\", so "a\bc" is not touched.
    return prep("SELECT 1 FROM reg_keys WHERE root=?1 AND path=?2", &st_->keyExists) &&
           prep("INSERT OR IGNORE INTO reg_keys(root, path) VALUES(?1, ?2)", &st_->insertKey) &&
           prep("SELECT type, data FROM reg_values WHERE root=?1 AND path=?2 AND name=?3",
                &st_->getValue) &&
           prep(
               "INSERT INTO reg_values(root, path, name, type, data, seq) "
               "VALUES(?1, ?2, ?3, ?4, ?5, "
               "  (SELECT coalesce(max(seq), 0) + 1 FROM reg_values WHERE root=?1 AND path=?2)) "
               "ON CONFLICT(root, path, name) DO UPDATE SET type=excluded.type, "
               "data=excluded.data",
               &st_->upsertValue) &&
           prep("DELETE FROM reg_values WHERE root=?1 AND path=?2 AND name=?3",
                &st_->deleteValue) &&
           prep("SELECT name, type, data FROM reg_values WHERE root=?1 AND path=?2 ORDER BY seq",
                &st_->listValues) &&
           // Keys strictly below ?2: "path\..." compared case-blind.
           prep(
               "SELECT path FROM reg_keys WHERE root=?1 AND (?2 = '' OR "
               "lower(substr(path, 1, length(?2) + 1)) = lower(?2 || '\\')) ORDER BY path",
               &st_->listKeysBelow) &&
           prep(
               "DELETE FROM reg_keys WHERE root=?1 AND (path=?2 OR "
               "lower(substr(path, 1, length(?2) + 1)) = lower(?2 || '\\'))",
               &st_->deleteKeys) &&
           prep(
               "DELETE FROM reg_values WHERE root=?1 AND (path=?2 OR "
               "lower(substr(path, 1, length(?2) + 1)) = lower(?2 || '\\'))",
               &st_->deleteKeyValues) &&
           prep("BEGIN IMMEDIATE", &st_->begin) && prep("COMMIT", &st_->commit) &&
           prep("ROLLBACK", &st_->rollback) &&
           prep("PRAGMA synchronous=NORMAL", &st_->syncNormal) &&
           prep("PRAGMA synchronous=FULL", &st_->syncFull);
}

// Drops a backslash that comes first or follows another, then those at the end: "\a\\b\" becomes
// "a\b". A path of backslashes alone becomes empty, which the callers take as the root itself.
// Letter case is kept, as the tables compare without it.
std::string Registry::normalizePath(std::string_view keyPath) {
    std::string out;
    out.reserve(keyPath.size());
    for (char c : keyPath) {
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out.push_back(c);
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

// A nested call runs its body directly and cannot undo it alone: its false goes back to the outer
// body, which must return false in turn for anything to be rolled back.
bool Registry::writeTransaction(const std::function<bool()>& body, Sync sync) {
    if (transactionDepth_ > 0) return body();  // part of the enclosing one
    // In WAL mode NORMAL leaves the commit in the log without flushing it;
    // the next FULL commit or checkpoint flushes it with its own.
    const bool later = sync == Sync::Later;
    // SQLite does not allow synchronous to change inside a transaction, so the switch comes before
    // BEGIN.
    if (later && !run(st_->syncNormal)) return false;
    const bool committed = commit(body);
    // Put back whether or not the commit succeeded, because the setting belongs to the connection
    // and would otherwise weaken the next Now commit.
    if (later) run(st_->syncFull);
    if (committed) ++(later ? commits_.later : commits_.now);
    return committed;
}

bool Registry::commit(const std::function<bool()>& body) {
    // IMMEDIATE takes the write lock up front, so the busy timeout applies; a
    // deferred transaction that upgrades fails at once under a second writer.
    // The reason is taken before the rollback, which would put its own in place.
    if (!run(st_->begin)) {
        lastError_ = sqlite3_errmsg(db_);
        return false;
    }
    firstFailure_.clear();
    ++transactionDepth_;
    const bool ok = body();
    --transactionDepth_;
    ensuredKeys_.clear();
    if (!ok) {
        // The body may go on after a failed write, and a read after it
        // reports no error: its first failure says why.
        lastError_ = firstFailure_.empty() ? sqlite3_errmsg(db_) : firstFailure_;
        run(st_->rollback);
        return false;
    }
    if (!run(st_->commit)) {
        lastError_ = sqlite3_errmsg(db_);
        run(st_->rollback);
        return false;
    }
    return true;
}

bool Registry::noteFailure() {
    if (firstFailure_.empty()) firstFailure_ = sqlite3_errmsg(db_);
    return false;
}

bool Registry::ensureKey(RegRoot root, const std::string& path) {
    // Inside the transaction (the write lock held) a key made or found stays;
    // a key found has its parents, as keys are made with them and deleted
    // with everything below. A record writing several values under one key
    // so asks once.
    for (const auto& [r, p] : ensuredKeys_) {
        // Compared without regard to ASCII case, as the table's NOCASE does.
        if (r == root && equalsNoCase(p, path)) return true;
    }
    if (keyExists(root, path)) {
        ensuredKeys_.emplace_back(root, path);
        return true;
    }
    for (const std::string& p : pathAndParents(path)) {
        Stmt s(st_->insertKey);
        s.bind(1, static_cast<int>(root)).bind(2, p);
        if (s.step() != SQLITE_DONE) return noteFailure();
    }
    ensuredKeys_.emplace_back(root, path);
    return true;
}

bool Registry::keyExists(RegRoot root, std::string_view keyPath) const {
    if (!isOpenable(root)) return false;
    const std::string path = normalizePath(keyPath);
    // A root has no row in reg_keys; it counts as existing.
    if (path.empty()) return true;
    Stmt s(st_->keyExists);
    s.bind(1, static_cast<int>(root)).bind(2, path);
    return s.step() == SQLITE_ROW;
}

bool Registry::createKey(RegRoot root, std::string_view keyPath) {
    if (!isOpenable(root)) return false;
    const std::string path = normalizePath(keyPath);
    if (path.empty()) return true;
    return writeTransaction([&] { return ensureKey(root, path); });
}

bool Registry::deleteKey(RegRoot root, std::string_view keyPath) {
    if (!isOpenable(root)) return false;
    const std::string path = normalizePath(keyPath);
    if (path.empty()) return false;
    return writeTransaction([&] {
        ensuredKeys_.clear();
        Stmt v(st_->deleteKeyValues);
        v.bind(1, static_cast<int>(root)).bind(2, path);
        if (v.step() != SQLITE_DONE) return noteFailure();
        Stmt k(st_->deleteKeys);
        k.bind(1, static_cast<int>(root)).bind(2, path);
        return k.step() == SQLITE_DONE || noteFailure();
    });
}

// Gives nullopt for a missing key, a missing value and a failed read alike. Called inside
// atomically(), it sees that transaction's own uncommitted writes, as they share the connection.
std::optional<RegValue> Registry::value(RegRoot root, std::string_view keyPath,
                                        std::string_view name) const {
    if (!isOpenable(root)) return std::nullopt;
    Stmt s(st_->getValue);
    s.bind(1, static_cast<int>(root)).bind(2, normalizePath(keyPath)).bind(3, name);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return readValue(s.get(), 0, 1);
}

bool Registry::setValue(RegRoot root, std::string_view keyPath, std::string_view name,
                        const RegValue& value) {
    if (!isOpenable(root)) return false;
    const std::string path = normalizePath(keyPath);
    return writeTransaction([&] {
        if (!path.empty() && !ensureKey(root, path)) return false;
        Stmt s(st_->upsertValue);
        s.bind(1, static_cast<int>(root)).bind(2, path).bind(3, name);
        if (const auto* text = std::get_if<std::string>(&value)) {
            s.bind(4, kTypeString);
            sqlite3_bind_blob(s.get(), 5, text->data(), static_cast<int>(text->size()),
                              SQLITE_TRANSIENT);
        } else if (const auto* num = std::get_if<std::uint32_t>(&value)) {
            s.bind(4, kTypeDword);
            sqlite3_bind_int64(s.get(), 5, *num);
        } else {
            const auto& bytes = std::get<RegBytes>(value);
            s.bind(4, kTypeBinary);
            sqlite3_bind_blob(s.get(), 5, bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT);
        }
        return s.step() == SQLITE_DONE || noteFailure();
    });
}

bool Registry::deleteValue(RegRoot root, std::string_view keyPath, std::string_view name) {
    if (!isOpenable(root)) return false;
    Stmt s(st_->deleteValue);
    s.bind(1, static_cast<int>(root)).bind(2, normalizePath(keyPath)).bind(3, name);
    // The count is asked for after a successful step, since otherwise it would belong to an
    // earlier statement. False therefore also means that there was no such value. The key stays,
    // even when this was its last value.
    return s.step() == SQLITE_DONE && sqlite3_changes(db_) > 0;
}

std::vector<Registry::NamedValue> Registry::values(RegRoot root, std::string_view keyPath) const {
    std::vector<NamedValue> out;
    if (!isOpenable(root)) return out;
    Stmt s(st_->listValues);
    s.bind(1, static_cast<int>(root)).bind(2, normalizePath(keyPath));
    // Rows come in seq order, so values are listed as they were first added, not by name. A read
    // that fails midway ends the list early without a sign.
    while (s.step() == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        out.push_back({name != nullptr ? name : "", readValue(s.get(), 1, 2)});
    }
    return out;
}

// The query returns keys of every depth below the path, and those with a further backslash are
// dropped. For "a" the rows "a\b", "a\b\c" and "a\d" leave "b", "b\c" and "d", of which "b" and
// "d" are returned.
std::vector<std::string> Registry::subkeys(RegRoot root, std::string_view keyPath) const {
    std::vector<std::string> out;
    if (!isOpenable(root)) return out;
    const std::string path = normalizePath(keyPath);
    Stmt s(st_->listKeysBelow);
    s.bind(1, static_cast<int>(root)).bind(2, path);
    while (s.step() == SQLITE_ROW) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        if (p == nullptr) continue;
        std::string_view rest(p);
        // Removes the parent and its backslash by length, which holds even when the stored
        // spelling differs in case. Under a root there is no prefix to remove.
        if (!path.empty()) rest.remove_prefix(path.size() + 1);
        if (rest.find('\\') == std::string_view::npos) out.emplace_back(rest);
    }
    return out;
}

}  // namespace zelvori
