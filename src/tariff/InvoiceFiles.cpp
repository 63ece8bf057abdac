/*
 * Locates the monthly invoice files and reads them line by line, with a filter that tells session
 * lines from the rest.
 */
#include "tariff/InvoiceFiles.h"

#include <fstream>
#include <string>
#include <system_error>

namespace zelvori {

std::filesystem::path invoiceFolder(const std::filesystem::path& installDir) {
    return installDir / "Facturi";
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool fexist(const std::filesystem::path& dir, std::string_view name) {
    if (!isPlainFileName(name)) return false;
    std::error_code ec;
    // With the error_code overload, a missing folder or a failed lookup gives false instead of an
    // exception.
    return std::filesystem::is_regular_file(dir / std::string(name), ec);
}

bool forEachLine(const std::filesystem::path& file,
                 const std::function<void(std::string_view)>& onLine) {
    // Binary mode leaves line ends as they are in the file, so the CR is removed below on every
    // platform.
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        std::string_view v(line);
        if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
        // The view points into a buffer that the next line overwrites, so onLine must copy what it
        // wants to keep.
        onLine(v);
    }
    return true;
}

bool isSessionLine(std::string_view line) {
    if (line.empty()) return false;
    const char c = line.front();
    return c != ' ' && c != '*' && c != 'S' && c != '<';
}

}  // namespace zelvori
