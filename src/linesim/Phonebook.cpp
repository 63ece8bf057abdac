#include "linesim/Phonebook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/Text.h"
#include "platform/PrivateFolder.h"
#include "platform/Registry.h"
#include "platform/ras/RasProtocol.h"

namespace zelvori::linesim {
namespace fs = std::filesystem;
using namespace ras;

namespace {
constexpr const char* kHeader = "linesim-phonebook 1";

bool hasControl(const std::string& s) {
    for (const char c : s) {
        // The cast lets bytes from 0x80 up pass, as in UTF-8 names; as negative chars they would
        // count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    }
    return false;
}
}  // namespace

fs::path Phonebook::defaultPath() {
    // Beside the settings store, in the same per-user folder.
    return Registry::defaultPath().parent_path() / "linesim-phonebook";
}

bool Phonebook::load(std::string& error) {
    // Cleared first, so a failed load leaves an empty phonebook and not the earlier entries.
    entries_.clear();
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        std::error_code ec;
        // No file yet means an empty phonebook, which is a success; a file that is there but
        // cannot be opened is an error.
        if (!fs::exists(file_, ec)) return true;
        error = "cannot read " + file_.string();
        return false;
    }
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        error = file_.string() + " is not a linesim phonebook";
        return false;
    }
    // Gathered apart from entries_, so a damaged line never leaves half a list behind.
    std::vector<PhonebookEntry> loaded;
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        std::vector<std::string> f;
        PhonebookEntry e;
        // The eight fields must stay in the order in which save() joins them.
        if (!proto::parse(line, f) || f.size() != 8 || !parseFailMode(f[5], e.fail) ||
            (f[6] != "0" && f[6] != "1")) {
            error = file_.string() + ": line " + std::to_string(lineNo) + " is damaged";
            return false;
        }
        e.name = f[0];
        e.phoneNumber = f[1];
        e.callbackNumber = f[2];
        e.userName = f[3];
        e.domain = f[4];
        e.passwordStored = f[6] == "1";
        e.password = f[7];
        loaded.push_back(std::move(e));
    }
    entries_ = std::move(loaded);
    return true;
}

bool Phonebook::save() {
    std::ostringstream out;
    out << kHeader << "\n";
    for (const auto& e : entries_) {
        out << proto::join({e.name, e.phoneNumber, e.callbackNumber, e.userName, e.domain,
                            failModeName(e.fail), e.passwordStored ? "1" : "0",
                            e.passwordStored ? e.password : std::string()})
            << "\n";
    }
    const std::string data = out.str();
    std::error_code ec;
    const fs::path folder = file_.parent_path();
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    std::string why;
    if (!folder.empty() && !preparePrivateFolder(folder, why, true)) return false;
    const fs::path tmp = file_.string() + ".new";
    // Created owner-only from the first byte: the passwords are never readable by others.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool ok = fchmod(fd, 0600) == 0;
    std::size_t done = 0;
    while (ok && done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0) {
            ok = false;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    ok = ok && fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), file_.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

// The pointer leads into entries_, so it holds only until entries are added, removed or loaded.
const PhonebookEntry* Phonebook::find(const std::string& name) const {
    for (const auto& e : entries_) {
        if (equalsNoCase(e.name, name)) return &e;
    }
    return nullptr;
}

PhonebookEntry* Phonebook::findMutable(const std::string& name) {
    return const_cast<PhonebookEntry*>(find(name));
}

// The lookup comes last, so kAlreadyExists also says that the name is otherwise valid. rename()
// relies on this.
int Phonebook::validateName(const std::string& name) const {
    if (trim(name).empty() || name.size() > kMaxEntryName || hasControl(name) ||
        name.front() == '.') {
        return err::kInvalidName;
    }
    return find(name) != nullptr ? err::kAlreadyExists : err::kSuccess;
}

int Phonebook::checkFields(const PhonebookEntry& e) {
    if (e.phoneNumber.size() > kMaxPhoneNumber || e.callbackNumber.size() > kMaxPhoneNumber ||
        e.userName.size() > kMaxUserName || e.password.size() > kMaxPassword ||
        e.domain.size() > kMaxDomain) {
        return err::kInvalidParameter;
    }
    if (hasControl(e.phoneNumber) || hasControl(e.callbackNumber) || hasControl(e.userName) ||
        hasControl(e.domain)) {
        return err::kInvalidParameter;
    }
    return err::kSuccess;
}

int Phonebook::create(const EntryProperties& p) {
    if (const int v = validateName(p.name); v != 0) return v;
    if (entries_.size() >= kMaxEntries) return err::kInvalidParameter;
    // Filled by position, so it depends on the field order of PhonebookEntry. The callback number
    // starts empty, and a password that is not to be stored is left out.
    PhonebookEntry e{
        p.name,          p.phoneNumber, {},    p.userName, p.storePassword ? p.password : "",
        p.storePassword, p.domain,      p.fail};
    if (const int c = checkFields(e); c != 0) return c;
    entries_.push_back(e);
    if (!save()) {
        entries_.pop_back();
        return err::kNotSupported;
    }
    return err::kSuccess;
}

int Phonebook::edit(const EntryProperties& p) {
    PhonebookEntry* e = findMutable(p.name);
    if (e == nullptr) return err::kCannotFindEntry;
    // Worked on as a copy, so fields that fail the check leave the entry untouched. The callback
    // number is carried over, as only setDialParams() changes it.
    PhonebookEntry updated = *e;
    updated.phoneNumber = p.phoneNumber;
    updated.userName = p.userName;
    // An empty password keeps the stored one: the edit dialog never reads a
    // stored password back, so it can only send one the user typed.
    if (!p.storePassword) {
        updated.password.clear();
    } else if (!p.password.empty()) {
        updated.password = p.password;
    }
    updated.passwordStored = p.storePassword;
    updated.domain = p.domain;
    updated.fail = p.fail;
    if (const int c = checkFields(updated); c != 0) return c;
    const PhonebookEntry old = *e;
    *e = updated;
    if (!save()) {
        *e = old;
        return err::kNotSupported;
    }
    return err::kSuccess;
}

int Phonebook::rename(const std::string& oldName, const std::string& newName) {
    PhonebookEntry* e = findMutable(oldName);
    if (e == nullptr) return err::kCannotFindEntry;
    // Going from "Home" to "HOME" finds the entry itself and yields kAlreadyExists, which the next
    // test lets through.
    const int v = validateName(newName);
    // A change of case only is still a rename of the same entry.
    if (v != 0 && !(v == err::kAlreadyExists && equalsNoCase(oldName, newName))) return v;
    const std::string old = e->name;
    e->name = newName;
    if (!save()) {
        e->name = old;
        return err::kNotSupported;
    }
    return err::kSuccess;
}

int Phonebook::remove(const std::string& name) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (equalsNoCase(it->name, name)) {
            const PhonebookEntry old = *it;
            // The position is kept because erase() invalidates the iterator; a failed save puts
            // the entry back in its old place.
            const auto pos = it - entries_.begin();
            entries_.erase(it);
            if (!save()) {
                entries_.insert(entries_.begin() + pos, old);
                return err::kNotSupported;
            }
            return err::kSuccess;
        }
    }
    return err::kCannotFindEntry;
}

int Phonebook::setDialParams(const DialParams& p, bool removePassword) {
    PhonebookEntry* e = findMutable(p.entryName);
    if (e == nullptr) return err::kCannotFindEntry;
    PhonebookEntry updated = *e;
    updated.phoneNumber = p.phoneNumber;
    updated.callbackNumber = p.callbackNumber;
    updated.userName = p.userName;
    updated.domain = p.domain;
    // Removal wins over a password given in the same call. Without removal, an empty password
    // leaves the stored one and its flag as they are, and any other is stored.
    if (removePassword) {
        updated.password.clear();
        updated.passwordStored = false;
    } else if (!p.password.empty()) {
        updated.password = p.password;
        updated.passwordStored = true;
    }
    if (const int c = checkFields(updated); c != 0) return c;
    const PhonebookEntry old = *e;
    *e = updated;
    if (!save()) {
        *e = old;
        return err::kNotSupported;
    }
    return err::kSuccess;
}

}  // namespace zelvori::linesim
