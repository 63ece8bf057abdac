/*
 * Tracks the sockets and control instances that share one socket layer, and routes each socket
 * notification to the instance its message number names. An instance registers first; its number
 * then gives both its registry key and its message. Sockets sit in a slot table whose entries are
 * freed and reused, not removed. Destruction closes the sockets still held, so the socket layer
 * must outlive this object.
 */
#include "legacy/socket/TTOSockShared.h"

#include "legacy/socket/TTOSock.h"

namespace zelvori {

TTOSockShared::TTOSockShared(SocketApi& api) : api_(api) {
    // One free slot exists from the start.
    slots_.emplace_back();
}

TTOSockShared::~TTOSockShared() {
    closeAll();
}

int TTOSockShared::registerInstance(TTOSock* instance) {
    // After a release the count can point at a number in use: with 1, 2 and 3 registered and 1
    // released, it gives 3, which is taken, so the new instance gets 4.
    int number = static_cast<int>(registry_.size()) + 1;
    while (registry_.count("a" + std::to_string(number)) != 0) ++number;
    registry_["a" + std::to_string(number)] = instance;
    if (number > highWater_) highWater_ = static_cast<std::uint16_t>(number);
    return number;
}

void TTOSockShared::releaseInstance(int number) {
    registry_.erase("a" + std::to_string(number));
}

TTOSock* TTOSockShared::instance(const std::string& key) const {
    auto it = registry_.find(key);
    return it == registry_.end() ? nullptr : it->second;
}

TTOSockShared::Slot* TTOSockShared::slotOf(SocketId s) {
    // Free slots hold kNoSocket themselves, so without this test the search would return a free
    // slot.
    if (s == kNoSocket) return nullptr;
    for (Slot& slot : slots_) {
        if (slot.socket == s) return &slot;
    }
    return nullptr;
}

TTOSockShared::Slot& TTOSockShared::takeSlot() {
    for (Slot& slot : slots_) {
        if (slot.socket == kNoSocket) return slot;
    }
    // Growing the vector can move it, which invalidates slot pointers and references taken
    // earlier.
    return slots_.emplace_back();
}

void TTOSockShared::freeSlot(Slot& slot) {
    // A slot taken again must not carry the last socket's cipher settings.
    slot = Slot{};
}

const std::array<const char*, 10>& TTOSockShared::stateTexts() {
    static const std::array<const char*, 10> kTexts = {"Closed",
                                                       "Open",
                                                       "Listening",
                                                       "Connection Pending",
                                                       "Resolving Host",
                                                       "Host Resolved",
                                                       "Connecting",
                                                       "Connected",
                                                       "Peer Is Closing The Connection",
                                                       "Error On Socket"};
    return kTexts;
}

void TTOSockShared::closeAll() {
    for (Slot& slot : slots_) {
        if (slot.socket == kNoSocket) continue;
        api_.asyncSelect(slot.socket, nullptr, 0, 0);
        api_.close(slot.socket);
        freeSlot(slot);
    }
}

void TTOSockShared::socketMessage(unsigned message, SocketId socket, std::uint32_t lParam) {
    // The mark does not fall on release. With a mark of 3, messages 4026 to 4028 pass, and a
    // released number among them ends at the null target below.
    if (message < kFirstMessage || message > kFirstMessage - 1 + highWater_) return;
    if (lParam == 0) return;
    TTOSock* target = instance("a" + std::to_string(message - (kFirstMessage - 1)));
    if (target == nullptr) return;
    target->handleNotification(socket, static_cast<std::uint16_t>(lParam & 0xFFFFu));
}

}  // namespace zelvori
