#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelvori::ras {

using RasHandle = std::uint32_t;   // 0 is never a connection
using CallHandle = std::uint32_t;  // 0 is never a call

// Result codes of the remote-access calls: 0 for success, otherwise the
// numbers the dial-up layer compares against and shows to the user.
namespace err {
constexpr int kSuccess = 0;
constexpr int kAccessDenied = 5;  // the service does not let this user change it
constexpr int kInvalidHandle = 6;
constexpr int kInvalidParameter = 87;
constexpr int kNotSupported = 120;
constexpr int kInvalidName = 123;
constexpr int kAlreadyExists = 183;
constexpr int kPending = 600;
constexpr int kPortAlreadyOpen = 602;
constexpr int kBufferTooSmall = 603;
constexpr int kCannotFindEntry = 623;
constexpr int kNoConnection = 668;
constexpr int kLineBusy = 676;
constexpr int kAuthenticationFailure = 691;
constexpr int kServiceUnavailable = 711;
constexpr int kPppTimeout = 718;
constexpr int kProtocolNotConfigured = 731;
}  // namespace err

// Connection states of a dial, with the numbers the dial status shows.
enum class ConnState : std::uint32_t {
    OpenPort = 0,
    PortOpened = 1,
    ConnectDevice = 2,
    DeviceConnected = 3,
    AllDevicesConnected = 4,
    Authenticate = 5,
    AuthNotify = 6,
    AuthRetry = 7,
    AuthCallback = 8,
    AuthChangePassword = 9,
    Authenticated = 14,
    StartAuthentication = 19,
    LogonNetwork = 21,
    Interactive = 4096,
    RetryAuthentication = 4097,
    PasswordExpired = 4099,
    Connected = 8192,
    Disconnected = 8193,
};

// Call states reported to a line monitor.
namespace callstate {
constexpr std::uint32_t kIdle = 0x1;
constexpr std::uint32_t kDialing = 0x10;
constexpr std::uint32_t kBusy = 0x40;
constexpr std::uint32_t kConnected = 0x100;
constexpr std::uint32_t kProceeding = 0x200;
constexpr std::uint32_t kDisconnected = 0x4000;
}  // namespace callstate

// How a simulated line fails a dial of an entry.
enum class FailMode { None, Busy, Auth, NoAnswer, Port };
const char* failModeName(FailMode m);  // "none", "busy", "auth", "noanswer", "port"
bool parseFailMode(const std::string& text, FailMode& out);

// Field limits of the phonebook; longer values are refused, never cut silently.
constexpr std::size_t kMaxEntryName = 256;
constexpr std::size_t kMaxPhoneNumber = 128;
constexpr std::size_t kMaxUserName = 256;
constexpr std::size_t kMaxPassword = 256;
constexpr std::size_t kMaxDomain = 15;

// One phonebook entry as the entry dialogs create or edit it.
struct EntryProperties {
    std::string name;
    std::string phoneNumber;
    std::string userName;
    std::string password;
    bool storePassword = true;  // false keeps no password with the entry
    std::string domain;
    FailMode fail = FailMode::None;
};

// The stored dial parameters of an entry.
struct DialParams {
    std::string entryName;
    std::string phoneNumber;
    std::string callbackNumber;
    std::string userName;
    std::string password;
    std::string domain;
};

struct ConnectionInfo {
    RasHandle handle = 0;
    std::string entryName;
    std::string deviceType;
    std::string deviceName;
};

struct ConnectionStatus {
    ConnState state = ConnState::OpenPort;
    int error = 0;  // 0 while the dial goes well; the failure code once it failed
    std::string deviceType;
    std::string deviceName;
};

struct ConnectionStatistics {
    std::uint64_t bytesSent = 0;
    std::uint64_t bytesReceived = 0;
    std::uint64_t connectDurationMs = 0;
    std::uint32_t bitsPerSecond = 0;
};

// One connection as a single reading of the line gives it: what the
// connection list, its status, its statistics and its address would say.
// Each part carries the code its own call would have returned.
struct ConnectionReading {
    ConnectionInfo info;
    int statusRc = 0;
    ConnectionStatus status;
    int statisticsRc = 0;
    ConnectionStatistics statistics;
    int addressRc = 0;
    std::string address;
};

// The system's text for a remote-access error number (600 and above); false
// when the number is not one of them.
bool rasErrorText(int code, std::string& text);

}  // namespace zelvori::ras
