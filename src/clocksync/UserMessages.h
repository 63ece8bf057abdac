#pragma once

#include <string>

namespace zelvori {

// The program's few words to the user: a modal box on a desktop, a line on
// the error stream without one. Each call returns once the user has seen it.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    virtual void information(const std::string& title, const std::string& text) = 0;
    virtual void failure(const std::string& title, const std::string& text) = 0;
};

}  // namespace zelvori
