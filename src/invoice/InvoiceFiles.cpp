#include "invoice/InvoiceFiles.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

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

bool invoiceHasRoomFor(const std::filesystem::path& file, std::uintmax_t bytes) {
    constexpr std::uintmax_t kTornLineBreak = 2;
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) size = 0;  // a new file; one that cannot be written fails in the append
    if (bytes > kInvoiceFileMaxBytes - kTornLineBreak) return false;
    return size <= kInvoiceFileMaxBytes - kTornLineBreak - bytes;
}

std::string invoiceFullReason() {
    return "a ajuns la " + byteSizeText(kInvoiceFileMaxBytes) + ", cat poate fi citita";
}

namespace {

std::string_view withoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

void forEachLineOf(std::string_view text, const std::function<void(std::string_view)>& onLine) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            onLine(withoutCarriageReturn(text));
            return;
        }
        onLine(withoutCarriageReturn(text.substr(0, end)));
        text.remove_prefix(end + 1);
    }
}

bool forEachLine(const std::filesystem::path& file,
                 const std::function<void(std::string_view)>& onLine, std::uintmax_t maxBytes) {
    std::ifstream in;
    if (openDataFile(file, maxBytes, in) != FileRefusal::None) return false;
    // Read in large blocks: a line at a time through the stream costs several
    // times what the reading itself does on a long month.
    std::vector<char> block(64 * 1024);
    std::string partial;  // a line begun in one block and ended in a later one
    std::uintmax_t read = 0;
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        const auto n = static_cast<std::size_t>(in.gcount());
        read += n;
        if (read > maxBytes) return false;
        std::string_view rest(block.data(), n);
        for (std::size_t end = rest.find('\n'); end != std::string_view::npos;
             end = rest.find('\n')) {
            if (partial.empty()) {
                onLine(withoutCarriageReturn(rest.substr(0, end)));
            } else {
                partial.append(rest.substr(0, end));
                onLine(withoutCarriageReturn(partial));
                partial.clear();
            }
            rest.remove_prefix(end + 1);
        }
        partial.append(rest);
    }
    if (in.bad()) return false;
    if (!partial.empty()) onLine(withoutCarriageReturn(partial));
    return true;
}

bool forEachLineFromTheEnd(const std::filesystem::path& file, std::uintmax_t size,
                           const std::function<void(std::string_view)>& onLine) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<char> block(64 * 1024);
    // The beginning of the line whose end is already read lies in an
    // earlier block: what is read of it waits here.
    std::string tail;
    bool last = true;  // the text after the last LF is a line only when it is not empty
    const auto deliver = [&](std::string_view line) {
        if (!last || !line.empty()) onLine(withoutCarriageReturn(line));
        last = false;
    };
    std::uintmax_t pos = size;
    while (pos > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uintmax_t>(block.size(), pos));
        pos -= n;
        in.seekg(static_cast<std::streamoff>(pos));
        if (!in.read(block.data(), static_cast<std::streamsize>(n))) return false;
        std::string_view rest(block.data(), n);
        // memrchr, not rfind: rfind looks at one byte at a time.
        while (const void* at = memrchr(rest.data(), '\n', rest.size())) {
            const auto lf = static_cast<std::size_t>(static_cast<const char*>(at) - rest.data());
            if (tail.empty()) {
                deliver(rest.substr(lf + 1));
            } else {
                tail.insert(0, rest.substr(lf + 1));
                deliver(tail);
                tail.clear();
            }
            rest = rest.substr(0, lf);
        }
        tail.insert(0, rest);
    }
    if (size > 0) deliver(tail);
    return true;
}

bool isSessionLine(std::string_view line) {
    if (line.empty()) return false;
    const char c = line.front();
    return c != ' ' && c != '*' && c != 'S' && c != '<';
}

}  // namespace zelvori
