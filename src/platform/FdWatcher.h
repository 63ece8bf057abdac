#pragma once

#include <functional>

namespace zelvori {

// Tells the program's event loop to call back when a descriptor is readable.
// Watching again replaces the callback; unwatch is safe inside the callback.
class FdWatcher {
public:
    virtual ~FdWatcher() = default;
    virtual void watchReadable(int fd, std::function<void()> onReadable) = 0;
    virtual void unwatch(int fd) = 0;
};

}  // namespace zelvori
