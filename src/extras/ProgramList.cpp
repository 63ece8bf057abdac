#include "extras/ProgramList.h"

#include <system_error>

#include "common/DataFile.h"
#include "extras/ProgramListFormat.h"
#include "platform/Registry.h"

namespace zelvori {
namespace fs = std::filesystem;

fs::path ProgramList::defaultFile() {
    return Registry::defaultPath().parent_path() / "progs";
}

bool ProgramList::exists() const {
    // With an error code the test does not throw on a file system error; such a file counts as
    // absent.
    std::error_code ec;
    return fs::is_regular_file(file_, ec);
}

bool ProgramList::readText(std::string& text) const {
    return readDataFile(file_, kMaxFileBytes, text) == FileRefusal::None;
}

bool ProgramList::replaceFile(const std::string& text) const {
    // The rename replaces the old file in one step: there is no moment without a list.
    return replaceFileWhole(file_, text);
}

void ProgramList::load() {
    places_.fill(ProgramEntry{});
    last_ = -1;
    std::string text;
    refusal_ = readDataFile(file_, kMaxFileBytes, text);
    if (refusal_ == FileRefusal::Missing) refusal_ = FileRefusal::None;
    if (refusal_ != FileRefusal::None) return;
    for (const std::string& field : programlist::readFields(text)) {
        if (last_ + 1 >= kPlaces) break;
        places_[static_cast<std::size_t>(++last_)] = programlist::parseField(field);
    }
}

std::string ProgramList::refusalMessage() const {
    switch (refusal_) {
        case FileRefusal::None:
        case FileRefusal::Missing:
            return {};
        case FileRefusal::TooLarge:
            return "Lista e prea mare (peste " + byteSizeText(kMaxFileBytes) + ")";
        case FileRefusal::Folder:
        case FileRefusal::NotRegular:
            return "Lista nu e un fisier obisnuit";
        case FileRefusal::Unreadable:
            return "Lista nu poate fi citita";
    }
    return {};
}

ProgramList::AddResult ProgramList::add(std::string_view path) {
    if (path.empty()) return AddResult::EmptyPath;
    if (count() >= kPlaces) return AddResult::Full;
    const ProgramEntry entry{std::string(path), false};
    const auto line = programlist::entryLine(entry);
    if (!line) return AddResult::Unstorable;
    std::string text;
    // A missing file simply starts a new list, but an existing one that cannot be read ends the
    // add, since writing now would replace its entries with the new one alone.
    if (exists() && !readText(text)) return AddResult::WriteFailed;
    // A last line without its line end would otherwise be joined to the new one.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
        text += programlist::kLineEnd;
    }
    text += *line;
    text += programlist::kLineEnd;
    if (!replaceFile(text)) return AddResult::WriteFailed;
    places_[static_cast<std::size_t>(++last_)] = entry;
    return AddResult::Added;
}

bool isDesktopEntryFile(const fs::path& path) {
    const std::string name = path.filename().string();
    constexpr std::string_view kSuffix = ".desktop";
    // The strict comparison asks for at least one character before the suffix, so a file named
    // just ".desktop" does not count.
    return name.size() > kSuffix.size() &&
           name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

bool ProgramList::isProgramFile(const fs::path& path) {
    std::error_code ec;
    // status follows symbolic links, so a link is judged by the file it points to.
    const auto st = fs::status(path, ec);
    if (ec || !fs::is_regular_file(st)) return false;
    // A desktop entry is read for its command rather than executed, so it needs no execute
    // permission.
    if (isDesktopEntryFile(path)) return true;
    const auto exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return (st.permissions() & exec) != fs::perms::none;
}

int ProgramList::addDropped(const std::vector<std::string>& paths) {
    int added = 0;
    for (const std::string& p : paths) {
        if (count() >= kPlaces) break;
        // A refused path does not end the loop: of two programs with a plain text file between
        // them, both programs can still be added.
        if (isProgramFile(p) && add(p) == AddResult::Added) ++added;
    }
    return added;
}

bool ProgramList::toggle(int index) {
    if (index < 0 || index > last_ || !exists()) return false;
    ProgramEntry& place = places_[static_cast<std::size_t>(index)];
    if (place.path.empty()) return false;
    std::string text;
    if (!readText(text)) return false;
    ProgramEntry flipped{place.path, !place.enabled};
    // Place i was loaded from field i, so the field is found by its position:
    // two entries with one path stay two separate entries.
    std::string out;
    const auto fields = programlist::readFields(text);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Only the flipped field is rebuilt from memory; the others come from the file's own text,
        // so fields beyond kPlaces survive the rewrite.
        const auto line = static_cast<int>(i) == index ? programlist::entryLine(flipped)
                                                       : programlist::fieldLine(fields[i]);
        if (!line) return false;
        out += *line;
        out += programlist::kLineEnd;
    }
    if (!replaceFile(out)) return false;
    place.enabled = flipped.enabled;
    return true;
}

bool ProgramList::remove(int row) {
    if (!exists()) return false;
    std::string text;
    if (!readText(text)) return false;
    std::string out;
    const auto fields = programlist::readFields(text);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (static_cast<int>(i) == row) continue;
        const auto line = programlist::fieldLine(fields[i]);
        if (!line) return false;
        out += *line;
        out += programlist::kLineEnd;
    }
    if (!replaceFile(out)) return false;
    // Reading the file again closes the gap in the places, and a field that had been beyond
    // kPlaces can move into the room left.
    load();
    return true;
}

}  // namespace zelvori
