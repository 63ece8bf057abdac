/*
 * Holds one phonebook entry and writes its dial parameters through to the service. The enumerator
 * sets the name, which makes LoadDialParams fill the other texts. Each public parameter setter
 * goes through store, which cuts the value, saves the whole set with SaveDialParams and raises on
 * failure. DialEntry hands the entry to the shared Connections object.
 */
#include "legacy/ras/PhoneEntry.h"

#include "legacy/ras/Connections.h"
#include "legacy/ras/RasRaisedError.h"

namespace zelvori {
using namespace ras;

namespace {
// Field widths of the stored dial parameters, less the terminating NUL.
constexpr std::size_t kPhoneWidth = 128;
constexpr std::size_t kUserWidth = 256;
constexpr std::size_t kPasswordWidth = 256;
constexpr std::size_t kDomainWidth = 15;
}  // namespace

void PhoneEntry::setEntryName(const std::string& name) {
    requireInternalUpdate(g_);
    // Assigned before loading because LoadDialParams looks the entry up by this name. The name
    // stays even if the load throws, so PhoneEntries can still list the entry.
    entryName_ = name;
    if (const int rc = LoadDialParams(); rc != 0) {
        throw RasRaisedError(rc, "EntryName Set Failed", "RAS Failure");
    }
}

void PhoneEntry::setIndex(int index) {
    requireInternalUpdate(g_);
    index_ = index;
}

void PhoneEntry::setAllNotAvailable() {
    phoneNumber_ = callbackNumber_ = userName_ = password_ = domain_ = kNotAvailable;
}

int PhoneEntry::LoadDialParams() {
    DialParams p;
    bool stored = false;
    const int rc = g_.service.getDialParams(entryName_, p, stored);
    if (rc != 0) {
        setAllNotAvailable();
        // An unsupported call is not treated as a failure: the texts read "Not Available", nothing
        // is recorded and setEntryName does not throw.
        if (rc == err::kNotSupported) return 0;
        g_.error.set(rc);
        return rc;
    }
    phoneNumber_ = p.phoneNumber;
    callbackNumber_ = p.callbackNumber;
    userName_ = p.userName;
    domain_ = p.domain;
    passwordStored_ = stored;
    // Without a stored password the field holds a display text, so passwordStored_ decides whether
    // password_ is a real one.
    password_ = stored ? p.password : kPasswordNotAvailable;
    return 0;
}

int PhoneEntry::SaveDialParams() {
    DialParams p{entryName_,
                 phoneNumber_,
                 callbackNumber_,
                 userName_,
                 passwordStored_ ? password_ : std::string(),
                 domain_};
    const int rc = g_.service.setDialParams(p, false);
    if (rc != 0) {
        if (rc == err::kNotSupported) {
            setAllNotAvailable();
        } else {
            // Brings back the stored values in place of the rejected one.
            LoadDialParams();
        }
        // Recorded after the reload, which may have set a code of its own, so the save's failure
        // is the one reported.
        g_.error.set(rc);
        return rc;
    }
    if (!passwordStored_) password_ = kNotAvailable;
    return 0;
}

void PhoneEntry::store(std::string& field, const std::string& value, std::size_t width,
                       const char* source) {
    // The field must change first because SaveDialParams builds its record from the fields. With a
    // width of 15, a 20-character domain is stored as its first 15 characters.
    field = value.substr(0, width);
    if (const int rc = SaveDialParams(); rc != 0) throw RasRaisedError(rc, source, "RAS Failure");
}

void PhoneEntry::setPhoneNumber(const std::string& v) {
    store(phoneNumber_, v, kPhoneWidth, "PhoneNumber Set Failed");
}
void PhoneEntry::setCallbackNumber(const std::string& v) {
    store(callbackNumber_, v, kPhoneWidth, "CallbackNumber Set Failed");
}
void PhoneEntry::setUserName(const std::string& v) {
    store(userName_, v, kUserWidth, "UserName Set Failed");
}
// The flag goes up before store, since SaveDialParams sends the password only when it is set.
void PhoneEntry::setPassword(const std::string& v) {
    // Setting a password is what stores one.
    passwordStored_ = true;
    store(password_, v, kPasswordWidth, "Password Set Failed");
}
void PhoneEntry::setDomain(const std::string& v) {
    store(domain_, v, kDomainWidth, "Domain Set Failed");
}

// Needs g_.connectionList, which the Connections constructor sets. The start tick is taken before
// the dial, so it is updated even when the dial fails.
Connection* PhoneEntry::DialEntry(bool async) {
    g_.dialStartTick = g_.clock.tickMs();
    // An entry without a stored password dials with none, never with the placeholder text.
    return g_.connectionList->AddConnection(entryName_, "", "", userName_,
                                            passwordStored_ ? password_ : std::string(), "", async);
}

void PhoneEntry::EditEntry(EntryProperties properties) {
    // Overwrites whatever name the caller passed, so an edit cannot be aimed at another entry.
    properties.name = entryName_;
    if (const int rc = g_.service.editEntry(properties); rc != 0) {
        g_.error.set(rc);
        throw RasRaisedError(rc, "EditEntry Method Failed", "RAS Failure");
    }
}

}  // namespace zelvori
