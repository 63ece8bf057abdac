#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace zelvori {

// How one transfer ended.
struct FetchResult {
    enum class Outcome {
        Ok,         // a 2xx answer, whole
        HttpError,  // an answer with another status (401, 403, 404, 500...)
        Failed,     // no answer: refused, name not found, TLS refused, redirect loop...
        TooLarge,   // the body passed the size limit; nothing was kept
        TimedOut,   // no progress within the time limit
    };
    Outcome outcome = Outcome::Failed;
    int status = 0;     // the HTTP status when an answer came, else 0
    std::string error;  // what went wrong, for a log line; empty when Ok
    bool ok() const { return outcome == Outcome::Ok; }
};

// The one transfer control of the Internet extras: the update download and
// the friends' presence queries share it, and it carries one transfer at a
// time. Every call returns at once; `done` runs later on the caller's event
// loop (never inside the call), exactly once, unless cancel() comes first.
class HttpFetcher {
public:
    using Done = std::function<void(const FetchResult&)>;
    using TextDone = std::function<void(const FetchResult&, const std::string& body)>;

    virtual ~HttpFetcher() = default;

    // Fetches `url` into `destination`. The body goes to a temporary file in
    // the destination's folder and is renamed over `destination` only when the
    // answer is a whole 2xx within the limits; any other ending leaves
    // `destination` as it was and removes the temporary file.
    virtual void fetchToFile(const std::string& url, const std::filesystem::path& destination,
                             Done done) = 0;
    // Fetches `url` and hands over its body (at most the size limit).
    virtual void fetchText(const std::string& url, TextDone done) = 0;
    // True while a transfer is in flight.
    virtual bool busy() const = 0;
    // Abandons the transfer in flight: its `done` never runs and a file
    // transfer leaves its destination untouched.
    virtual void cancel() = 0;
};

}  // namespace zelvori
