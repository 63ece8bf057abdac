#include "platform/DesktopEntry.h"

#include "common/Text.h"

namespace zelvori {

std::optional<DesktopEntry> parseDesktopEntry(std::string_view text) {
    DesktopEntry e;
    bool inGroup = false, found = false;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inGroup) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        if (key == "Exec") {
            e.exec = std::string(value);
            found = true;
        } else if (key == "Terminal") {
            e.terminal = value == "true";
        }
    }
    if (!found) return std::nullopt;
    return e;
}

std::vector<std::string> desktopExecArguments(std::string_view exec, const std::string& file) {
    // The value's own escapes (\s, \n, \t, \r, \\) come first; the quoting
    // rules then act on the result.
    std::string value;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size()) {
            const char n = exec[i + 1];
            if (n == 's') {
                value += ' ';
                ++i;
                continue;
            }
            if (n == 'n') {
                value += '\n';
                ++i;
                continue;
            }
            if (n == 't') {
                value += '\t';
                ++i;
                continue;
            }
            if (n == 'r') {
                value += '\r';
                ++i;
                continue;
            }
            if (n == '\\') {
                value += "\\\\";
                ++i;
                continue;
            }
        }
        value += exec[i];
    }

    std::vector<std::string> args;
    std::string cur;
    bool inArg = false, quoted = false, fileUsed = false;
    const auto finish = [&] {
        if (inArg) args.push_back(cur);
        cur.clear();
        inArg = false;
    };
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < value.size() &&
                       std::string_view("\"`$\\").find(value[i + 1]) != std::string_view::npos) {
                cur += value[++i];
            } else {
                cur += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            finish();
            continue;
        }
        if (c == '"') {
            quoted = true;
            inArg = true;
            continue;
        }
        if (c == '%' && i + 1 < value.size()) {
            const char code = value[++i];
            if (code == '%') {
                cur += '%';
                inArg = true;
            } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
                // A field code stands alone as an argument.
                if (!fileUsed) {
                    cur += file;
                    inArg = true;
                    fileUsed = true;
                }
            }
            // %i, %c, %k and the deprecated codes are dropped.
            continue;
        }
        cur += c;
        inArg = true;
    }
    if (quoted) return {};
    finish();
    if (args.empty()) return {};
    if (!fileUsed) args.push_back(file);
    return args;
}

}  // namespace zelvori
