#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelvori::ras {

// The line protocol between the remote-access clients and linesim: one message
// a line, fields separated by one blank, each field percent-encoded so that it
// holds no blank, control character or "%". A request is a verb and its fields;
// a reply is "OK" or "ERR code" with fields; an event is "EVT" with fields.
namespace proto {

constexpr std::size_t kMaxRequestLine = 8 * 1024;
constexpr std::size_t kMaxReplyLine = 1024 * 1024;

std::string encodeField(std::string_view raw);
// False when the field holds a bad escape.
bool decodeField(std::string_view field, std::string& out);

std::string join(const std::vector<std::string>& rawFields);
// Splits a line (without its newline) into decoded fields; false on a bad field.
bool parse(std::string_view line, std::vector<std::string>& fields);

// Collects bytes into lines, refusing any line longer than the limit.
class LineBuffer {
public:
    explicit LineBuffer(std::size_t maxLine) : maxLine_(maxLine) {}
    void append(const char* data, std::size_t n) { buf_.append(data, n); }
    // The next whole line without its newline; false when none is complete yet.
    bool next(std::string& line);
    // True when bytes without a newline already exceed the limit: the peer is
    // sending something that can never become a valid message.
    bool overflowed() const;
    std::size_t pending() const { return buf_.size() - pos_; }

private:
    std::size_t maxLine_;
    std::string buf_;
    std::size_t pos_ = 0;
};

bool parseUint(std::string_view text, unsigned long long& out);

}  // namespace proto
}  // namespace zelvori::ras
