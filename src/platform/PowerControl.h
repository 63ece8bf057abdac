#pragma once

#include <string>

namespace zelvori {

// What asking the system to switch the computer off came to.
struct PowerOffResult {
    bool ok = false;
    std::string detail;  // why it failed, as the system said it
};

// Switching the computer off. The request is never forced: programs that
// hold back a shut-down (an unsaved document) are respected, and the caller
// hears of a refusal.
class PowerControl {
public:
    virtual ~PowerControl() = default;
    virtual PowerOffResult powerOff() = 0;
};

}  // namespace zelvori
