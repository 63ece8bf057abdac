/*
 * Runs TCP sockets for one control, keeping each in a slot of the table in TTOSockShared.
 * ConnectTo, ListenNow and AcceptConnection obtain a socket, ask for its notifications under this
 * instance's message number, and take a slot once that has worked. The slot carries the state,
 * cipher flag and key. Notifications enter through handleNotification, which reads data, closes
 * sockets or raises events. Outgoing data passes through sendOne and incoming data through
 * receive. Events are direct calls, so a handler can call back into the control in the middle of
 * an operation.
 */
#include "legacy/socket/TTOSock.h"

#include <exception>

#include "common/Text.h"

namespace zelvori {

std::string dottedIPv4(std::uint32_t ip) {
    return std::to_string((ip >> 24) & 0xFF) + "." + std::to_string((ip >> 16) & 0xFF) + "." +
           std::to_string((ip >> 8) & 0xFF) + "." + std::to_string(ip & 0xFF);
}

TTOSock::TTOSock(TTOSockShared& shared) : shared_(shared) {
    number_ = shared_.registerInstance(this);
    registered_ = true;
    key_ = "a" + std::to_string(number_);
    // Instance 1 gets kFirstMessage itself, instance 2 the next number, so notifications can be
    // told apart by instance.
    messageNumber_ = TTOSockShared::kFirstMessage - 1 + static_cast<unsigned>(number_);
}

TTOSock::~TTOSock() {
    // Sockets are closed while this instance is still registered; its number is given back
    // afterwards.
    shared_.closeAll();
    ReleaseInstance();
}

std::int16_t TTOSock::State(SocketId socket) {
    const auto* slot = shared_.slotOf(socket);
    // -1 means the socket is in no slot.
    return slot == nullptr ? std::int16_t{-1} : slot->state;
}

SocketId TTOSock::ConnectTo(const std::string& ip, std::uint16_t onPort) {
    SocketApi& api = shared_.api();
    const auto addr = api.resolveIPv4(ip);
    // Resolving comes before creating the socket, so a bad address leaves nothing to close.
    if (!addr) return 0;
    const SocketId s = api.createTcp();
    if (s == kNoSocket) return 0;
    // connect may block for up to connectTimeoutMs_. Notifications are requested only after it
    // succeeds, and a failure of either closes the socket.
    if (!api.connect(s, *addr, onPort, connectTimeoutMs_) ||
        !api.asyncSelect(s, &shared_, messageNumber_, kConnectedMask)) {
        api.close(s);
        return 0;
    }
    // Taken last, so a failed attempt never occupies a slot. Connected is not raised here; it
    // comes from a kFdConnect notification.
    auto& slot = shared_.takeSlot();
    slot.socket = s;
    slot.request = 0;
    slot.state = 7;  // Connected
    return s;
}

SocketId TTOSock::ListenNow(std::uint16_t onPort) {
    SocketApi& api = shared_.api();
    const SocketId s = api.createTcp();
    if (s == kNoSocket) return 0;
    // The order matters: the port must be bound before listening, and notifications are requested
    // once the socket listens.
    if (!api.bindAny(s, onPort) || !api.listen(s, 5) ||
        !api.asyncSelect(s, &shared_, messageNumber_, kListeningMask)) {
        api.close(s);
        return 0;
    }
    auto& slot = shared_.takeSlot();
    slot.socket = s;
    slot.request = 0;
    slot.state = 2;  // Listening
    return s;
}

SocketId TTOSock::AcceptConnection(SocketId fromListeningSocket) {
    SocketApi& api = shared_.api();
    const SocketId s = api.accept(fromListeningSocket);
    if (s == kNoSocket) return 0;
    if (!api.asyncSelect(s, &shared_, messageNumber_, kConnectedMask)) {
        api.close(s);
        return 0;
    }
    auto& slot = shared_.takeSlot();
    slot.socket = s;
    slot.request = 0;
    slot.state = 7;  // Connected
    // Raised after the slot is filled, so the handler can already send, set a key or disconnect.
    // If it disconnects, the returned id is no longer open.
    RaiseConnected(s);
    return s;
}

bool TTOSock::Disconnect(SocketId socket) {
    // Only a socket of ours is closed: the number of one already closed may by
    // now belong to a file of someone else in this process.
    if (auto* slot = shared_.slotOf(socket)) {
        // Notifications are cancelled before the close, while the id still refers to this socket.
        shared_.api().asyncSelect(socket, nullptr, 0, 0);
        shared_.api().close(socket);
        TTOSockShared::freeSlot(*slot);
    }
    // Also true when the socket was in no slot, so repeated calls do no harm.
    return true;
}

// False means only that the socket has no slot. If the address query itself fails, the result is
// still true and out holds a default SocketAddress.
bool TTOSock::addressOf(SocketId socket, bool local, SocketAddress& out) {
    if (shared_.slotOf(socket) == nullptr) return false;
    auto a = local ? shared_.api().localAddress(socket) : shared_.api().peerAddress(socket);
    out = a.value_or(SocketAddress{});
    return true;
}

std::string TTOSock::LocalIP(SocketId socket) {
    SocketAddress a;
    return addressOf(socket, true, a) ? dottedIPv4(a.ip) : "0.0.0.0";
}

long TTOSock::LocalPort(SocketId socket) {
    SocketAddress a;
    return addressOf(socket, true, a) ? a.port : 0;
}

std::string TTOSock::RemoteIP(SocketId socket) {
    SocketAddress a;
    return addressOf(socket, false, a) ? dottedIPv4(a.ip) : "0.0.0.0";
}

long TTOSock::RemotePort(SocketId socket) {
    SocketAddress a;
    return addressOf(socket, false, a) ? a.port : 0;
}

void TTOSock::ReleaseInstance() {
    // Makes a second call harmless, as when the owner releases the instance and the destructor
    // runs later.
    if (!registered_) return;
    shared_.releaseInstance(number_);
    registered_ = false;
}

void TTOSock::sendOne(TTOSockShared::Slot& slot, const std::string& data) {
    // Copied because the events below need the id, and a handler may change the slot table.
    const SocketId s = slot.socket;
    std::string bytes = data;
    if (slot.encrypt && shared_.cryptionAvailable()) {
        try {
            bytes = shared_.cryption()->Encrypt(bytes, slot.key);
        } catch (const std::exception& e) {
            RaiseError(s, 2, e.what());
            return;
        } catch (...) {
            RaiseError(s, 2, "Encrypt failed");
            return;
        }
    }
    // Nothing is sent and no SendComplete is raised when the cipher returns an empty text. A
    // failing send below also ends without an event.
    if (bytes.empty()) return;
    if (shared_.api().send(s, bytes.data(), bytes.size()) < 0) return;
    RaiseSendComplete(s);
}

void TTOSock::SendDataTo(std::string_view data, SocketId socket) {
    if (data.empty()) return;
    // Copied once, so the caller's buffer need not survive the event handlers that run between
    // sockets.
    const std::string text(data);
    if (socket != 0) {
        if (auto* slot = shared_.slotOf(socket)) sendOne(*slot, text);
        return;
    }
    // Indices, not references: an event handler may take a new slot.
    for (std::size_t i = 0; i < shared_.slotTable().size(); ++i) {
        if (shared_.slotTable()[i].socket != kNoSocket) sendOne(shared_.slotTable()[i], text);
    }
}

void TTOSock::SendDataTo(const std::vector<std::uint8_t>& data, SocketId socket) {
    SendDataTo(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), socket);
}

void TTOSock::SendDataTo(double value, SocketId socket) {
    SendDataTo(formatGeneral(value), socket);
}

bool TTOSock::SetCryptionKey(const std::string& key, SocketId socket) {
    auto* slot = shared_.slotOf(socket);
    if (slot == nullptr) return false;
    // Takes effect from the next send or receive on this socket, and does not switch the cipher
    // on.
    slot->key = key;
    return true;
}

// Tries a round trip with three keys of different lengths before accepting the cipher. A rejected
// object changes nothing, so a cipher accepted earlier stays in use.
std::int16_t TTOSock::SetCryptionObject(std::shared_ptr<CryptionObject> obj) {
    if (!obj) return 2;
    std::string test = "\r\n";
    // Adds 95 printable characters to the CR and LF, 97 in all. Stopping at 126 lets c end at 127,
    // which still fits a signed char.
    for (char c = 32; c <= 126; ++c) test += c;
    try {
        for (const char* key : {"ABCDEFGHIJKLMNOPQRST", "K", ""}) {
            if (obj->Decrypt(obj->Encrypt(test, key), key) != test) return 1;
        }
    } catch (...) {
        return 2;
    }
    shared_.acceptCryption(std::move(obj));
    return 0;
}

std::string TTOSock::StateDescription(SocketId socket, std::int16_t selState) {
    const auto& texts = TTOSockShared::stateTexts();
    // A selState from 0 to 9 is looked up directly and the socket is ignored; pass another value,
    // such as -1, to describe the socket's own state.
    if (selState >= 0 && selState <= 9) return texts[static_cast<std::size_t>(selState)];
    const auto* slot = shared_.slotOf(socket);
    if (slot == nullptr) return "Socket Does Not Exist";
    if (slot->state >= 0 && slot->state <= 9) return texts[static_cast<std::size_t>(slot->state)];
    return "Unknown State";
}

std::int16_t TTOSock::UseCryption(SocketId socket, std::int16_t onOff) {
    auto* slot = shared_.slotOf(socket);
    if (slot == nullptr) return 0;
    if (onOff == 0) {
        slot->encrypt = false;
        return 1;
    }
    if (onOff == 1) {
        if (!shared_.cryptionAvailable()) {
            // Asking for encryption without an accepted cipher also clears the flag, so a cipher
            // accepted later does not switch this socket on by itself.
            slot->encrypt = false;
            return 3;
        }
        slot->encrypt = true;
        return 2;
    }
    // Any other value, such as 2, only reports the setting.
    return slot->encrypt ? 4 : 5;
}

void TTOSock::RaiseConnected(SocketId socket) {
    if (events.Connected) events.Connected(socket);
}
void TTOSock::RaiseConnectionRequest(SocketId socket) {
    if (events.ConnectionRequest) events.ConnectionRequest(socket);
}
void TTOSock::RaiseDataArrival(SocketId socket, const std::string& data) {
    if (events.DataArrival) events.DataArrival(socket, data);
}
void TTOSock::RaiseError(SocketId socket, std::int16_t number, const std::string& description) {
    if (events.Error) events.Error(socket, number, description);
}
void TTOSock::RaisePeerClosing(SocketId socket) {
    // Closed before the event, so the handler cannot send a last reply on this socket.
    Disconnect(socket);
    if (events.PeerClosing) events.PeerClosing(socket);
}
void TTOSock::RaiseSendComplete(SocketId socket) {
    if (events.SendComplete) events.SendComplete(socket);
}
void TTOSock::RaiseStateChanged(SocketId socket) {
    if (events.StateChanged) events.StateChanged(socket);
}

void TTOSock::handleNotification(SocketId socket, std::uint16_t event) {
    switch (event) {
        case kFdRead:
            receive(socket);
            break;
        case kFdAccept:
            // The connection is not accepted here: the handler must call AcceptConnection with
            // this listening socket.
            RaiseConnectionRequest(socket);
            break;
        case kFdConnect:
            RaiseConnected(socket);
            break;
        case kFdClose:
            Disconnect(socket);
            RaisePeerClosing(socket);
            break;
        default:
            break;  // write and out-of-band need no action
    }
}

void TTOSock::receive(SocketId socket) {
    char buffer[TTOSockShared::kReceiveChunk];
    // Reads once per notification, at most kReceiveChunk bytes, so a longer message arrives as
    // several DataArrival events. TCP keeps no message boundaries, and each piece is decrypted on
    // its own.
    const long n = shared_.api().recv(socket, buffer, sizeof buffer);
    // Neither a closed connection nor a read error raises anything here; closing is handled by
    // kFdClose.
    if (n <= 0) return;
    std::string text(buffer, static_cast<std::size_t>(n));
    const auto* slot = shared_.slotOf(socket);
    if (slot != nullptr && slot->encrypt && shared_.cryptionAvailable()) {
        const std::string key = slot->key;
        try {
            text = shared_.cryption()->Decrypt(text, key);
        } catch (const std::exception& e) {
            RaiseError(socket, 2, e.what());
            // Data that cannot be decrypted is dropped: the handler gets an Error with number 2
            // and no DataArrival.
            return;
        } catch (...) {
            RaiseError(socket, 2, "Decrypt failed");
            return;
        }
    }
    RaiseDataArrival(socket, text);
}

}  // namespace zelvori
