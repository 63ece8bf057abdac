#include "common/DataFile.h"

#include <system_error>

namespace zelvori {

namespace fs = std::filesystem;

FileRefusal checkDataFile(const fs::path& file, std::uintmax_t maxBytes) {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    switch (st.type()) {
        case fs::file_type::not_found:
            return FileRefusal::Missing;
        case fs::file_type::none:
            // The type could not be learnt: a folder on the way cannot be entered.
            return FileRefusal::Unreadable;
        case fs::file_type::directory:
            return FileRefusal::Folder;
        case fs::file_type::regular:
            break;
        default:
            return FileRefusal::NotRegular;
    }
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return FileRefusal::Unreadable;
    return size > maxBytes ? FileRefusal::TooLarge : FileRefusal::None;
}

FileRefusal openDataFile(const fs::path& file, std::uintmax_t maxBytes, std::ifstream& in) {
    if (in.is_open()) in.close();
    const FileRefusal why = checkDataFile(file, maxBytes);
    if (why != FileRefusal::None) return why;
    in.open(file, std::ios::binary);
    return in ? FileRefusal::None : FileRefusal::Unreadable;
}

FileRefusal readDataFile(const fs::path& file, std::uintmax_t maxBytes, std::string& text) {
    text.clear();
    std::ifstream in;
    const FileRefusal why = openDataFile(file, maxBytes, in);
    if (why != FileRefusal::None) return why;
    // Room for the whole file at once: growing the text as it comes would
    // copy a long file several times over.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec && size <= maxBytes) text.reserve(static_cast<std::size_t>(size));
    char buf[64 * 1024];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        const auto n = static_cast<std::size_t>(in.gcount());
        if (text.size() + n > maxBytes) {
            text.clear();
            return FileRefusal::TooLarge;
        }
        text.append(buf, n);
    }
    if (in.bad()) {
        text.clear();
        return FileRefusal::Unreadable;
    }
    return FileRefusal::None;
}

std::string byteSizeText(std::uintmax_t bytes) {
    constexpr std::uintmax_t kKiB = 1024, kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string refusalText(FileRefusal refusal, std::uintmax_t maxBytes) {
    switch (refusal) {
        case FileRefusal::None:
            return {};
        case FileRefusal::Missing:
            return "does not exist";
        case FileRefusal::Folder:
            return "is a folder";
        case FileRefusal::NotRegular:
            return "is not a regular file (a device, a pipe or a socket), which might never end";
        case FileRefusal::TooLarge:
            return "is larger than " + byteSizeText(maxBytes) + ", more than such a file can hold";
        case FileRefusal::Unreadable:
            return "cannot be opened";
    }
    return {};
}

bool replaceFileWhole(const fs::path& file, std::string_view text, const fs::path& beside,
                      std::string* error) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    {
        std::ofstream out(beside, std::ios::binary | std::ios::trunc);
        if (!out) {
            // Not ours to remove: whatever holds the name stays.
            if (error) *error = "cannot write " + beside.string();
            return false;
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            if (error) *error = "cannot write " + beside.string();
            out.close();
            fs::remove(beside, ec);
            return false;
        }
    }
    fs::rename(beside, file, ec);
    if (ec) {
        if (error) *error = "cannot replace " + file.string() + ": " + ec.message();
        fs::remove(beside, ec);
        return false;
    }
    return true;
}

bool replaceFileWhole(const fs::path& file, std::string_view text) {
    fs::path beside = file;
    beside += ".tmp";
    return replaceFileWhole(file, text, beside);
}

}  // namespace zelvori
