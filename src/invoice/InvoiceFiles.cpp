#include "invoice/InvoiceFiles.h"

#include <fstream>
#include <string>
#include <system_error>

#include "common/DataFile.h"

namespace zelvori {

std::filesystem::path invoiceFolder(const std::filesystem::path& installDir) {
    return installDir / "Facturi";
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool fexist(const std::filesystem::path& dir, std::string_view name) {
    if (!isPlainFileName(name)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / std::string(name), ec);
}

bool forEachLine(const std::filesystem::path& file,
                 const std::function<void(std::string_view)>& onLine, std::uintmax_t maxBytes) {
    std::ifstream in;
    if (openDataFile(file, maxBytes, in) != FileRefusal::None) return false;
    std::string line;
    std::uintmax_t read = 0;
    while (std::getline(in, line)) {
        read += line.size() + 1;
        if (read > maxBytes + 1) return false;
        std::string_view v(line);
        if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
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
