#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/DataFile.h"
#include "extras/ProgramEntry.h"

namespace zelvori {

// A desktop entry file: its name ends in ".desktop".
bool isDesktopEntryFile(const std::filesystem::path& path);

// The programs started when a session begins: seven places, each a path and a
// flag, kept in step with the program list file that Zelvori writes and
// Kestrany reads. Every change rewrites the file through "progs.tmp" and a
// rename, so a reader sees either the old list or the new one, never half.
class ProgramList {
public:
    static constexpr int kPlaces = 7;
    // Larger files are not read: the list holds seven entries, and a rewrite
    // must not drop what it could not read.
    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

    // "progs" beside the settings store, under $XDG_CONFIG_HOME/Halvenic/.
    static std::filesystem::path defaultFile();

    explicit ProgramList(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& file() const { return file_; }

    // Fills the places from the file; a missing or unreadable file is an empty
    // list, and fields after the seventh are ignored.
    void load();
    // Why the last load read nothing from a file that is there (too large, a
    // folder, a device, no permission): an empty list that is no empty file
    // must be told as such. None when the file was read or is missing.
    FileRefusal refusal() const { return refusal_; }
    // The same in the window's words; empty with nothing refused.
    std::string refusalMessage() const;

    // -1 when the list is empty.
    int lastIndex() const { return last_; }
    int count() const { return last_ + 1; }
    // The filled places, 0 to lastIndex.
    std::span<const ProgramEntry> entries() const {
        return {places_.data(), static_cast<std::size_t>(count())};
    }

    enum class AddResult { Added, EmptyPath, Full, Unstorable, WriteFailed };
    // Appends the path, disabled, to the list and the file (created when missing).
    AddResult add(std::string_view path);
    // Adds each dropped file that is a program (see isProgramFile) while places are free.
    // Returns how many were added.
    int addDropped(const std::vector<std::string>& paths);
    // Dropped files are taken only when they are programs: regular files
    // someone may execute, or desktop entries (".desktop" files).
    static bool isProgramFile(const std::filesystem::path& path);

    // Flips place i and its line of the file. False, with nothing changed, when
    // the file is missing, the place holds no path or the file cannot be rewritten.
    bool toggle(int index);

    // Leaves the field at `row` out of the file (row -1 leaves nothing out) and
    // loads the list again. False when the file is missing or cannot be rewritten.
    bool remove(int row);

private:
    bool exists() const;
    // The file's text; false when it cannot be read whole.
    bool readText(std::string& text) const;
    bool replaceFile(const std::string& text) const;

    std::filesystem::path file_;
    std::array<ProgramEntry, kPlaces> places_{};
    int last_ = -1;
    FileRefusal refusal_ = FileRefusal::None;
};

}  // namespace zelvori
