#pragma once

#include <functional>
#include <string>

namespace zelvori {

// Asks a web address for an answer without reading it. The address counts as
// reached when any HTTP answer comes back, whatever its status.
class HttpProber {
public:
    using Done = std::function<void(bool reached)>;

    virtual ~HttpProber() = default;
    // Starts one request; `done` runs once when it ends, unless cancel() comes
    // first. It may run before probe() returns. One request at a time: a new
    // probe() abandons the one before.
    virtual void probe(const std::string& url, Done done) = 0;
    // Abandons the request in flight; its `done` never runs.
    virtual void cancel() = 0;
};

}  // namespace zelvori
