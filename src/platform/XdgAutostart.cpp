#include "platform/XdgAutostart.h"

#include <fstream>
#include <system_error>

#include "common/DataFile.h"
#include "platform/XdgDirs.h"

namespace zelvori {
namespace fs = std::filesystem;

namespace {

bool reserved(char c) {
    switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '"':
        case '\'':
        case '\\':
        case '>':
        case '<':
        case '~':
        case '|':
        case '&':
        case ';':
        case '$':
        case '*':
        case '?':
        case '#':
        case '(':
        case ')':
        case '`':
            return true;
        default:
            return false;
    }
}

// A string value of a desktop entry: a backslash and a line break are escaped.
std::string stringValue(std::string_view s) {
    std::string out;
    for (const char c : s) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string desktopExecArgument(std::string_view arg) {
    bool quote = arg.empty();
    for (const char c : arg) quote = quote || reserved(c);
    std::string word;
    if (quote) word += '"';
    for (const char c : arg) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) word += '\\';
        // A field code would otherwise be expanded: a literal % is written twice.
        if (c == '%') word += '%';
        word += c;
    }
    if (quote) word += '"';
    return stringValue(word);
}

XdgAutostart::XdgAutostart(std::string entryName) : name_(std::move(entryName)) {}

fs::path XdgAutostart::entryFile() const {
    const auto dirs = xdgConfigDirs();
    if (dirs.empty()) return {};
    return dirs.front() / "autostart" / (name_ + ".desktop");
}

bool XdgAutostart::enable(const fs::path& program, const std::vector<std::string>& args,
                          std::string_view displayName) const {
    const fs::path file = entryFile();
    if (file.empty()) return false;
    std::string exec = desktopExecArgument(program.string());
    for (const std::string& a : args) exec += " " + desktopExecArgument(a);
    const std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=" +
        stringValue(displayName) +
        "\n"
        "Exec=" +
        exec +
        "\n"
        // Once the program is removed, the session passes the entry by
        // instead of failing to start it at every login.
        "TryExec=" +
        stringValue(program.string()) +
        "\n"
        "Icon=" +
        stringValue(name_) +
        "\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    // Written beside and renamed over: the session never reads half an entry.
    return replaceFileWhole(file, text);
}

bool XdgAutostart::disable() const {
    const fs::path file = entryFile();
    if (file.empty()) return true;
    std::error_code ec;
    fs::remove(file, ec);
    return !fs::exists(file, ec);
}

bool XdgAutostart::enabled() const {
    const fs::path file = entryFile();
    std::error_code ec;
    return !file.empty() && fs::is_regular_file(file, ec);
}

}  // namespace zelvori
