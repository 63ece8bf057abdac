#pragma once

#include <string>

namespace zelvori {

// What the account dialog asks for. A stored password is never read into it:
// `password` holds only what the user typed, and `passwordStored` says
// whether the entry already keeps one (an empty field then keeps it).
struct EntryForm {
    std::string name;
    std::string phoneNumber;
    std::string userName;
    std::string password;
    bool passwordStored = false;
    std::string domain;  // carried over unchanged on edit; not asked for
};

}  // namespace zelvori
