/*
 * Builds the request address for a presence query and interprets the reply, keeping no state
 * between calls. serviceBase checks and trims the configured address, queryUrl appends the encoded
 * name to that base, and readAnswer reduces the body to online, not online or unknown. queryUrl
 * checks nothing itself, so its base should be one that serviceBase returned.
 */
#include "extras/PresenceQuery.h"

#include "common/Text.h"

namespace zelvori::presence {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::optional<std::string> serviceBase(std::string_view address) {
    std::string_view a = trim(address);
    while (!a.empty() && a.back() == '/') a.remove_suffix(1);
    std::string_view rest;
    if (startsWithNoCase(a, "http://")) {
        rest = a.substr(7);
    } else if (startsWithNoCase(a, "https://")) {
        rest = a.substr(8);
    } else {
        return std::nullopt;
    }
    // A host must follow, and the base must not already hold a query or a
    // fragment that would swallow the one built on it.
    if (rest.empty() || rest.front() == '/') return std::nullopt;
    for (const char c : rest) {
        // Where char is signed, bytes above 0x7f would be negative and fall under the blank test
        // without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7f || c == '?' || c == '#') return std::nullopt;
    }
    return std::string(a);
}

std::string urlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out.push_back(ch);
        } else {
            // The high four bits give the first digit and the low four the second: a blank, 0x20,
            // becomes "%20".
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0f]);
        }
    }
    return out;
}

std::string queryUrl(std::string_view base, std::string_view name) {
    std::string url(base);
    url += "/online?u=";
    url += urlEncode(name);
    url += "&m=j";
    return url;
}

std::optional<bool> readAnswer(std::string_view body) {
    if (body.find("NOT ONLINE") != std::string_view::npos) return false;
    if (body.find("ONLINE") != std::string_view::npos) return true;
    return std::nullopt;
}

}  // namespace zelvori::presence
