#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ras/RasTypes.h"

namespace zelvori::linesim {

struct PhonebookEntry {
    std::string name;
    std::string phoneNumber;
    std::string callbackNumber;
    std::string userName;
    std::string password;
    bool passwordStored = false;
    std::string domain;
    ras::FailMode fail = ras::FailMode::None;
};

// The simulated line's phonebook: one file readable only by its owner, written
// whole to a temporary file and renamed over the old one, so a crash leaves
// either the old or the new phonebook. Names are compared without regard to case.
class Phonebook {
public:
    static constexpr std::size_t kMaxEntries = 1024;

    explicit Phonebook(std::filesystem::path file) : file_(std::move(file)) {}
    // $XDG_CONFIG_HOME/Halvenic/linesim-phonebook.
    static std::filesystem::path defaultPath();

    // A missing file is an empty phonebook; a damaged one is refused.
    bool load(std::string& error);

    const std::vector<PhonebookEntry>& entries() const { return entries_; }
    const PhonebookEntry* find(const std::string& name) const;

    // Each returns 0 or a ras::err code; a change is on disk before it returns 0.
    int validateName(const std::string& name) const;
    int create(const ras::EntryProperties& props);
    int edit(const ras::EntryProperties& props);
    int rename(const std::string& oldName, const std::string& newName);
    int remove(const std::string& name);
    int setDialParams(const ras::DialParams& params, bool removePassword);

    const std::filesystem::path& file() const { return file_; }

private:
    PhonebookEntry* findMutable(const std::string& name);
    static int checkFields(const PhonebookEntry& e);
    bool save();

    std::filesystem::path file_;
    std::vector<PhonebookEntry> entries_;
};

}  // namespace zelvori::linesim
