#pragma once

#include <cstdint>

namespace zelvori {

// What the timer module needs of a timer object.
class IApiTimer {
public:
    virtual ~IApiTimer() = default;
    // Raises the object's OnTicking.
    virtual void TickTimer() = 0;
    virtual std::int32_t TimerId() const = 0;
};

// A window the system timer is bound to; 0 for none.
using WindowHandle = std::uintptr_t;

}  // namespace zelvori
