#pragma once

#include <string>

namespace zelvori {

// The last remote-access failure: its number and the text for it.
class RASError {
public:
    // The text for the current error number.
    std::string fcnRASErrorString() const { return textFor(number_); }
    int ErrorNumber() const { return number_; }
    const std::string& Description() const { return description_; }
    void Clear() {
        number_ = 0;
        description_.clear();
    }

    // Records a failure with the standard text for its number.
    void set(int number) {
        number_ = number;
        description_ = textFor(number);
    }
    void set(int number, std::string description) {
        number_ = number;
        description_ = std::move(description);
    }

    static std::string textFor(int number);

private:
    int number_ = 0;
    std::string description_;
};

}  // namespace zelvori
