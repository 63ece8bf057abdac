#pragma once

#include <string>

namespace zelvori {

// One place of the program list: a program's path and whether it starts on connect.
struct ProgramEntry {
    std::string path;  // empty when the place is free
    bool enabled = false;

    friend bool operator==(const ProgramEntry&, const ProgramEntry&) = default;
};

}  // namespace zelvori
