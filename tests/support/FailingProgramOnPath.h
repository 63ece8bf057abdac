#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TempDir.h"

namespace zelvori::test {

// A real program `name`, first on PATH for as long as this lives, that ends at
// once with `exitCode`: xdg-open as it ends on a desktop where the only editor
// for plain text wants a terminal and there is none.
class FailingProgramOnPath {
public:
    FailingProgramOnPath(const std::string& name, int exitCode) {
        const std::filesystem::path script = dir_.path() / name;
        std::ofstream(script) << "#!/bin/sh\nexit " << exitCode << "\n";
        ::chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        if (path) oldPath_ = path;
        hadPath_ = path != nullptr;
        ::setenv("PATH", (dir_.path().string() + ":" + oldPath_).c_str(), 1);
    }
    ~FailingProgramOnPath() {
        if (hadPath_) {
            ::setenv("PATH", oldPath_.c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
    }
    FailingProgramOnPath(const FailingProgramOnPath&) = delete;
    FailingProgramOnPath& operator=(const FailingProgramOnPath&) = delete;

private:
    TempDir dir_;
    std::string oldPath_;
    bool hadPath_ = false;
};

}  // namespace zelvori::test
