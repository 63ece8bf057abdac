#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zelvori {

// An error raised by the RAS object model: number 0x80040000 plus the code,
// the operation as source. Callers that go on regardless catch and ignore it.
class RasRaisedError : public std::runtime_error {
public:
    static constexpr std::int32_t kBase = static_cast<std::int32_t>(0x80040000u);

    RasRaisedError(int code, std::string source, std::string description)
        : std::runtime_error(source + ": " + description),
          code_(code),
          source_(std::move(source)),
          description_(std::move(description)) {}

    int code() const { return code_; }
    std::int32_t number() const { return kBase + code_; }
    const std::string& source() const { return source_; }
    const std::string& description() const { return description_; }

private:
    int code_;
    std::string source_;
    std::string description_;
};

}  // namespace zelvori
