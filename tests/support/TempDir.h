#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zelvori::test {

// A fresh folder under $TMPDIR, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Points XDG_CONFIG_HOME (and XDG_RUNTIME_DIR) at a temporary folder for the
// life of the object, so that a test's store never meets the user's.
class TempConfigHome {
public:
    TempConfigHome();
    ~TempConfigHome();
    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path storeFile() const;

private:
    TempDir dir_;
    std::optional<std::string> oldConfig_;
    std::optional<std::string> oldRuntime_;
};

}  // namespace zelvori::test
