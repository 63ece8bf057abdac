/*
 * Builds the argument vector for opening one file from a desktop command line. The line is first
 * cut into words with the quotes removed, and only then are field codes replaced, so spaces or
 * quotes in the file name cannot split an argument.
 */
#include "platform/ExecLine.h"

namespace zelvori {
namespace {

std::vector<std::string> tokens(std::string_view line) {
    std::vector<std::string> out;
    std::string cur;
    bool inToken = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a backslash makes the next character literal, so \" does not close
            // them; outside quotes it is ordinary text.
            if (c == '\\' && i + 1 < line.size()) {
                cur += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            quoted = true;
            // Set by the quote itself, so "" yields an empty argument.
            inToken = true;
        } else if (c == ' ' || c == '\t') {
            if (inToken) out.push_back(std::move(cur));
            // The moved-from string has an unspecified value, so it is cleared before the next
            // word.
            cur.clear();
            inToken = false;
        } else {
            cur += c;
            inToken = true;
        }
    }
    if (inToken) out.push_back(std::move(cur));
    return out;
}

}  // namespace

std::vector<std::string> execArgv(std::string_view commandLine, const std::string& file) {
    std::vector<std::string> argv;
    bool placed = false;
    for (const std::string& tok : tokens(commandLine)) {
        if (tok == "%f" || tok == "%F" || tok == "%u" || tok == "%U") {
            // Later stand-alone file codes disappear; the file is not passed a second time for
            // them.
            if (!placed) argv.push_back(file);
            placed = true;
            continue;
        }
        std::string arg;
        bool dropped = false;
        for (std::size_t i = 0; i < tok.size(); ++i) {
            if (tok[i] != '%' || i + 1 == tok.size()) {
                arg += tok[i];
                continue;
            }
            const char code = tok[++i];
            if (code == '%') {
                arg += '%';
            } else if (code == 'f' || code == 'u') {
                arg += file;
                placed = true;
            } else {
                dropped = true;  // %i %c %k and the rest name nothing we have
            }
        }
        // A word left empty by dropped codes is removed, but a quoted empty word stays.
        // "--icon=%i" becomes "--icon=".
        if (!arg.empty() || !dropped) argv.push_back(std::move(arg));
    }
    if (argv.empty()) return {};
    if (!placed) argv.push_back(file);
    return argv;
}

}  // namespace zelvori
