/*
 * Drives TTOSock, and the registry its instances share, over a fake socket API that records what
 * it is asked to do. A test builds the fake, a TTOSockShared on it and one or more TTOSock on
 * that; calls go down to the fake, and api.notify sends a readiness event back up to the instance
 * that selected the socket. The events the instance raises become strings in an EventLog, so one
 * comparison checks kind, socket, payload and order. Other checks read the fake's records and the
 * shared slot table.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "FakeSocketApi.h"
#include "legacy/socket/TTOSock.h"

namespace zelvori {
namespace {

// Records every event the control raises, in order.
struct EventLog {
    std::vector<std::string> entries;
    // The handlers hold a pointer to this log, so a log must stay where it is once attached. A
    // copy would not receive the events.
    void attach(TTOSock& sock) {
        auto& e = sock.events;
        e.ConnectionRequest = [this](SocketId s) { add("ConnectionRequest", s); };
        e.Connected = [this](SocketId s) { add("Connected", s); };
        e.DataArrival = [this](SocketId s, const std::string& d) { add("DataArrival", s, d); };
        e.Error = [this](SocketId s, std::int16_t n, const std::string& d) {
            // The number goes before the text: "Error 100 2 cipher broke" is error 2 on socket
            // 100.
            add("Error", s, std::to_string(n) + " " + d);
        };
        e.PeerClosing = [this](SocketId s) { add("PeerClosing", s); };
        e.SendComplete = [this](SocketId s) { add("SendComplete", s); };
    }
    void add(const std::string& name, SocketId s, const std::string& extra = {}) {
        // An empty extra adds no trailing space, so "Connected 100" ends at the number, and so
        // would a DataArrival without bytes.
        entries.push_back(name + " " + std::to_string(s) + (extra.empty() ? "" : " " + extra));
    }
};

class TTOSockTest : public ::testing::Test {
protected:
    // The order of these members matters: shared is built from api and sock from shared, so each
    // must stand after what it is given.
    test::FakeSocketApi api;
    TTOSockShared shared{api};
    TTOSock sock{shared};
    EventLog log;
    void SetUp() override { log.attach(sock); }

    // Uses a dotted address, which needs no entry in api.hosts. A failure is only noted, since a
    // function that returns a value cannot use ASSERT; the caller then gets 0.
    SocketId connected() {
        const SocketId s = sock.ConnectTo("10.0.0.1", 37);
        EXPECT_NE(s, 0);
        return s;
    }
};

// A cipher that shifts bytes by the key's length; Decrypt can be broken for one key.
class ShiftCipher : public CryptionObject {
public:
    // Decrypt fails to undo Encrypt for this key alone. The default is a key that the tests never
    // set, so an unchanged ShiftCipher inverts.
    std::string brokenKey = "\x01never";
    bool throwOnEncrypt = false;
    std::string Encrypt(const std::string& text, const std::string& key) override {
        if (throwOnEncrypt) throw std::runtime_error("cipher broke");
        std::string out = text;
        // The shift is the key's length plus 1, so even the empty key changes the text. With "kk"
        // it is 3, and "AB" becomes "DE".
        for (char& c : out) c = static_cast<char>(c + static_cast<char>(key.size() + 1));
        return out;
    }
    std::string Decrypt(const std::string& text, const std::string& key) override {
        std::string out = text;
        for (char& c : out) c = static_cast<char>(c - static_cast<char>(key.size() + 1));
        // Only the last byte is spoiled, so the damage shows just to a caller that compares the
        // whole text. An empty text has no last byte to touch.
        if (key == brokenKey && !out.empty()) out.back() = '?';
        return out;
    }
};

TEST(TTOSockRegistry, InstancesGetKeysAndMessageNumbersInOrder) {
    test::FakeSocketApi api;
    TTOSockShared shared(api);
    TTOSock first(shared);
    TTOSock second(shared);
    EXPECT_EQ(first.key(), "a1");
    // The message number is 4025 plus the number in the key: a1 has 4026, a2 has 4027.
    EXPECT_EQ(first.messageNumber(), 4026u);
    EXPECT_EQ(second.key(), "a2");
    EXPECT_EQ(second.messageNumber(), 4027u);
    EXPECT_EQ(shared.highWaterMark(), 2);

    // After a release the count alone would give "a2" again, still in use.
    first.ReleaseInstance();
    TTOSock third(shared);
    EXPECT_EQ(third.key(), "a3");
    EXPECT_EQ(third.messageNumber(), 4028u);
    // Two instances are alive here, yet the mark is 3: it follows the highest number given out,
    // not the count.
    EXPECT_EQ(shared.highWaterMark(), 3);
    EXPECT_EQ(shared.instance("a2"), &second);
}

TEST(TTOSockRegistry, NotificationsReachTheInstanceOfTheirMessageNumber) {
    test::FakeSocketApi api;
    TTOSockShared shared(api);
    TTOSock first(shared);
    TTOSock second(shared);
    EventLog a, b;
    a.attach(first);
    b.attach(second);
    const SocketId s = second.ConnectTo("10.0.0.1", 80);
    // The selection must carry the number of second, not the 4026 of first, or the event below
    // would go to the wrong log.
    ASSERT_EQ(api.selections.at(s).message, 4027u);
    api.incoming[s] = {"hello"};
    api.notify(s, kFdRead);
    EXPECT_TRUE(a.entries.empty());
    EXPECT_EQ(b.entries, std::vector<std::string>{"DataArrival " + std::to_string(s) + " hello"});

    // Outside the range, with lParam 0, or for a released instance: ignored.
    api.incoming[s] = {"x"};
    // 4025 lies one below the first number and 4028 one above the highest given out, so both edges
    // of the range are tried.
    shared.socketMessage(4025, s, kFdRead);
    shared.socketMessage(4028, s, kFdRead);
    shared.socketMessage(4027, s, 0);
    second.ReleaseInstance();
    shared.socketMessage(4027, s, kFdRead);
    EXPECT_EQ(b.entries.size(), 1u);
    // The one read is that of "hello". The ignored messages did not even fetch the waiting "x".
    EXPECT_EQ(api.recvSizes.size(), 1u);
}

TEST_F(TTOSockTest, ConnectToTakesASlotAndAsksForTheConnectedEvents) {
    // The address has its first part in the highest byte: 0x0A000002 is 10.0.0.2.
    api.hosts["time.example"] = 0x0A000002;
    sock.setConnectTimeoutMs(1234);
    const SocketId s = sock.ConnectTo("time.example", 37);
    ASSERT_EQ(s, 100);
    ASSERT_EQ(api.connects.size(), 1u);
    EXPECT_EQ(api.connects[0].ip, 0x0A000002u);
    EXPECT_EQ(api.connects[0].port, 37);
    EXPECT_EQ(api.connects[0].timeoutMs, 1234);
    EXPECT_EQ(api.selections.at(s).mask, 55);
    EXPECT_EQ(api.selections.at(s).message, 4026u);
    EXPECT_EQ(sock.State(s), 7);
    // With -1 the text follows the socket's own state, here 7.
    EXPECT_EQ(sock.StateDescription(s, -1), "Connected");
    EXPECT_EQ(shared.slotTable().size(), 1u);  // the free slot of the start was used
}

TEST_F(TTOSockTest, ConnectToFailuresReturnZeroAndLeakNothing) {
    EXPECT_EQ(sock.ConnectTo("no.such.host", 37), 0);
    // The name is looked up before a socket is made, so a failed lookup has nothing to clean up.
    EXPECT_TRUE(api.created.empty());

    api.failConnect = true;
    EXPECT_EQ(sock.ConnectTo("10.0.0.1", 37), 0);
    api.failConnect = false;
    api.failSelect = true;
    EXPECT_EQ(sock.ConnectTo("10.0.0.1", 37), 0);
    // Connecting and selecting both fail after the socket exists, so each path must close it
    // again. The flags are reset in between so that one step fails at a time.
    EXPECT_TRUE(api.open.empty());
    api.failSelect = false;
    api.failCreate = true;
    EXPECT_EQ(sock.ConnectTo("10.0.0.1", 37), 0);
    // The slot must still be marked free, or each failed attempt would use one up.
    EXPECT_EQ(shared.slotTable()[0].socket, kNoSocket);
}

TEST_F(TTOSockTest, ListenAndAcceptRaiseTheirEvents) {
    const SocketId listener = sock.ListenNow(5000);
    ASSERT_NE(listener, 0);
    EXPECT_EQ(api.selections.at(listener).mask, 24);
    // 100 is no state number, so the socket's own state decides, as it does with -1.
    EXPECT_EQ(sock.StateDescription(listener, 100), "Listening");

    api.pendingAccepts.push_back(555);
    // The notification only raises ConnectionRequest. The pending socket waits until
    // AcceptConnection is called.
    api.notify(listener, kFdAccept);
    const SocketId accepted = sock.AcceptConnection(listener);
    EXPECT_EQ(accepted, 555);
    EXPECT_EQ(api.selections.at(accepted).mask, 55);
    EXPECT_EQ(shared.slotTable().size(), 2u);  // a new slot when none is free
    EXPECT_EQ(log.entries, (std::vector<std::string>{
                               "ConnectionRequest " + std::to_string(listener), "Connected 555"}));
    // Nothing pending: 0, and no slot is spoiled.
    EXPECT_EQ(sock.AcceptConnection(listener), 0);
    api.failBind = true;
    EXPECT_EQ(sock.ListenNow(5001), 0);
}

TEST_F(TTOSockTest, ReceiveRaisesDataArrivalOnlyForBytesRead) {
    const SocketId s = connected();
    // The length is given because the data starts with a zero byte, which would end a C string at
    // once.
    api.incoming[s] = {std::string("\x00\x01 z", 4)};
    api.notify(s, kFdRead);
    api.recvResult[s] = 0;  // peer closed
    api.notify(s, kFdRead);
    api.recvResult[s] = -1;  // error
    api.notify(s, kFdRead);
    // Still one entry: the reads that returned 0 and -1 raised no event of any kind.
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0],
              "DataArrival " + std::to_string(s) + " " + std::string("\x00\x01 z", 4));
    // A flood is taken at most 1024 bytes at a time.
    api.incoming[s] = {std::string(5000, 'f')};
    api.notify(s, kFdRead);
    EXPECT_EQ(api.recvSizes.back(), 1024u);
    // The prefix is 16 characters with a three-digit socket, so the entry is 1040 long.
    EXPECT_EQ(log.entries.back().size(), std::string("DataArrival 100 ").size() + 1024);
}

TEST_F(TTOSockTest, PeerCloseDisconnectsThenRaisesPeerClosingOnce) {
    const SocketId s = connected();
    api.notify(s, kFdClose);
    EXPECT_EQ(log.entries, std::vector<std::string>{"PeerClosing " + std::to_string(s)});
    EXPECT_EQ(api.closedSockets, std::vector<SocketId>{s});  // closed once, not twice
    EXPECT_EQ(sock.State(s), -1);
    EXPECT_EQ(sock.StateDescription(s, -1), "Socket Does Not Exist");
    // The freed slot is taken again.
    connected();
    EXPECT_EQ(shared.slotTable().size(), 1u);
}

TEST_F(TTOSockTest, DisconnectClosesOnlySocketsOfItsOwn) {
    // True means that the socket is not open afterwards, not that something was closed: an unknown
    // or already closed socket gives true as well.
    EXPECT_TRUE(sock.Disconnect(7));
    EXPECT_TRUE(api.closedSockets.empty());
    const SocketId s = connected();
    EXPECT_TRUE(sock.Disconnect(s));
    EXPECT_TRUE(sock.Disconnect(s));
    EXPECT_EQ(api.closedSockets, std::vector<SocketId>{s});
    EXPECT_EQ(api.selections.count(s), 0u);
}

TEST_F(TTOSockTest, SendDataToOneOrAll) {
    const SocketId a = connected();
    const SocketId b = connected();
    sock.SendDataTo(std::string_view("hi"), a);
    // Socket 0 addresses every connected socket of the instance, here a and b.
    sock.SendDataTo(std::vector<std::uint8_t>{0, 255}, 0);
    sock.SendDataTo(2.5, b);
    sock.SendDataTo(std::string_view(""), 0);  // empty: nothing, and no SendComplete
    sock.SendDataTo(std::string_view("lost"), 999);
    EXPECT_EQ(api.sent[a], (std::vector<std::string>{"hi", std::string("\x00\xFF", 2)}));
    EXPECT_EQ(api.sent[b], (std::vector<std::string>{std::string("\x00\xFF", 2), "2.5"}));
    // Uses count because api.sent[999] would create the entry it looks for.
    EXPECT_EQ(api.sent.count(999), 0u);
    // One SendComplete for "hi", two for the bytes sent to both sockets and one for "2.5". The
    // empty text and socket 999 add none.
    EXPECT_EQ(log.entries.size(), 4u);
    api.failSend = true;
    sock.SendDataTo(std::string_view("x"), a);
    EXPECT_EQ(log.entries.size(), 4u);  // a failed send completes nothing
}

TEST_F(TTOSockTest, AddressesAndPortsOfSocketsInSlots) {
    const SocketId s = connected();
    api.local[s] = {0x7F000001, 40000};
    // Read byte by byte, C0 A8 01 02 gives 192.168.1.2.
    api.peer[s] = {0xC0A80102, 37};
    EXPECT_EQ(sock.LocalIP(s), "127.0.0.1");
    EXPECT_EQ(sock.LocalPort(s), 40000);
    EXPECT_EQ(sock.RemoteIP(s), "192.168.1.2");
    EXPECT_EQ(sock.RemotePort(s), 37);
    EXPECT_EQ(sock.LocalIP(12345), "0.0.0.0");
    EXPECT_EQ(sock.RemotePort(12345), 0);
}

TEST_F(TTOSockTest, StateTexts) {
    const char* expected[] = {"Closed",
                              "Open",
                              "Listening",
                              "Connection Pending",
                              "Resolving Host",
                              "Host Resolved",
                              "Connecting",
                              "Connected",
                              "Peer Is Closing The Connection",
                              "Error On Socket"};
    // Socket 0 has no slot, so a number from 0 to 9 is described by itself, without a look at a
    // socket.
    for (std::int16_t i = 0; i < 10; ++i) EXPECT_EQ(sock.StateDescription(0, i), expected[i]);
    EXPECT_EQ(sock.StateDescription(0, 10), "Socket Does Not Exist");
    EXPECT_EQ(sock.State(0), -1);
}

// Passing 1 turns the cipher on (2, or 3 when no cipher was accepted) and 0 turns it off (1).
// Other numbers, here 7 and -3, only ask: 4 is on, 5 is off. An unknown socket gives 0.
TEST_F(TTOSockTest, UseCryptionCodes) {
    const SocketId s = connected();
    EXPECT_EQ(sock.UseCryption(999, 1), 0);
    EXPECT_EQ(sock.UseCryption(s, 1), 3);  // no cipher accepted yet
    EXPECT_EQ(sock.UseCryption(s, 7), 5);
    ASSERT_EQ(sock.SetCryptionObject(std::make_shared<ShiftCipher>()), 0);
    EXPECT_EQ(sock.UseCryption(s, 1), 2);
    EXPECT_EQ(sock.UseCryption(s, 7), 4);
    EXPECT_EQ(sock.UseCryption(s, 0), 1);
    EXPECT_EQ(sock.UseCryption(s, -3), 5);
}

TEST_F(TTOSockTest, SelfTestRefusesACipherThatDoesNotInvertForAnyOneKey) {
    // Each cipher is broken for one key only, so a self-test that left out one of the three would
    // accept that cipher with 0.
    for (const char* key : {"ABCDEFGHIJKLMNOPQRST", "K", ""}) {
        auto cipher = std::make_shared<ShiftCipher>();
        cipher->brokenKey = key;
        EXPECT_EQ(sock.SetCryptionObject(cipher), 1) << key;
    }
    auto throwing = std::make_shared<ShiftCipher>();
    throwing->throwOnEncrypt = true;
    EXPECT_EQ(sock.SetCryptionObject(throwing), 2);
    // Refused ciphers, whether they gave 1 for a wrong result or 2 for an exception, leave none in
    // place.
    EXPECT_FALSE(shared.cryptionAvailable());
    EXPECT_EQ(sock.SetCryptionObject(std::make_shared<ShiftCipher>()), 0);
    EXPECT_TRUE(shared.cryptionAvailable());
}

TEST_F(TTOSockTest, EncryptedSocketsCipherBothWaysWithTheirOwnKey) {
    const SocketId a = connected();
    const SocketId b = connected();
    auto cipher = std::make_shared<ShiftCipher>();
    ASSERT_EQ(sock.SetCryptionObject(cipher), 0);
    EXPECT_TRUE(sock.SetCryptionKey("kk", a));
    EXPECT_FALSE(sock.SetCryptionKey("kk", 999));
    ASSERT_EQ(sock.UseCryption(a, 1), 2);
    // One call to both sockets: a gets the text enciphered and b gets it plain, so the setting
    // belongs to the socket and not to the instance.
    sock.SendDataTo(std::string_view("AB"), 0);
    EXPECT_EQ(api.sent[a].back(), "DE");  // shifted by 3
    EXPECT_EQ(api.sent[b].back(), "AB");
    api.incoming[a] = {"DE"};
    api.notify(a, kFdRead);
    EXPECT_EQ(log.entries.back(), "DataArrival " + std::to_string(a) + " AB");

    // A freed slot forgets its cipher setting.
    sock.Disconnect(a);
    const SocketId c = connected();
    EXPECT_EQ(sock.UseCryption(c, 7), 5);

    // A cipher that throws while sending raises Error and sends nothing.
    ASSERT_EQ(sock.UseCryption(b, 1), 2);
    cipher->throwOnEncrypt = true;
    const auto before = api.sent[b].size();
    sock.SendDataTo(std::string_view("x"), b);
    EXPECT_EQ(api.sent[b].size(), before);
    EXPECT_EQ(log.entries.back(), "Error " + std::to_string(b) + " 2 cipher broke");
}

TEST(TTOSockTermination, DestroyingAnInstanceClosesEverySlot) {
    test::FakeSocketApi api;
    TTOSockShared shared(api);
    // Declared outside the block because the socket numbers are compared after the instance is
    // gone.
    SocketId a = 0, b = 0;
    {
        TTOSock sock(shared);
        a = sock.ConnectTo("10.0.0.1", 1);
        b = sock.ListenNow(2);
    }
    // The sockets are closed in the order in which they were opened, the listener like the
    // connected one.
    EXPECT_EQ(api.closedSockets, (std::vector<SocketId>{a, b}));
    EXPECT_TRUE(api.selections.empty());
    EXPECT_EQ(shared.instance("a1"), nullptr);
}

}  // namespace
}  // namespace zelvori
