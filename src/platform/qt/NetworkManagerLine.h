#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/ras/RasService.h"

class QDBusServiceWatcher;

namespace zelvori {

// The remote-access service on NetworkManager, over the system bus. The
// accounts are the connection profiles a user who pays by time dials (mobile
// broadband, CDMA, PPPoE, a Bluetooth phone) and any profile marked metered;
// a dial activates the profile, a hang-up deactivates it.
//
// Everything the dial-up code asks is answered from what the bus has already
// said: the active connections, their devices' states, counters and
// addresses arrive as signals, and the few calls made (activate, deactivate,
// the properties of a newly seen object) are asynchronous. Only the first
// look at the bus, made when the line is opened, waits, and each of its calls
// for a short bounded time; a NetworkManager that does not answer in time is
// treated as absent. Events reach the listener from the Qt event loop, never
// from inside a call made to this object.
//
// When NetworkManager leaves the bus, a connection that was up is followed by
// its network interface: it stays up, and keeps being timed, until the
// interface is gone; so does one that a NetworkManager started again does not
// take back. A connection's bytes are those of that interface, read from the
// kernel, and one found up is dated by the kernel's stamp on its address.
class NetworkManagerLine final : public QObject, public ras::RasService {
    Q_OBJECT
public:
    struct Options {
        // Where the kernel shows the network interfaces and their counters.
        std::string netClassDir = "/sys/class/net";
        // How long one call of the first look may take.
        int loadTimeoutMs = 1500;
        // How long an asynchronous call may stay unanswered.
        int callTimeoutMs = 10'000;
        // How long ago an interface's link came up; empty: the kernel's
        // stamp on its address is asked.
        std::function<std::optional<std::int64_t>(const std::string&)> linkAgeMs;
    };

    NetworkManagerLine(QDBusConnection bus, const Clock& clock);
    NetworkManagerLine(QDBusConnection bus, const Clock& clock, Options options);
    ~NetworkManagerLine() override;
    NetworkManagerLine(const NetworkManagerLine&) = delete;
    NetworkManagerLine& operator=(const NetworkManagerLine&) = delete;

    // Whether NetworkManager owns its name on `bus` (one bounded question).
    static bool answersOn(QDBusConnection bus);

    // ras::RasService.
    bool available() override;
    int enumEntries(std::vector<std::string>& names) override;
    int getDialParams(const std::string& entry, ras::DialParams& params,
                      bool& passwordStored) override;
    int setDialParams(const ras::DialParams& params, bool removePassword) override;
    int createEntry(const ras::EntryProperties& entry) override;
    int editEntry(const ras::EntryProperties& entry) override;
    int renameEntry(const std::string& oldName, const std::string& newName) override;
    int validateEntryName(const std::string& name) override;
    int deleteEntry(const std::string& name) override;
    int dial(const ras::DialParams& params, ras::RasHandle& handle) override;
    int hangUp(ras::RasHandle handle) override;
    int enumConnections(std::vector<ras::ConnectionInfo>& out) override;
    int connectionStatus(ras::RasHandle handle, ras::ConnectionStatus& out) override;
    int connectionStatistics(ras::RasHandle handle, ras::ConnectionStatistics& out) override;
    int ipAddress(ras::RasHandle handle, std::string& out) override;
    std::string connectedName() override;
    void setListener(ras::RasListener* listener) override;
    bool openLineMonitor() override;
    bool datesCallsByModemLog() override { return false; }
    // A new account without a number is made a PPPoE profile.
    bool makesNumberlessEntries() override { return true; }

    // What `zelvori-cli line` lists.
    struct AccountView {
        std::string name, type;
    };
    std::vector<AccountView> accounts() const;
    struct ActiveView {
        std::string name, type, interfaceName, address, state;
    };
    std::vector<ActiveView> activeConnections() const;

    // Calls sent and not answered yet (a tool that lists and leaves waits for them).
    int unansweredCalls() const { return unanswered_; }

    // A change the user should hear of (NetworkManager gone or back), in
    // Romanian; empty: nothing is told.
    std::function<void(const std::string&)> notice;

    // NetworkManager's state reasons as the dialer's error numbers.
    static int errorForDeviceReason(std::uint32_t reason);
    static int errorForActiveReason(std::uint32_t reason);
    // A device's state during an activation as the dial state it stands for.
    static ras::ConnState dialStateForDevice(std::uint32_t deviceState);

private slots:
    void propertiesChanged(const QDBusMessage& message);
    void activeStateChanged(const QDBusMessage& message);
    void deviceStateChanged(const QDBusMessage& message);
    void objectAdded(const QDBusMessage& message);
    void profileAdded(const QDBusMessage& message);
    void profileRemoved(const QDBusMessage& message);
    void profileUpdated(const QDBusMessage& message);

private:
    struct Profile {
        QString path;
        std::string id, type, uuid;
        int metered = 0;
        std::string number, user, apn, service;
        bool account() const;
    };
    struct Device {
        QString interfaceName, ipInterfaceName;
        std::uint32_t state = 0;
        QString ip4Path;
    };
    struct Active {
        ras::RasHandle handle = 0;
        QString path;  // empty while the activation is being asked for
        QString profilePath;
        std::string profileUuid;  // the same profile across a NetworkManager restart
        std::string name, type;
        std::uint32_t state = 0;  // NetworkManager's active-connection state
        ras::ConnState dialState = ras::ConnState::OpenPort;
        int error = 0;
        bool ours = false;
        bool cancelled = false;  // hung up before the activation was answered
        bool finished = false;   // ended or failed; kept only for its status
        bool announced = false;  // its creation and dialing were told
        bool reportedUp = false;
        std::uint32_t deviceReason = 0;  // why the device failed, when it did
        bool pppLinkMade = false;        // a PPP interface came while it was dialed
        QString devicePath;
        QString ip4Path;
        std::string address;
        std::int64_t startUtcMs = 0;
        std::string interfaceName;    // kept for when NetworkManager is gone
        std::string ipInterfaceName;  // the IP interface it came up on (ppp0)
        // Left up by a NetworkManager that went away (or came back without
        // it): followed by its interface alone.
        bool orphaned = false;
        // The interface the bytes are counted on, and its counters when the
        // count began.
        std::string trafficInterface;
        std::uint64_t sentAtStart = 0, receivedAtStart = 0;
        std::uint64_t lastSent = 0, lastReceived = 0;  // the last counts read
    };
    struct Event {
        enum class Kind { Call, Created, Ended } kind;
        ras::RasHandle handle;
        std::uint32_t state;
    };

    static int profileWriteResult(const QDBusMessage& reply);
    int changeProfile(
        const std::string& name,
        const std::function<void(QMap<QString, QVariantMap>&, const Profile&)>& change);
    bool load();
    void loadProfile(const QString& path, const QVariantMap* settings);
    void applyProfileSettings(const QString& path, const QDBusMessage& reply);
    // Dates a connection found up from the kernel's view of its interface.
    void dateFoundConnection(Active& a);
    void syncActiveList(const QList<QDBusObjectPath>& paths);
    Active* activeByPath(const QString& path);
    Active* activeByHandle(ras::RasHandle handle);
    const Profile* profileByName(const std::string& name) const;
    void lookAtActive(const QString& path);
    void applyActiveProperties(Active& a, const QVariantMap& props);
    void applyActiveState(Active& a, std::uint32_t state, std::optional<std::uint32_t> reason);
    void bindDevice(Active& a, const QString& devicePath);
    void lookAtDevice(const QString& path);
    void applyDeviceProperties(const QString& path, const QString& iface, const QVariantMap& props);
    void lookAtIp4(const QString& path);
    void applyIp4(const QString& path, const QVariantMap& props);
    void finish(Active& a, int error);
    void activationAnswered(ras::RasHandle handle, const QDBusMessage& reply);
    void deactivate(const QString& activePath);
    bool relevant(const Active& a) const;
    std::string interfaceOf(const Active& a) const;
    bool interfaceUp(const std::string& name) const;
    std::optional<std::uint64_t> sysCounter(const std::string& name, const char* which) const;
    void serviceGone();
    void serviceBack();
    // The first look at a NetworkManager that has come, again until it
    // answers; `tell` says so to the user once it does.
    void lookAgain(int attempt, bool tell);
    void lookLater(int attempt, bool tell);
    static constexpr int kLookAgainMs = 500;
    static constexpr int kLookAttempts = 120;
    void followInterfacesWithoutService();
    void post(Event event);
    void deliver();
    void callAsync(const QString& path, const QString& iface, const QString& method,
                   const QVariantList& args, std::function<void(const QDBusMessage&)> done);
    void getAll(const QString& path, const QString& iface,
                std::function<void(const QVariantMap&)> done);
    QDBusMessage callBounded(const QString& path, const QString& iface, const QString& method,
                             const QVariantList& args);

    QDBusConnection bus_;
    const Clock& clock_;
    Options opt_;
    std::function<std::optional<std::int64_t>(const std::string&)> linkAgeMs_;
    QDBusServiceWatcher* watcher_ = nullptr;
    bool present_ = false;
    bool loaded_ = false;
    // Raised each time the service leaves, so that answers of the old one are dropped.
    unsigned generation_ = 0;
    std::map<QString, Profile> profiles_;
    std::map<QString, Device> devices_;
    std::map<ras::RasHandle, Active> actives_;
    ras::RasHandle nextHandle_ = 1;
    ras::RasListener* listener_ = nullptr;
    std::deque<Event> events_;
    bool deliveryPosted_ = false;
    int unanswered_ = 0;
};

}  // namespace zelvori
