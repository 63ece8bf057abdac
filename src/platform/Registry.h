#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zelvori {

// The roots that the programs address. HKEY_DYN_DATA exists only so that
// callers can ask for it: this platform has no dynamic statistics key, so
// every open under it fails.
enum class RegRoot : int {
    HKEY_CURRENT_USER = 1,
    HKEY_LOCAL_MACHINE = 2,
    HKEY_DYN_DATA = 3,
};

using RegBytes = std::vector<std::uint8_t>;
// Text, 32-bit number or bytes.
using RegValue = std::variant<std::string, std::uint32_t, RegBytes>;

// A hierarchical keyed store shared by every program of one user: one SQLite
// file under $XDG_CONFIG_HOME/Halvenic/. Key paths and value names are compared
// without regard to (ASCII) case. Every write is one transaction, so a value is
// either wholly written or not at all, whatever happens to the process.
class Registry {
public:
    struct OpenResult {
        std::unique_ptr<Registry> registry;  // null only when no store could be made at all
        // Set when the file was damaged: what was wrong and where the old file was kept.
        std::string warning;
        std::string error;
    };

    // The per-user store: $XDG_CONFIG_HOME/Halvenic/registry.db (~/.config when unset).
    static std::filesystem::path defaultPath();
    static OpenResult openDefault();
    // A damaged file is renamed aside (".damaged", ".damaged.1", ...) and a fresh one made.
    static OpenResult open(const std::filesystem::path& file);

    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    const std::filesystem::path& path() const { return path_; }

    bool keyExists(RegRoot root, std::string_view keyPath) const;
    // Creates the key and any missing parents.
    bool createKey(RegRoot root, std::string_view keyPath);
    // Deletes the key, its values and every key below it.
    bool deleteKey(RegRoot root, std::string_view keyPath);

    std::optional<RegValue> value(RegRoot root, std::string_view keyPath,
                                  std::string_view name) const;
    // Creates the key when needed.
    bool setValue(RegRoot root, std::string_view keyPath, std::string_view name,
                  const RegValue& value);
    bool deleteValue(RegRoot root, std::string_view keyPath, std::string_view name);

    struct NamedValue {
        std::string name;
        RegValue value;
    };
    std::vector<NamedValue> values(RegRoot root, std::string_view keyPath) const;
    // Names of the keys directly below, as first written.
    std::vector<std::string> subkeys(RegRoot root, std::string_view keyPath) const;

    // Path with surrounding and doubled backslashes removed.
    static std::string normalizePath(std::string_view keyPath);

    // When a commit is on the disk. Now: before atomically() returns, so it
    // outlives a power cut. Later: it outlives the process at once (it is in
    // the system's hands), and a power cut from the next commit made Now or
    // the next checkpoint on; no wait for the disk. For what is written again
    // every few seconds, where a disk flush each time would cost more than
    // the write.
    enum class Sync { Now, Later };

    // Runs body's writes as one transaction: all of them land or none does
    // (body returns false, or the process dies half-way). Writes nest; the
    // outermost transaction's Sync holds.
    bool atomically(const std::function<bool()>& body, Sync sync = Sync::Now) {
        return writeTransaction(body, sync);
    }

    // Commits made so far by this object, by when they reached the disk.
    struct CommitCounts {
        std::uint64_t now = 0;
        std::uint64_t later = 0;
    };
    CommitCounts commits() const { return commits_; }
    // Why the last write that failed did ("database or disk is full"); empty
    // until one fails.
    const std::string& lastError() const { return lastError_; }

private:
    Registry(sqlite3* db, std::filesystem::path path);
    bool prepare();
    bool writeTransaction(const std::function<bool()>& body, Sync sync = Sync::Now);
    // BEGIN, body, COMMIT; rolled back when body or the commit fails.
    bool commit(const std::function<bool()>& body);
    bool ensureKey(RegRoot root, const std::string& path);
    // A write statement failed: keeps its reason for lastError; returns false.
    bool noteFailure();

    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
    int transactionDepth_ = 0;
    // Keys known to exist in the transaction under way (see ensureKey).
    std::vector<std::pair<RegRoot, std::string>> ensuredKeys_;
    CommitCounts commits_;
    std::string lastError_;
    std::string firstFailure_;  // of the transaction under way
    struct Statements;
    std::unique_ptr<Statements> st_;
};

}  // namespace zelvori
