/*
 * Gives tests a scratch directory and, on top of it, private XDG folders. The config object saves
 * the old variables, builds its folders, then redirects the environment; destruction puts the
 * variables back before the directory goes.
 */
#include "TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace zelvori::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "zelvori-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so path_ is taken from tmpl afterwards.
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

namespace {
// Keeps unset apart from empty, so that restore() can unset the variable again.
std::optional<std::string> getenvOpt(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
}
void restore(const char* name, const std::optional<std::string>& v) {
    if (v) {
        setenv(name, v->c_str(), 1);
    } else {
        unsetenv(name);
    }
}
}  // namespace

TempConfigHome::TempConfigHome()
    : oldConfig_(getenvOpt("XDG_CONFIG_HOME")), oldRuntime_(getenvOpt("XDG_RUNTIME_DIR")) {
    fs::create_directories(dir_.path() / "config");
    fs::create_directories(dir_.path() / "runtime");
    fs::permissions(dir_.path() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir_.path() / "runtime").c_str(), 1);
}

TempConfigHome::~TempConfigHome() {
    restore("XDG_CONFIG_HOME", oldConfig_);
    restore("XDG_RUNTIME_DIR", oldRuntime_);
}

fs::path TempConfigHome::storeFile() const {
    return dir_.path() / "config" / "Halvenic" / "registry.db";
}

}  // namespace zelvori::test
