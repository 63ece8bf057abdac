#pragma once

#include <cstdint>
#include <string>

#include "legacy/ras/MRasGlobals.h"

namespace zelvori {

class Connection;

// A phonebook entry as last read. Setting a dial parameter stores it at once;
// a failure raises "<Property> Set Failed" and the texts show what is stored.
class PhoneEntry {
public:
    static constexpr const char* kNotAvailable = "Not Available";
    static constexpr const char* kPasswordNotAvailable = "Password Not Available";

    explicit PhoneEntry(MRasGlobals& g) : g_(g) {}

    const std::string& EntryName() const { return entryName_; }
    // Enumerator only; reads the entry's stored dial parameters.
    void setEntryName(const std::string& name);
    // Dials the entry with its user name and stored password; returns the new
    // connection or null. Raises as Connections::AddConnection does.
    Connection* DialEntry(bool async);
    // Applies what the edit dialog returned.
    void EditEntry(ras::EntryProperties properties);

    const std::string& PhoneNumber() const { return phoneNumber_; }
    const std::string& CallbackNumber() const { return callbackNumber_; }
    const std::string& UserName() const { return userName_; }
    const std::string& Password() const { return password_; }
    const std::string& Domain() const { return domain_; }
    void setPhoneNumber(const std::string& v);
    void setCallbackNumber(const std::string& v);
    void setUserName(const std::string& v);
    void setPassword(const std::string& v);
    void setDomain(const std::string& v);

    int Index() const { return index_; }
    void setIndex(int index);
    bool passwordStored() const { return passwordStored_; }

private:
    int LoadDialParams();
    int SaveDialParams();
    void setAllNotAvailable();
    void store(std::string& field, const std::string& value, std::size_t width, const char* source);

    MRasGlobals& g_;
    std::string entryName_, phoneNumber_, callbackNumber_, userName_, password_, domain_;
    int index_ = 0;
    bool passwordStored_ = false;
};

}  // namespace zelvori
