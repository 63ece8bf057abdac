#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/CliContext.h"

namespace zelvori::cli {

extern const CliCommand kLineCommand;

// What NetworkManager holds, as the line command lists it.
struct NetworkManagerListing {
    struct Account {
        std::string name, type;
    };
    struct Active {
        std::string name, type, interfaceName, address, state;
    };
    std::vector<Account> accounts;
    std::vector<Active> actives;
};

// Whether NetworkManager answers on the system bus; false in a build without D-Bus.
bool networkManagerAnswers();
// Its accounts and active connections; none when it does not answer (or the
// build has no D-Bus).
std::optional<NetworkManagerListing> listNetworkManager();

}  // namespace zelvori::cli
