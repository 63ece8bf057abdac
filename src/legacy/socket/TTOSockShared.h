#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "legacy/socket/CryptionObject.h"
#include "platform/SocketApi.h"

namespace zelvori {

class TTOSock;

// What every socket control of a process shares: the socket layer, the slot
// table, the instance registry, the accepted cipher and the state texts.
// Notifications for all instances arrive here and go to the instance whose
// message number they carry.
class TTOSockShared final : public SocketMessageSink {
public:
    static constexpr unsigned kFirstMessage = 4026;  // instance "a1"
    static constexpr std::size_t kReceiveChunk = 1024;

    struct Slot {
        SocketId socket = kNoSocket;
        std::int16_t request = -1;
        std::int16_t state = -1;
        bool encrypt = false;
        std::string key;
    };

    explicit TTOSockShared(SocketApi& api);
    ~TTOSockShared() override;
    TTOSockShared(const TTOSockShared&) = delete;
    TTOSockShared& operator=(const TTOSockShared&) = delete;

    SocketApi& api() { return api_; }

    // Registers an instance under "a" + number and returns that number. The
    // number is one past the count of registered instances, or the next free
    // one when that is still taken after a release.
    int registerInstance(TTOSock* instance);
    void releaseInstance(int number);
    TTOSock* instance(const std::string& key) const;
    std::uint16_t highWaterMark() const { return highWater_; }

    // The slot holding the socket, or nullptr. Socket -1 is never "found".
    Slot* slotOf(SocketId s);
    // The first free slot, or a new one.
    Slot& takeSlot();
    // Frees the slot so that it can be taken again as new.
    static void freeSlot(Slot& slot);
    const std::vector<Slot>& slotTable() const { return slots_; }
    std::vector<Slot>& slotTable() { return slots_; }

    bool cryptionAvailable() const { return cryption_ != nullptr; }
    CryptionObject* cryption() const { return cryption_.get(); }
    void acceptCryption(std::shared_ptr<CryptionObject> obj) { cryption_ = std::move(obj); }

    static const std::array<const char*, 10>& stateTexts();

    // Closes every slot's socket and cancels its notifications, ignoring errors.
    void closeAll();

    // The control's window procedure for socket notifications: a message in
    // 4026 .. 4025 + high-water mark goes to instance "a" + (message - 4025).
    void socketMessage(unsigned message, SocketId socket, std::uint32_t lParam) override;

private:
    SocketApi& api_;
    std::vector<Slot> slots_;
    std::map<std::string, TTOSock*> registry_;
    std::uint16_t highWater_ = 0;
    std::shared_ptr<CryptionObject> cryption_;
};

}  // namespace zelvori
