/*
 * Turns lists of raw fields into protocol lines and back, and cuts a byte stream into such lines.
 * Sending goes through join, which encodes each field; receiving goes from LineBuffer::append to
 * next and then to parse, which decodes. The encoding keeps blanks and newlines out of the fields,
 * and both the splitting in parse and the cutting in next rely on that.
 */
#include "platform/ras/RasProtocol.h"

#include <charconv>

namespace zelvori::ras::proto {

std::string encodeField(std::string_view raw) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(raw.size());
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        // The unsigned value matters: bytes from 0x80 up pass through unchanged, while as negative
        // chars they would be escaped. A blank, 0x20, becomes "%20".
        if (c <= 0x20 || c == '%' || c == 0x7f) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += ch;
        }
    }
    // An empty field must still take its place between two blanks.
    return out.empty() ? std::string("%") : out;
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

bool decodeField(std::string_view field, std::string& out) {
    out.clear();
    if (field == "%") return true;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '%') {
            if (static_cast<unsigned char>(c) <= 0x20) return false;
            out += c;
            continue;
        }
        // Two digits must follow: in "a%2" the sign is at 1, and 1 + 2 >= 3 refuses it.
        if (i + 2 >= field.size()) return false;
        const int hi = hexValue(field[i + 1]);
        const int lo = hexValue(field[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

std::string join(const std::vector<std::string>& rawFields) {
    std::string line;
    for (std::size_t i = 0; i < rawFields.size(); ++i) {
        if (i > 0) line += ' ';
        line += encodeField(rawFields[i]);
    }
    return line;
}

bool parse(std::string_view line, std::vector<std::string>& fields) {
    fields.clear();
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t start = 0;
    // The <= lets a trailing blank be noticed: after "OK " start is 3, equal to the size, and the
    // empty field found there is refused. An empty line fails likewise.
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        std::string f;
        if (end == start || !decodeField(line.substr(start, end - start), f)) return false;
        fields.push_back(std::move(f));
        start = end + 1;
    }
    return !fields.empty();
}

bool LineBuffer::next(std::string& line) {
    const std::size_t nl = buf_.find('\n', pos_);
    if (nl == std::string::npos) {
        if (pos_ > 0 && pos_ == buf_.size()) {
            buf_.clear();
            pos_ = 0;
        }
        return false;
    }
    line.assign(buf_, pos_, nl - pos_);
    pos_ = nl + 1;
    // Consumed bytes are removed only now and then, since erasing after each line would move the
    // rest every time.
    if (pos_ > 64 * 1024 || pos_ == buf_.size()) {
        buf_.erase(0, pos_);
        pos_ = 0;
    }
    return true;
}

bool LineBuffer::overflowed() const {
    // The first unread line is measured whether or not its newline has arrived. next does not
    // check the limit, so ask here before calling it.
    const std::size_t nl = buf_.find('\n', pos_);
    const std::size_t lineLen = (nl == std::string::npos ? buf_.size() : nl) - pos_;
    return lineLen > maxLine_;
}

bool parseUint(std::string_view text, unsigned long long& out) {
    if (text.empty()) return false;
    const auto* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be digits: "12x" stops early and fails, though out may already hold 12.
    return ec == std::errc() && p == end;
}

}  // namespace zelvori::ras::proto
