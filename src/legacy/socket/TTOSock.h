#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "legacy/socket/TTOSockShared.h"

namespace zelvori {

// The socket control: TCP over IPv4 with connect, listen and accept, sending
// to one socket or all, and events raised from the socket layer's
// notifications. Operations report failure by their results (0, false,
// "0.0.0.0", "Socket Does Not Exist") and never show anything.
class TTOSock {
public:
    // The control's events. Each may be left empty.
    struct Events {
        std::function<void(SocketId)> ConnectionRequest;
        std::function<void(SocketId)> Connected;
        std::function<void(SocketId, const std::string&)> DataArrival;
        std::function<void(SocketId, std::int16_t, const std::string&)> Error;
        std::function<void()> ConnectionsAlert;
        std::function<void(SocketId)> PeerClosing;
        std::function<void(SocketId)> SendComplete;
        std::function<void(SocketId)> StateChanged;
    };

    static constexpr std::int64_t kDefaultConnectTimeoutMs = 21000;

    explicit TTOSock(TTOSockShared& shared);
    // Closes every slot's socket, as the control's termination does.
    ~TTOSock();
    TTOSock(const TTOSock&) = delete;
    TTOSock& operator=(const TTOSock&) = delete;

    Events events;

    const std::string& key() const { return key_; }
    unsigned messageNumber() const { return messageNumber_; }

    std::int16_t State(SocketId socket);
    std::int16_t MaxConnectionsAlert() const { return maxConnectionsAlert_; }
    void setMaxConnectionsAlert(std::int16_t v) { maxConnectionsAlert_ = v; }

    SocketId AcceptConnection(SocketId fromListeningSocket);
    SocketId ConnectTo(const std::string& ip, std::uint16_t onPort);
    bool Disconnect(SocketId socket);
    std::string LocalIP(SocketId socket);
    long LocalPort(SocketId socket);
    SocketId ListenNow(std::uint16_t onPort);
    void ReleaseInstance();
    std::string RemoteIP(SocketId socket);
    long RemotePort(SocketId socket);
    // Socket 0 sends to every socket in a slot, each with its own cipher setting.
    void SendDataTo(std::string_view data, SocketId socket);
    void SendDataTo(const std::vector<std::uint8_t>& data, SocketId socket);
    void SendDataTo(double value, SocketId socket);
    bool SetCryptionKey(const std::string& key, SocketId socket);
    // 0 accepted, 1 the self-test failed, 2 the object raised an error during it.
    std::int16_t SetCryptionObject(std::shared_ptr<CryptionObject> obj);
    std::string StateDescription(SocketId socket, std::int16_t selState);
    // 0 socket in no slot; OnOff 0 -> off, 1; OnOff 1 -> on, 2 (or 3 and off when no
    // cipher is accepted); any other OnOff asks: 4 on, 5 off.
    std::int16_t UseCryption(SocketId socket, std::int16_t onOff);

    void RaiseConnected(SocketId socket);
    void RaiseConnectionRequest(SocketId socket);
    void RaiseDataArrival(SocketId socket, const std::string& data);
    void RaiseError(SocketId socket, std::int16_t number, const std::string& description);
    void RaisePeerClosing(SocketId socket);  // disconnects the socket first
    void RaiseSendComplete(SocketId socket);
    void RaiseStateChanged(SocketId socket);

    // How long ConnectTo may block the caller. The socket layer's own limit
    // can be minutes; a program with a deadline sets its own.
    void setConnectTimeoutMs(std::int64_t ms) { connectTimeoutMs_ = ms; }

    // A notification for this instance (from the shared window procedure).
    void handleNotification(SocketId socket, std::uint16_t event);

private:
    void receive(SocketId socket);
    void sendOne(TTOSockShared::Slot& slot, const std::string& data);
    bool addressOf(SocketId socket, bool local, SocketAddress& out);

    TTOSockShared& shared_;
    std::string key_;
    int number_ = 0;
    unsigned messageNumber_ = 0;
    bool registered_ = false;
    std::int16_t maxConnectionsAlert_ = 50;
    std::int64_t connectTimeoutMs_ = kDefaultConnectTimeoutMs;
};

// "a.b.c.d" of an IPv4 address in host byte order.
std::string dottedIPv4(std::uint32_t ip);

}  // namespace zelvori
