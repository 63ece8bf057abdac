/*
 * Parses JSON by recursive descent into a tree of JsonValue. parse() builds a reader, value()
 * picks a parser by the next character, and array() and object() call value() again for their
 * contents. They share one cursor, at_, which moves forward only, and a nesting count. Failure is
 * an empty optional that each caller passes up at once, so the cursor and the count need no
 * restoring after it.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zelvori::test {

// A JSON value read back from a program's output, so that tests check what a
// reader of that output would get rather than the text's spelling.
struct JsonValue {
    using Object = std::map<std::string, JsonValue>;
    using Array = std::vector<JsonValue>;
    // The alternative held is the JSON type. Null comes first, so a default-made value is null.
    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> value;

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(value); }
    bool isObject() const { return std::holds_alternative<Object>(value); }
    // The accessors do not convert: std::get throws std::bad_variant_access when the value is of
    // another type, so a test cannot misread a string such as "5" as a number.
    double number() const { return std::get<double>(value); }
    const std::string& text() const { return std::get<std::string>(value); }
    const Array& array() const { return std::get<Array>(value); }
    const Object& object() const { return std::get<Object>(value); }
    bool has(const std::string& key) const { return object().count(key) != 0; }
    // Uses at(), which throws std::out_of_range for a missing key instead of adding it; ask has()
    // first when the key is optional. Both throw if the value is not an object.
    const JsonValue& operator[](const std::string& key) const { return object().at(key); }
};

// Reads one JSON document (RFC 8259, blanks around it allowed); empty when the
// text is not exactly one.
class JsonReader {
public:
    static std::optional<JsonValue> parse(std::string_view text) {
        JsonReader r(text);
        r.blanks();
        auto v = r.value();
        r.blanks();
        // A good value is not enough, the cursor must also have reached the end: "{} x" parses an
        // object but stops at the x and is refused.
        if (!v || r.at_ != r.text_.size()) return std::nullopt;
        return v;
    }

private:
    explicit JsonReader(std::string_view text) : text_(text) {}

    bool more() const { return at_ < text_.size(); }
    // The '\0' at the end matches no JSON token, so callers can test the next character without a
    // bounds check of their own; at the end of the text value() falls through to number(), which
    // refuses it.
    char peek() const { return more() ? text_[at_] : '\0'; }
    void blanks() {
        while (more() && (peek() == ' ' || peek() == '\n' || peek() == '\r' || peek() == '\t')) {
            ++at_;
        }
    }
    bool take(std::string_view word) {
        // Near the end substr() gives a shorter piece, which simply fails to match, and the cursor
        // moves only on a match. What follows the word is left to the caller: in "truex" the x is
        // refused there.
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    std::optional<JsonValue> value() {
        // Bounds the recursion, so that deep nesting gives a failure and not a stack overflow. The
        // count is raised before the contents are read: 64 arrays may sit inside one another with
        // values in them, while a 65th is accepted only if it is empty.
        if (depth_ > 64) return std::nullopt;
        switch (peek()) {
            case '{':
                return object();
            case '[':
                return array();
            case '"': {
                auto s = string();
                if (!s) return std::nullopt;
                return JsonValue{*s};
            }
            case 't':
                if (take("true")) return JsonValue{true};
                return std::nullopt;
            case 'f':
                if (take("false")) return JsonValue{false};
                return std::nullopt;
            case 'n':
                if (take("null")) return JsonValue{nullptr};
                return std::nullopt;
            default:
                return number();
        }
    }

    std::optional<JsonValue> number() {
        const std::size_t start = at_;
        if (peek() == '-') ++at_;
        // A leading zero must stand alone. For "01" only the 0 is taken, and the 1 left behind
        // makes the caller fail, since it expects a comma, a closing bracket or the end.
        if (peek() == '0') {
            ++at_;
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9') ++at_;
        } else {
            return std::nullopt;
        }
        if (peek() == '.') {
            ++at_;
            // At least one digit must follow the point, and likewise the exponent mark below, so
            // "1." and "1e" are refused.
            if (!(peek() >= '0' && peek() <= '9')) return std::nullopt;
            while (peek() >= '0' && peek() <= '9') ++at_;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            if (peek() == '+' || peek() == '-') ++at_;
            if (!(peek() >= '0' && peek() <= '9')) return std::nullopt;
            while (peek() >= '0' && peek() <= '9') ++at_;
        }
        // strtod() needs a terminated string, which a view into the text is not, hence the copy.
        // By now the grammar has been checked, so forms that strtod() alone would take, such as
        // "inf" or hexadecimal, do not get here. "-0.5e+2" gives -50.
        const std::string digits(text_.substr(start, at_ - start));
        return JsonValue{std::strtod(digits.c_str(), nullptr)};
    }

    // Writes a code point as one to four bytes: the lead byte shows the length and each later byte
    // carries six bits. For 0x20AC the three-byte branch gives 0xE0|0x2, 0x80|0x02 and 0x80|0x2C,
    // that is E2 82 AC.
    static void appendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::optional<unsigned> hex4() {
        // Checked once for all four digits, so the indexing in the loop stays within the text.
        if (at_ + 4 > text_.size()) return std::nullopt;
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            // Each digit shifts the earlier ones up by four bits: "00e9" goes through 0, 0, 14 and
            // ends at 14 * 16 + 9 = 233.
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return v;
    }

    std::optional<std::string> string() {
        ++at_;  // the opening quote
        std::string out;
        while (more()) {
            const char c = text_[at_++];
            if (c == '"') return out;
            // Raw control characters must be escaped in JSON. The cast matters where char is
            // signed: bytes of UTF-8 text from 0x80 up would be negative there and be refused too.
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (!more()) return std::nullopt;
            const char e = text_[at_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    auto cp = hex4();
                    if (!cp) return std::nullopt;
                    if (*cp >= 0xD800 && *cp < 0xDC00) {
                        if (!take("\\u")) return std::nullopt;
                        const auto low = hex4();
                        if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
                        cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
                    }
                    appendUtf8(out, *cp);
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    std::optional<JsonValue> array() {
        ++at_;
        ++depth_;
        JsonValue::Array items;
        blanks();
        // Emptiness is tested only here, ahead of the loop. After a comma the loop demands a
        // value, so "[1,]" fails.
        if (peek() == ']') {
            ++at_;
            --depth_;
            return JsonValue{items};
        }
        while (true) {
            blanks();
            auto v = value();
            if (!v) return std::nullopt;
            items.push_back(std::move(*v));
            blanks();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            if (peek() != ']') return std::nullopt;
            ++at_;
            --depth_;
            return JsonValue{items};
        }
    }

    std::optional<JsonValue> object() {
        ++at_;
        ++depth_;
        JsonValue::Object members;
        blanks();
        if (peek() == '}') {
            ++at_;
            --depth_;
            return JsonValue{members};
        }
        while (true) {
            blanks();
            // Tested before string() is called, because that method skips its first character
            // unseen. It also refuses a comma before the closing brace.
            if (peek() != '"') return std::nullopt;
            auto key = string();
            if (!key) return std::nullopt;
            blanks();
            if (peek() != ':') return std::nullopt;
            ++at_;
            blanks();
            auto v = value();
            if (!v) return std::nullopt;
            // A key given twice is a fault in the writer.
            if (!members.emplace(*key, std::move(*v)).second) return std::nullopt;
            blanks();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            if (peek() != '}') return std::nullopt;
            ++at_;
            --depth_;
            return JsonValue{members};
        }
    }

    // Only a view: the caller's text must live while parse() runs. The result holds its own copies
    // and does not depend on it.
    std::string_view text_;
    std::size_t at_ = 0;
    int depth_ = 0;
};

}  // namespace zelvori::test
