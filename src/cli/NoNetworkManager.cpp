// A build without the Qt programs has no D-Bus: NetworkManager cannot be asked.

#include "cli/LineCommand.h"

namespace zelvori::cli {

bool networkManagerAnswers() {
    return false;
}

std::optional<NetworkManagerListing> listNetworkManager() {
    return std::nullopt;
}

}  // namespace zelvori::cli
