#include "platform/qt/NetworkManagerLine.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QList>
#include <QMetaObject>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <fstream>
#include <set>

#include "platform/ras/LinkStart.h"

namespace zelvori {
using namespace ras;

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kManagerIface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString kSettingsIface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString kProfileIface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString kActiveIface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kDeviceIface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kIp4Iface = QStringLiteral("org.freedesktop.NetworkManager.IP4Config");
const QString kPropertiesIface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kObjectManagerIface = QStringLiteral("org.freedesktop.DBus.ObjectManager");

// NetworkManager's active-connection states.
constexpr std::uint32_t kActivating = 1;
constexpr std::uint32_t kActivated = 2;
constexpr std::uint32_t kDeactivated = 4;
// Device states.
constexpr std::uint32_t kDeviceFailed = 120;
// A device of the PPP kind: the interface pppd makes once the peer answered.
constexpr std::uint32_t kDeviceTypePpp = 23;
// pppd ended without a link.
constexpr std::uint32_t kDeviceReasonPppFailed = 14;
// Why an activation ended: the user (or a program on the user's behalf) asked.
constexpr std::uint32_t kActiveReasonUserDisconnected = 2;
constexpr std::uint32_t kDeviceReasonUserRequested = 39;

using ProfileSettings = QMap<QString, QVariantMap>;

// A key missing from a settings map gives an invalid QVariant, whose toString() is empty, so
// absent fields become "" without a check at the call.
std::string text(const QVariant& v) {
    return v.toString().toStdString();
}

// An invalid variant ends up as an empty path, which isRealPath() refuses.
QString objectPath(const QVariant& v) {
    if (v.canConvert<QDBusObjectPath>()) return v.value<QDBusObjectPath>().path();
    return v.toString();
}

// The list may still be packed in a QDBusArgument; qdbus_cast unpacks it, and a missing property
// becomes an empty list.
QList<QDBusObjectPath> objectPaths(const QVariant& v) {
    return qdbus_cast<QList<QDBusObjectPath>>(v);
}

// NetworkManager writes "/" where a property refers to no object, so that value must not be
// queried.
bool isRealPath(const QString& path) {
    return !path.isEmpty() && path != QLatin1String("/");
}

}  // namespace

// Decides which profiles this class deals in: enumEntries(), profileByName() and relevant() all go
// by it. A Wi-Fi profile with metered 1 counts, the same profile with 0 or 2 does not, while a gsm
// profile counts whatever its metered value.
bool NetworkManagerLine::Profile::account() const {
    // The kinds a person who pays by the minute dials, and whatever the user
    // marked as metered (NetworkManager's "yes").
    return type == "gsm" || type == "cdma" || type == "pppoe" || type == "bluetooth" ||
           metered == 1;
}

NetworkManagerLine::NetworkManagerLine(QDBusConnection bus, const Clock& clock)
    : NetworkManagerLine(std::move(bus), clock, Options{}) {}

NetworkManagerLine::NetworkManagerLine(QDBusConnection bus, const Clock& clock, Options options)
    : bus_(std::move(bus)), clock_(clock), opt_(std::move(options)) {
    linkAgeMs_ = opt_.linkAgeMs ? opt_.linkAgeMs : [](const std::string& name) {
        return ras::interfaceAddressAgeMs(name, ras::kernelUptimeMs());
    };
    qDBusRegisterMetaType<ProfileSettings>();
    watcher_ = new QDBusServiceWatcher(
        kService, bus_,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
        this);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] { serviceGone(); });
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { serviceBack(); });
    bus_.connect(kService, QString(), kPropertiesIface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(propertiesChanged(QDBusMessage)));
    bus_.connect(kService, QString(), kActiveIface, QStringLiteral("StateChanged"), this,
                 SLOT(activeStateChanged(QDBusMessage)));
    bus_.connect(kService, QString(), kDeviceIface, QStringLiteral("StateChanged"), this,
                 SLOT(deviceStateChanged(QDBusMessage)));
    bus_.connect(kService, QString(), kObjectManagerIface, QStringLiteral("InterfacesAdded"), this,
                 SLOT(objectAdded(QDBusMessage)));
    bus_.connect(kService, kSettingsPath, kSettingsIface, QStringLiteral("NewConnection"), this,
                 SLOT(profileAdded(QDBusMessage)));
    bus_.connect(kService, kSettingsPath, kSettingsIface, QStringLiteral("ConnectionRemoved"), this,
                 SLOT(profileRemoved(QDBusMessage)));
    bus_.connect(kService, QString(), kProfileIface, QStringLiteral("Updated"), this,
                 SLOT(profileUpdated(QDBusMessage)));
    // A NetworkManager still starting owns its name before it answers.
    // A look that succeeds later tells nobody: nothing had gone.
    if (!load() && answersOn(bus_)) lookLater(0, false);
}

NetworkManagerLine::~NetworkManagerLine() = default;

// Asks the bus daemon who owns the name instead of calling NetworkManager itself, so the question
// does not start the service. Blocks for at most 1500 ms, and an error or timeout counts as no.
bool NetworkManagerLine::answersOn(QDBusConnection bus) {
    if (!bus.isConnected()) return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask.setArguments({kService});
    const QDBusMessage reply = bus.call(ask, QDBus::Block, 1500);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().front().toBool();
}

// ---------------------------------------------------------------- bus calls

QDBusMessage NetworkManagerLine::callBounded(const QString& path, const QString& iface,
                                             const QString& method, const QVariantList& args) {
    // Blocks the calling thread, with the limit applying to each call. load() makes two calls plus
    // one per profile and one per active connection, so five profiles and two connections take
    // nine calls in a row.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, iface, method);
    call.setArguments(args);
    return bus_.call(call, QDBus::Block, opt_.loadTimeoutMs);
}

// Sends a call and returns at once; `done` later runs from the event loop and also receives error
// replies, so it has to check the type. The watcher is a child of this object and the connection
// uses it as context, so no callback runs after destruction. An empty `done` means the answer
// doesn't matter.
void NetworkManagerLine::callAsync(const QString& path, const QString& iface, const QString& method,
                                   const QVariantList& args,
                                   std::function<void(const QDBusMessage&)> done) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, iface, method);
    call.setArguments(args);
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, opt_.callTimeoutMs), this);
    // Captured now and compared when the answer comes. serviceGone() and serviceBack() raise
    // generation_, which makes the callbacks of earlier calls do nothing while unanswered_ is
    // still counted down.
    const unsigned generation = generation_;
    ++unanswered_;
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, pending, generation, done = std::move(done)] {
                pending->deleteLater();
                --unanswered_;
                // An answer of a NetworkManager that has left since speaks of nothing now.
                if (generation != generation_) return;
                if (done) done(pending->reply());
            });
}

// Fetches the properties of one interface. A failed call is dropped without running `done`, so
// callers keep what they knew before.
void NetworkManagerLine::getAll(const QString& path, const QString& iface,
                                std::function<void(const QVariantMap&)> done) {
    callAsync(path, kPropertiesIface, QStringLiteral("GetAll"), {iface},
              [done = std::move(done)](const QDBusMessage& reply) {
                  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                      return;
                  done(qdbus_cast<QVariantMap>(reply.arguments().front()));
              });
}

// ---------------------------------------------------------------- the first look

bool NetworkManagerLine::load() {
    const QDBusMessage manager =
        callBounded(kManagerPath, kPropertiesIface, QStringLiteral("GetAll"), {kManagerIface});
    if (manager.type() != QDBusMessage::ReplyMessage || manager.arguments().isEmpty()) {
        present_ = false;
        return false;
    }
    present_ = true;
    // A NetworkManager started again hands its profiles out under new paths.
    profiles_.clear();
    const QDBusMessage list =
        callBounded(kSettingsPath, kSettingsIface, QStringLiteral("ListConnections"), {});
    if (list.type() == QDBusMessage::ReplyMessage && !list.arguments().isEmpty()) {
        for (const QDBusObjectPath& p : objectPaths(list.arguments().front())) {
            applyProfileSettings(
                p.path(), callBounded(p.path(), kProfileIface, QStringLiteral("GetSettings"), {}));
        }
    }
    const QVariantMap props = qdbus_cast<QVariantMap>(manager.arguments().front());
    const QList<QDBusObjectPath> activePaths = objectPaths(props.value("ActiveConnections"));
    for (const QDBusObjectPath& p : activePaths) {
        const QDBusMessage reply =
            callBounded(p.path(), kPropertiesIface, QStringLiteral("GetAll"), {kActiveIface});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) continue;
        const QVariantMap activeProps = qdbus_cast<QVariantMap>(reply.arguments().front());
        const QString profilePath = objectPath(activeProps.value("Connection"));
        Active* a = activeByPath(p.path());
        if (a == nullptr) {
            // NetworkManager came back and still holds a connection we were
            // timing: it goes on under its new name. A NetworkManager started
            // again numbers its profiles afresh: only the profile's UUID says
            // it is the same.
            const auto profile = profiles_.find(profilePath);
            const std::string uuid = profile == profiles_.end() ? "" : profile->second.uuid;
            for (auto& [h, old] : actives_) {
                if (!old.finished && old.orphaned && !uuid.empty() && old.profileUuid == uuid) {
                    old.path = p.path();
                    old.profilePath = profilePath;
                    old.orphaned = false;
                    a = &old;
                    break;
                }
            }
        }
        bool foundUp = false;
        if (a == nullptr) {
            Active fresh;
            fresh.handle = nextHandle_++;
            fresh.path = p.path();
            fresh.startUtcMs = clock_.utcNowMs();
            // Found up at the first look: there was no news of it to give.
            fresh.announced = true;
            const ras::RasHandle h = fresh.handle;
            actives_[h] = std::move(fresh);
            a = &actives_[h];
            const std::uint32_t state = activeProps.value("State").toUInt();
            a->reportedUp = state == kActivated;
            foundUp = a->reportedUp;
        }
        applyActiveProperties(*a, activeProps);
        if (foundUp) dateFoundConnection(*a);
    }
    syncActiveList(activePaths);
    loaded_ = true;
    return true;
}

void NetworkManagerLine::dateFoundConnection(Active& a) {
    // Its device is asked at once, as the rest of the first look is: the
    // session that takes it over starts from what it says.
    if (isRealPath(a.devicePath)) {
        const QDBusMessage reply =
            callBounded(a.devicePath, kPropertiesIface, QStringLiteral("GetAll"), {kDeviceIface});
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            applyDeviceProperties(a.devicePath, kDeviceIface,
                                  qdbus_cast<QVariantMap>(reply.arguments().front()));
        }
    }
    // NetworkManager keeps no moment of an activation; the kernel's stamp on
    // the address of the interface that carries it does.
    const std::string iface = interfaceOf(a);
    if (const auto age = linkAgeMs_(iface)) a.startUtcMs = clock_.utcNowMs() - *age;
}

// Builds a fresh Profile and replaces the one stored under the path, so a field removed from the
// settings doesn't linger. An error reply leaves the stored profile alone. The path is the key, so
// reading a profile twice makes no duplicate.
void NetworkManagerLine::applyProfileSettings(const QString& path, const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    const ProfileSettings settings = qdbus_cast<ProfileSettings>(reply.arguments().front());
    Profile p;
    p.path = path;
    const QVariantMap c = settings.value("connection");
    p.id = text(c.value("id"));
    p.type = text(c.value("type"));
    p.uuid = text(c.value("uuid"));
    p.metered = c.value("metered").toInt();
    if (p.type == "gsm" || p.type == "cdma") {
        // The account fields sit in the setting named after the type, "gsm" or "cdma"; a key that
        // setting lacks simply comes out empty.
        const QVariantMap m = settings.value(QString::fromStdString(p.type));
        p.number = text(m.value("number"));
        p.user = text(m.value("username"));
        p.apn = text(m.value("apn"));
    } else if (p.type == "pppoe") {
        const QVariantMap m = settings.value("pppoe");
        p.user = text(m.value("username"));
        p.service = text(m.value("service"));
    }
    profiles_[path] = std::move(p);
}

void NetworkManagerLine::profileAdded(const QDBusMessage& message) {
    if (!present_) return;  // news of a NetworkManager not yet looked at
    if (message.arguments().isEmpty()) return;
    const QString path = objectPath(message.arguments().front());
    callAsync(path, kProfileIface, QStringLiteral("GetSettings"), {},
              [this, path](const QDBusMessage& reply) { applyProfileSettings(path, reply); });
}

void NetworkManagerLine::profileRemoved(const QDBusMessage& message) {
    if (!present_) return;  // news of a NetworkManager not yet looked at
    if (message.arguments().isEmpty()) return;
    profiles_.erase(objectPath(message.arguments().front()));
}

void NetworkManagerLine::profileUpdated(const QDBusMessage& message) {
    if (!present_) return;  // news of a NetworkManager not yet looked at
    const QString path = message.path();
    callAsync(path, kProfileIface, QStringLiteral("GetSettings"), {},
              [this, path](const QDBusMessage& reply) { applyProfileSettings(path, reply); });
}

// ---------------------------------------------------------------- active connections

NetworkManagerLine::Active* NetworkManagerLine::activeByPath(const QString& path) {
    for (auto& [h, a] : actives_) {
        if (a.path == path && !a.finished) return &a;
    }
    return nullptr;
}

NetworkManagerLine::Active* NetworkManagerLine::activeByHandle(RasHandle handle) {
    const auto it = actives_.find(handle);
    return it == actives_.end() ? nullptr : &it->second;
}

const NetworkManagerLine::Profile* NetworkManagerLine::profileByName(
    const std::string& name) const {
    for (const auto& [path, p] : profiles_) {
        if (p.account() && p.id == name) return &p;
    }
    return nullptr;
}

bool NetworkManagerLine::relevant(const Active& a) const {
    if (a.ours || a.orphaned) return true;
    if (const auto it = profiles_.find(a.profilePath); it != profiles_.end()) {
        return it->second.account();
    }
    return a.type == "gsm" || a.type == "cdma" || a.type == "pppoe" || a.type == "bluetooth";
}

void NetworkManagerLine::syncActiveList(const QList<QDBusObjectPath>& paths) {
    std::set<QString> listed;
    for (const QDBusObjectPath& p : paths) {
        listed.insert(p.path());
        if (activeByPath(p.path()) == nullptr) lookAtActive(p.path());
    }
    // Gathered first: an end takes its connection out of the map.
    std::vector<RasHandle> gone;
    for (const auto& [h, a] : actives_) {
        if (a.finished || a.path.isEmpty() || listed.count(a.path) != 0) continue;
        // A NetworkManager started again does not take back a link it left
        // up (its pppd runs on, the device reads disconnected): the link is
        // followed by its interface until the interface goes.
        if (a.orphaned && interfaceUp(a.interfaceName)) continue;
        gone.push_back(h);
    }
    for (const RasHandle h : gone) {
        if (Active* a = activeByHandle(h)) applyActiveState(*a, kDeactivated, std::nullopt);
    }
}

void NetworkManagerLine::lookAtActive(const QString& path) {
    getAll(path, kActiveIface, [this, path](const QVariantMap& props) {
        // Looked up again inside the callback, because the table may have changed while the call
        // was under way. Two requests for one path thus end in one record: the second finds what
        // the first made.
        Active* a = activeByPath(path);
        const QString profilePath = objectPath(props.value("Connection"));
        if (a == nullptr) {
            // Our own activation, whose answer has not come yet.
            for (auto& [h, pending] : actives_) {
                // dial() makes its record before the path is known. Matching by profile ties the
                // two together here; without it the same connection would get a second handle and
                // a second set of events.
                if (pending.ours && !pending.finished && pending.path.isEmpty() &&
                    pending.profilePath == profilePath) {
                    pending.path = path;
                    a = &pending;
                    break;
                }
            }
        }
        if (a == nullptr) {
            Active fresh;
            fresh.handle = nextHandle_++;
            fresh.path = path;
            // Left unannounced, unlike in load(), so applyActiveState() tells the listener that
            // the connection was created.
            fresh.startUtcMs = clock_.utcNowMs();
            const RasHandle h = fresh.handle;
            actives_[h] = std::move(fresh);
            a = &actives_[h];
        }
        applyActiveProperties(*a, props);
    });
}

void NetworkManagerLine::applyActiveProperties(Active& a, const QVariantMap& props) {
    if (props.contains("Connection")) {
        a.profilePath = objectPath(props.value("Connection"));
        if (const auto it = profiles_.find(a.profilePath); it != profiles_.end()) {
            a.name = it->second.id;
            a.type = it->second.type;
            a.profileUuid = it->second.uuid;
        }
    }
    if (props.contains("Id") && a.name.empty()) a.name = text(props.value("Id"));
    if (props.contains("Type") && a.type.empty()) a.type = text(props.value("Type"));
    if (props.contains("Devices")) {
        const QList<QDBusObjectPath> devices = objectPaths(props.value("Devices"));
        if (!devices.isEmpty()) bindDevice(a, devices.front().path());
    }
    if (props.contains("Ip4Config")) {
        const QString ip4 = objectPath(props.value("Ip4Config"));
        if (ip4 != a.ip4Path) {
            a.ip4Path = ip4;
            a.address.clear();
            if (isRealPath(ip4)) lookAtIp4(ip4);
        }
    }
    if (props.contains("State")) {
        const std::uint32_t state = props.value("State").toUInt();
        // Its end is taken from StateChanged, which carries the reason, or
        // from the connection leaving the manager's list.
        if (state == kDeactivated) {
            a.state = state;
        } else {
            applyActiveState(a, state, std::nullopt);
        }
    }
}

void NetworkManagerLine::activeStateChanged(const QDBusMessage& message) {
    if (!present_) return;  // news of a NetworkManager not yet looked at
    const QVariantList args = message.arguments();
    if (args.size() < 2) return;
    if (Active* a = activeByPath(message.path())) {
        applyActiveState(*a, args[0].toUInt(), args[1].toUInt());
    }
}

void NetworkManagerLine::applyActiveState(Active& a, std::uint32_t state,
                                          std::optional<std::uint32_t> reason) {
    if (a.finished) return;
    a.state = state;
    const bool tell = relevant(a);
    if (state == kActivating || state == kActivated) {
        if (!a.announced) {
            a.announced = true;
            if (a.startUtcMs == 0) a.startUtcMs = clock_.utcNowMs();
            if (tell) {
                post({Event::Kind::Created, a.handle, 0});
                post({Event::Kind::Call, a.handle, callstate::kDialing});
            }
        }
    }
    if (state == kActivated) {
        a.dialState = ConnState::Connected;
        if (!a.reportedUp) {
            a.reportedUp = true;
            // Connected from now, as a line counts its connections' time: the
            // PPPoE discovery and login before it (seconds) are not online
            // time. NetworkManager says so some tenths of a second after the
            // link came up; the kernel's stamp on its address tells when.
            const std::int64_t now = clock_.utcNowMs();
            const std::int64_t began = a.startUtcMs;
            a.startUtcMs = now;
            if (const auto age = linkAgeMs_(interfaceOf(a)); age && now - *age >= began) {
                a.startUtcMs = now - *age;
            }
            if (tell) post({Event::Kind::Call, a.handle, callstate::kConnected});
        }
        return;
    }
    if (state != kDeactivated) return;
    int error = 0;
    if (!a.reportedUp && !a.cancelled) {
        const bool userAsked =
            reason == kActiveReasonUserDisconnected || a.deviceReason == kDeviceReasonUserRequested;
        if (!userAsked) {
            error = a.deviceReason != 0 ? errorForDeviceReason(a.deviceReason)
                                        : errorForActiveReason(reason.value_or(0));
            // pppd's end may reach NetworkManager before its last report
            // does: the same refused login then reads "pppd failed". Only a
            // peer that answered has a PPP interface made for it.
            if (a.deviceReason == kDeviceReasonPppFailed && a.pppLinkMade) {
                error = err::kAuthenticationFailure;
            }
        }
    }
    finish(a, error);
}

// Closes a record: stores the outcome, posts the closing events in fixed order, then erases it
// unless it is our own failed dial. That one stays readable through connectionStatus() until
// hangUp() removes it. Callers must treat `a` as gone afterwards.
void NetworkManagerLine::finish(Active& a, int error) {
    a.finished = true;
    a.dialState = ConnState::Disconnected;
    a.error = error;
    a.interfaceName = interfaceOf(a);
    // Copied first, since the erase below destroys the record the handle lives in.
    const RasHandle h = a.handle;
    if (relevant(a) && a.announced) {
        post({Event::Kind::Call, h, callstate::kDisconnected});
        post({Event::Kind::Call, h, callstate::kIdle});
        post({Event::Kind::Ended, h, 0});
    }
    // Our own failed dial keeps its status until the dialer has read it and hung up.
    if (!(a.ours && error != 0)) actives_.erase(h);
}

// ---------------------------------------------------------------- devices

void NetworkManagerLine::bindDevice(Active& a, const QString& devicePath) {
    a.devicePath = devicePath;
    if (!isRealPath(devicePath)) return;
    if (devices_.count(devicePath) == 0) {
        devices_[devicePath] = Device{};
        lookAtDevice(devicePath);
    }
    Device& d = devices_[devicePath];
    // The device may have moved on before its activation was known to us.
    if (!a.reportedUp && d.state >= 40 && d.state <= 100) {
        a.dialState = dialStateForDevice(d.state);
    }
}

void NetworkManagerLine::lookAtDevice(const QString& path) {
    getAll(path, kDeviceIface, [this, path](const QVariantMap& props) {
        applyDeviceProperties(path, kDeviceIface, props);
    });
}

void NetworkManagerLine::applyDeviceProperties(const QString& path, const QString& iface,
                                               const QVariantMap& props) {
    const auto it = devices_.find(path);
    if (it == devices_.end()) return;
    Device& d = it->second;
    if (iface == kDeviceIface) {
        if (props.contains("Interface")) d.interfaceName = props.value("Interface").toString();
        if (props.contains("IpInterface")) {
            d.ipInterfaceName = props.value("IpInterface").toString();
        }
        if (props.contains("State")) {
            d.state = props.value("State").toUInt();
            for (auto& [h, a] : actives_) {
                if (a.devicePath == path && !a.finished && !a.reportedUp && d.state >= 40 &&
                    d.state <= 100) {
                    a.dialState = dialStateForDevice(d.state);
                }
            }
        }
    }
    for (auto& [h, a] : actives_) {
        if (a.devicePath != path || a.finished) continue;
        if (!d.ipInterfaceName.isEmpty()) a.ipInterfaceName = d.ipInterfaceName.toStdString();
        a.interfaceName = interfaceOf(a);
    }
}

void NetworkManagerLine::deviceStateChanged(const QDBusMessage& message) {
    if (!present_) return;  // news of a NetworkManager not yet looked at
    const QVariantList args = message.arguments();
    if (args.size() < 3) return;
    const std::uint32_t state = args[0].toUInt();
    const std::uint32_t reason = args[2].toUInt();
    if (const auto it = devices_.find(message.path()); it != devices_.end()) {
        it->second.state = state;
    }
    for (auto& [h, a] : actives_) {
        if (a.finished || a.devicePath != message.path() || a.reportedUp) continue;
        if (state == kDeviceFailed) {
            a.deviceReason = reason;
        } else {
            a.dialState = dialStateForDevice(state);
        }
    }
}

void NetworkManagerLine::objectAdded(const QDBusMessage& message) {
    if (!present_) return;  // news of a NetworkManager not yet looked at
    const QVariantList args = message.arguments();
    if (args.size() < 2) return;
    const auto interfaces = qdbus_cast<QMap<QString, QVariantMap>>(args[1]);
    const auto device = interfaces.constFind(kDeviceIface);
    if (device == interfaces.constEnd()) return;
    const bool ppp = device->value("DeviceType").toUInt() == kDeviceTypePpp ||
                     device->value("Interface").toString().startsWith(QLatin1String("ppp"));
    if (!ppp) return;
    // NetworkManager makes a device of every PPP interface pppd brings in:
    // the peer of a dial under way has answered it.
    for (auto& [h, a] : actives_) {
        if (!a.finished && !a.reportedUp && isRealPath(a.devicePath)) a.pppLinkMade = true;
    }
}

void NetworkManagerLine::lookAtIp4(const QString& path) {
    getAll(path, kIp4Iface, [this, path](const QVariantMap& props) { applyIp4(path, props); });
}

void NetworkManagerLine::applyIp4(const QString& path, const QVariantMap& props) {
    // A partial update without the address leaves the known one in place, while an empty address
    // list clears it. Of several addresses the first is used.
    if (!props.contains("AddressData")) return;
    const QList<QVariantMap> data = qdbus_cast<QList<QVariantMap>>(props.value("AddressData"));
    const std::string address =
        data.isEmpty() ? std::string() : text(data.front().value("address"));
    for (auto& [h, a] : actives_) {
        if (a.ip4Path == path) a.address = address;
    }
}

void NetworkManagerLine::propertiesChanged(const QDBusMessage& message) {
    if (!present_) return;  // news of a NetworkManager not yet looked at
    const QVariantList args = message.arguments();
    if (args.size() < 2) return;
    const QString iface = args[0].toString();
    const QVariantMap props = qdbus_cast<QVariantMap>(args[1]);
    const QString path = message.path();
    if (iface == kManagerIface && path == kManagerPath) {
        if (props.contains("ActiveConnections")) {
            syncActiveList(objectPaths(props.value("ActiveConnections")));
        }
    } else if (iface == kActiveIface) {
        if (Active* a = activeByPath(path)) applyActiveProperties(*a, props);
    } else if (iface == kDeviceIface) {
        applyDeviceProperties(path, iface, props);
    } else if (iface == kIp4Iface) {
        applyIp4(path, props);
    }
}

// ---------------------------------------------------------------- NetworkManager away

void NetworkManagerLine::serviceGone() {
    ++generation_;  // no more looks at the one that left
    if (!present_) return;
    present_ = false;
    // Only what was timed is followed; the rest (the home network) just goes.
    std::vector<RasHandle> untimed;
    for (auto& [h, a] : actives_) {
        a.interfaceName = interfaceOf(a);
        if (a.finished || !a.reportedUp) continue;
        if (!relevant(a)) {
            untimed.push_back(h);
            continue;
        }
        a.orphaned = true;
        // The next NetworkManager hands its paths out afresh, to others.
        a.path.clear();
        a.devicePath.clear();
        a.ip4Path.clear();
        a.profilePath.clear();
    }
    for (const RasHandle h : untimed) {
        if (Active* a = activeByHandle(h)) finish(*a, 0);
    }
    // A dial under way has nobody left to finish it.
    std::vector<RasHandle> dialing;
    for (auto& [h, a] : actives_) {
        if (!a.finished && !a.reportedUp) dialing.push_back(h);
    }
    for (const RasHandle h : dialing) {
        if (Active* a = activeByHandle(h)) finish(*a, err::kServiceUnavailable);
    }
    devices_.clear();
    if (notice) {
        notice(
            "NetworkManager a parasit magistrala de sistem: conexiunea este urmarita dupa "
            "interfata ei si sesiunea continua sa fie cronometrata.");
    }
    followInterfacesWithoutService();
}

void NetworkManagerLine::serviceBack() {
    if (present_) return;
    ++generation_;
    lookAgain(0, true);
}

void NetworkManagerLine::lookAgain(int attempt, bool tell) {
    if (present_ || !watcher_) return;
    if (load()) {
        if (notice && tell) notice("NetworkManager raspunde din nou pe magistrala de sistem.");
        return;
    }
    lookLater(attempt, tell);
}

void NetworkManagerLine::lookLater(int attempt, bool tell) {
    // NetworkManager takes its name on the bus before its objects are
    // there: a first look that early finds nothing to ask. It is looked at
    // again, for as long as a start may take.
    if (attempt + 1 >= kLookAttempts) return;
    const unsigned generation = generation_;
    QTimer::singleShot(kLookAgainMs, this, [this, attempt, tell, generation] {
        if (generation == generation_) lookAgain(attempt + 1, tell);
    });
}

void NetworkManagerLine::followInterfacesWithoutService() {
    // What NetworkManager left up stays up while its interface does; once it
    // is gone, so is the connection.
    std::vector<RasHandle> gone;
    for (auto& [h, a] : actives_) {
        if (!a.finished && a.orphaned && !interfaceUp(a.interfaceName)) gone.push_back(h);
    }
    for (const RasHandle h : gone) {
        if (Active* a = activeByHandle(h)) finish(*a, 0);
    }
}

std::string NetworkManagerLine::interfaceOf(const Active& a) const {
    const auto it = devices_.find(a.devicePath);
    if (it != devices_.end() && !it->second.ipInterfaceName.isEmpty()) {
        return it->second.ipInterfaceName.toStdString();
    }
    // Once known, the IP interface carries the connection to its end:
    // NetworkManager clears it as it lets the connection go, and as it
    // leaves the bus, while pppd may keep ppp0 up and billed.
    if (!a.ipInterfaceName.empty()) return a.ipInterfaceName;
    if (it != devices_.end() && !it->second.interfaceName.isEmpty()) {
        return it->second.interfaceName.toStdString();
    }
    return a.interfaceName;
}

bool NetworkManagerLine::interfaceUp(const std::string& name) const {
    // The name becomes one folder name under netClassDir, so an empty one or one with a slash
    // counts as down.
    if (name.empty() || name.find('/') != std::string::npos) return false;
    std::ifstream in(opt_.netClassDir + "/" + name + "/flags");
    std::string flags;
    if (!(in >> flags)) return false;
    // The file holds a hexadecimal number whose lowest bit tells: 0x1003 is up, 0x1002 is down.
    return (std::stoul(flags, nullptr, 16) & 0x1U) != 0;  // IFF_UP
}

// Reads one number from the interface's folder. No value means the file was missing or held no
// number, which callers can tell apart from a real 0.
std::optional<std::uint64_t> NetworkManagerLine::sysCounter(const std::string& name,
                                                            const char* which) const {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    std::ifstream in(opt_.netClassDir + "/" + name + "/" + which);
    unsigned long long v = 0;
    if (!(in >> v)) return std::nullopt;
    return v;
}

// ---------------------------------------------------------------- events

void NetworkManagerLine::post(Event event) {
    events_.push_back(event);
    // One queued delivery serves all the events waiting. Queuing also means dial() has returned
    // its handle to the caller before the listener hears of that handle.
    if (deliveryPosted_) return;
    deliveryPosted_ = true;
    QMetaObject::invokeMethod(
        this, [this] { deliver(); }, Qt::QueuedConnection);
}

void NetworkManagerLine::deliver() {
    // Cleared before the loop so that an event posted by a listener's reaction can schedule its
    // own delivery. If this loop already takes that event, the extra delivery finds an empty
    // queue.
    deliveryPosted_ = false;
    while (!events_.empty()) {
        const Event e = events_.front();
        events_.pop_front();
        // Checked for each event, as a listener may be removed during a callback. Events without a
        // listener are dropped, not kept for the next one.
        if (listener_ == nullptr) continue;
        switch (e.kind) {
            case Event::Kind::Call:
                listener_->onCallState(e.handle, e.state);
                break;
            case Event::Kind::Created:
                listener_->onConnectionCreated(e.handle);
                break;
            case Event::Kind::Ended:
                listener_->onConnectionEnded(e.handle);
                break;
        }
    }
}

void NetworkManagerLine::setListener(RasListener* listener) {
    // A plain pointer that is not owned: the listener has to stay alive until it is replaced or
    // set to null.
    listener_ = listener;
}

bool NetworkManagerLine::openLineMonitor() {
    // The connections' states come as signals: the line is monitored.
    return true;
}

// ---------------------------------------------------------------- the service

bool NetworkManagerLine::available() {
    if (present_) return true;
    // Away, it still speaks for the connection it left up.
    followInterfacesWithoutService();
    return std::any_of(actives_.begin(), actives_.end(),
                       [](const auto& kv) { return !kv.second.finished && kv.second.reportedUp; });
}

int NetworkManagerLine::enumEntries(std::vector<std::string>& names) {
    names.clear();
    // Tests loaded_ and not present_, so the entries known from an earlier load can still be
    // listed while the service is away.
    if (!loaded_) return err::kServiceUnavailable;
    std::vector<const Profile*> list;
    for (const auto& [path, p] : profiles_) {
        if (p.account()) list.push_back(&p);
    }
    // The path breaks ties between equal names, which keeps the order the same from call to call.
    // Equal names then show as one entry below.
    std::sort(list.begin(), list.end(), [](const Profile* a, const Profile* b) {
        return a->id != b->id ? a->id < b->id : a->path < b->path;
    });
    for (const Profile* p : list) {
        if (std::find(names.begin(), names.end(), p->id) == names.end()) names.push_back(p->id);
    }
    return 0;
}

int NetworkManagerLine::getDialParams(const std::string& entry, DialParams& params,
                                      bool& passwordStored) {
    const Profile* p = profileByName(entry);
    if (p == nullptr) return err::kCannotFindEntry;
    params = DialParams{};
    params.entryName = p->id;
    params.phoneNumber = p->number;
    params.userName = p->user;
    // The password stays in NetworkManager's keeping, never in ours.
    passwordStored = false;
    return 0;
}

int NetworkManagerLine::setDialParams(const DialParams& params, bool) {
    // Nothing is stored in either case; the codes tell an unknown entry from a known one. Account
    // changes go through editEntry().
    return profileByName(params.entryName) == nullptr ? err::kCannotFindEntry : err::kNotSupported;
}

// Maps the reply of a profile change to our codes. Names are mostly compared by their ending,
// because the same error can come under different interface prefixes. A timeout or an unlisted
// error becomes kServiceUnavailable.
int NetworkManagerLine::profileWriteResult(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ReplyMessage) return 0;
    const QString name = reply.errorName();
    // polkit said no: the user may not change the machine's profiles.
    if (name.endsWith(QLatin1String("PermissionDenied")) ||
        name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied")) {
        return err::kAccessDenied;
    }
    if (name.endsWith(QLatin1String("InvalidConnection")) ||
        name.endsWith(QLatin1String("InvalidProperty"))) {
        return err::kInvalidParameter;
    }
    return err::kServiceUnavailable;
}

namespace {

// The account's fields in the profile's own setting. The password goes in the
// profile with no agent flags: NetworkManager keeps it in its own (root-only)
// secret store; it never reaches our files.
void writeFields(QMap<QString, QVariantMap>& settings, const std::string& type,
                 const EntryProperties& e, bool isNew) {
    const QString kind = QString::fromStdString(type);
    QVariantMap& own = settings[kind];
    if (type == "gsm" || type == "cdma") {
        // Number and user name are written even when empty and so replace what the profile had,
        // whereas an empty domain leaves the APN as it was.
        own["number"] = QString::fromStdString(e.phoneNumber);
        // The APN, when given, comes in the entry's domain field.
        if (type == "gsm" && !e.domain.empty()) own["apn"] = QString::fromStdString(e.domain);
    }
    if (type == "gsm" || type == "cdma" || type == "pppoe") {
        own["username"] = QString::fromStdString(e.userName);
        if (!e.password.empty()) {
            own["password"] = QString::fromStdString(e.password);
            // The U suffix matters: the flags are an unsigned D-Bus value, and a plain 0 would be
            // sent as a signed one.
            own["password-flags"] = 0U;
        } else if (!e.storePassword || isNew) {
            // No password kept: NetworkManager asks for it when it dials.
            own.remove("password");
            own["password-flags"] = 2U;  // not saved
        }
    }
}

}  // namespace

int NetworkManagerLine::createEntry(const EntryProperties& entry) {
    if (!present_) return err::kServiceUnavailable;
    // Works on the cached profiles, so a name clash is refused without a call to the service.
    if (const int v = validateEntryName(entry.name); v != 0) return v;
    QMap<QString, QVariantMap> settings;
    // A number makes a mobile broadband profile; without one, PPPoE.
    const std::string type = entry.phoneNumber.empty() ? "pppoe" : "gsm";
    settings["connection"]["id"] = QString::fromStdString(entry.name);
    settings["connection"]["type"] = QString::fromStdString(type);
    settings["connection"]["uuid"] = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Keeps NetworkManager from dialing the new account by itself.
    settings["connection"]["autoconnect"] = false;
    settings["ipv4"]["method"] = QStringLiteral("auto");
    writeFields(settings, type, entry, true);
    const QDBusMessage reply =
        callBounded(kSettingsPath, kSettingsIface, QStringLiteral("AddConnection"),
                    {QVariant::fromValue(settings)});
    const int rc = profileWriteResult(reply);
    if (rc != 0 || reply.arguments().isEmpty()) return rc != 0 ? rc : err::kServiceUnavailable;
    const QString path = objectPath(reply.arguments().front());
    // Read back at once so that the entry can be dialed or listed on return, without waiting for
    // the NewConnection signal. That signal later just refreshes the same path.
    applyProfileSettings(path, callBounded(path, kProfileIface, QStringLiteral("GetSettings"), {}));
    return 0;
}

// Shared path of editEntry() and renameEntry(): find, read, change, write, read back. Update
// replaces the whole profile, so `change` works on the complete current settings and must leave
// alone what it doesn't mean to alter. The blocking calls run no slots, so `p` stays valid for the
// callback.
int NetworkManagerLine::changeProfile(
    const std::string& name,
    const std::function<void(QMap<QString, QVariantMap>&, const Profile&)>& change) {
    if (!present_) return err::kServiceUnavailable;
    const Profile* p = profileByName(name);
    if (p == nullptr) return err::kCannotFindEntry;
    const QString path = p->path;
    const QDBusMessage current =
        callBounded(path, kProfileIface, QStringLiteral("GetSettings"), {});
    if (current.type() != QDBusMessage::ReplyMessage || current.arguments().isEmpty()) {
        return profileWriteResult(current);
    }
    auto settings = qdbus_cast<QMap<QString, QVariantMap>>(current.arguments().front());
    change(settings, *p);
    const int rc = profileWriteResult(callBounded(path, kProfileIface, QStringLiteral("Update"),
                                                  {QVariant::fromValue(settings)}));
    if (rc == 0) {
        applyProfileSettings(path,
                             callBounded(path, kProfileIface, QStringLiteral("GetSettings"), {}));
    }
    return rc;
}

int NetworkManagerLine::editEntry(const EntryProperties& entry) {
    return changeProfile(entry.name, [&](QMap<QString, QVariantMap>& settings, const Profile& p) {
        // The stored type decides which fields are written, so an edit can't turn a PPPoE account
        // into a mobile one by bringing a phone number.
        writeFields(settings, p.type, entry, false);
    });
}

int NetworkManagerLine::renameEntry(const std::string& oldName, const std::string& newName) {
    if (const int v = validateEntryName(newName); v != 0) return v;
    return changeProfile(oldName, [&](QMap<QString, QVariantMap>& settings, const Profile&) {
        settings["connection"]["id"] = QString::fromStdString(newName);
    });
}

int NetworkManagerLine::validateEntryName(const std::string& name) {
    // The length is counted in bytes, so accented letters in UTF-8 take more than one.
    if (name.empty() || name.size() > kMaxEntryName) return err::kInvalidName;
    // Compares with every known profile, not just accounts: a wired profile of that name also
    // blocks it. Renaming an entry to its present name gives kAlreadyExists too.
    for (const auto& [path, p] : profiles_) {
        if (p.id == name) return err::kAlreadyExists;
    }
    return 0;
}

int NetworkManagerLine::deleteEntry(const std::string& name) {
    if (!present_) return err::kServiceUnavailable;
    const Profile* p = profileByName(name);
    if (p == nullptr) return err::kCannotFindEntry;
    // A copy, because `p` points into the table entry that is erased below. The ConnectionRemoved
    // signal that follows finds nothing left to erase.
    const QString path = p->path;
    const int rc =
        profileWriteResult(callBounded(path, kProfileIface, QStringLiteral("Delete"), {}));
    if (rc == 0) profiles_.erase(path);
    return rc;
}

// Starts an activation and returns without waiting for it: 0 means the request is on its way, and
// the outcome is read from events and connectionStatus(). On an early error the handle stays 0.
// After a failed dial the caller must call hangUp() to release the record.
int NetworkManagerLine::dial(const DialParams& params, RasHandle& handle) {
    handle = 0;
    if (!present_) return err::kServiceUnavailable;
    const Profile* p = profileByName(params.entryName);
    if (p == nullptr) return err::kCannotFindEntry;
    for (const auto& [h, a] : actives_) {
        // The profile is up or coming up already: its line is taken.
        if (!a.finished && a.profilePath == p->path) return err::kPortAlreadyOpen;
    }
    Active a;
    a.handle = nextHandle_++;
    a.ours = true;
    a.profilePath = p->path;
    a.name = p->id;
    a.type = p->type;
    a.startUtcMs = clock_.utcNowMs();
    // Set here because the created and dialing events are posted just below; applyActiveState()
    // would otherwise post them again.
    a.announced = true;
    handle = a.handle;
    actives_[handle] = std::move(a);
    post({Event::Kind::Created, handle, 0});
    post({Event::Kind::Call, handle, callstate::kDialing});
    // A value of its own for the callback, as `handle` refers to the caller's variable, which may
    // be gone by then.
    const RasHandle h = handle;
    callAsync(
        kManagerPath, kManagerIface, QStringLiteral("ActivateConnection"),
        {QVariant::fromValue(QDBusObjectPath(p->path)), QVariant::fromValue(QDBusObjectPath("/")),
         QVariant::fromValue(QDBusObjectPath("/"))},
        [this, h](const QDBusMessage& reply) { activationAnswered(h, reply); });
    return 0;
}

void NetworkManagerLine::activationAnswered(RasHandle handle, const QDBusMessage& reply) {
    Active* a = activeByHandle(handle);
    if (a == nullptr || a->finished) return;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        const QString name = reply.errorName();
        int error = err::kServiceUnavailable;
        if (name.endsWith(QLatin1String(".UnknownConnection"))) error = err::kCannotFindEntry;
        if (name.endsWith(QLatin1String(".ConnectionAlreadyActive"))) {
            error = err::kPortAlreadyOpen;
        }
        // No device could carry it: the modem is missing or held by another.
        if (name.endsWith(QLatin1String(".UnknownDevice"))) error = 633;
        // A dial the user gave up ends without an error, even if the request itself failed.
        finish(*a, a->cancelled ? 0 : error);
        return;
    }
    const QString path = objectPath(reply.arguments().front());
    if (Active* known = activeByPath(path); known != nullptr && known != a) {
        // The list told of it first and it was taken for another's: it is ours.
        Active merged = *known;
        merged.handle = handle;
        merged.ours = true;
        merged.announced = true;
        // The dialer holds `handle`, so the data moves under that key and the other record goes.
        // Two live records with one path would leave it open which of them activeByPath() finds.
        actives_.erase(known->handle);
        actives_[handle] = merged;
        a = &actives_[handle];
    } else {
        a->path = path;
        // State changes signalled before the path was known matched no record, so the current
        // state is asked for.
        lookAtActive(path);
    }
    if (a->cancelled) deactivate(path);
}

void NetworkManagerLine::deactivate(const QString& activePath) {
    callAsync(kManagerPath, kManagerIface, QStringLiteral("DeactivateConnection"),
              {QVariant::fromValue(QDBusObjectPath(activePath))}, nullptr);
}

int NetworkManagerLine::hangUp(RasHandle handle) {
    Active* a = activeByHandle(handle);
    if (a == nullptr) return err::kInvalidHandle;
    if (a->finished) {
        actives_.erase(handle);
        return 0;
    }
    if (!present_) return err::kServiceUnavailable;
    // NetworkManager no longer holds it: whoever runs its pppd ends it.
    if (a->orphaned) return err::kNotSupported;
    a->cancelled = true;
    if (!a->path.isEmpty()) deactivate(a->path);
    return 0;
}

int NetworkManagerLine::enumConnections(std::vector<ConnectionInfo>& out) {
    out.clear();
    followInterfacesWithoutService();
    for (const auto& [h, a] : actives_) {
        // Connections started by other programs are listed too, as long as they count as relevant.
        if (a.finished || !relevant(a)) continue;
        ConnectionInfo c;
        c.handle = h;
        c.entryName = a.name;
        c.deviceType = a.type;
        c.deviceName = interfaceOf(a);
        out.push_back(std::move(c));
    }
    return 0;
}

int NetworkManagerLine::connectionStatus(RasHandle handle, ConnectionStatus& out) {
    // May finish and erase the very connection asked about, so it runs before the lookup; the
    // caller then gets kInvalidHandle.
    followInterfacesWithoutService();
    // Finished records are answered as well, unlike in connectionStatistics(), since that is how
    // the dialer learns the error.
    const Active* a = activeByHandle(handle);
    if (a == nullptr) return err::kInvalidHandle;
    out.state = a->dialState;
    out.error = a->error;
    out.deviceType = a->type;
    out.deviceName = interfaceOf(*a);
    return 0;
}

int NetworkManagerLine::connectionStatistics(RasHandle handle, ConnectionStatistics& out) {
    Active* a = activeByHandle(handle);
    if (a == nullptr || a->finished) return err::kInvalidHandle;
    out = ConnectionStatistics{};
    // The bytes of the interface that carries the connection (ppp0 under
    // PPPoE), not those of the profile's device: NetworkManager counts the
    // Ethernet below the PPPoE link over its whole life.
    const std::string iface = interfaceOf(*a);
    const auto tx = sysCounter(iface, "statistics/tx_bytes");
    const auto rx = sysCounter(iface, "statistics/rx_bytes");
    if (tx && rx) {
        if (a->trafficInterface != iface) {
            // A PPP interface is made for its link: all it carried is the
            // session's. Any other was there before; its count starts now.
            a->trafficInterface = iface;
            const bool ownLink = iface.rfind("ppp", 0) == 0;
            a->sentAtStart = ownLink ? 0 : *tx;
            a->receivedAtStart = ownLink ? 0 : *rx;
        }
        a->lastSent = *tx >= a->sentAtStart ? *tx - a->sentAtStart : 0;
        a->lastReceived = *rx >= a->receivedAtStart ? *rx - a->receivedAtStart : 0;
    }
    // An interface already gone (pppd ends it before NetworkManager reports
    // the end) keeps what it counted last: the month's bytes never fall back.
    out.bytesSent = a->lastSent;
    out.bytesReceived = a->lastReceived;
    if (a->startUtcMs != 0) {
        out.connectDurationMs = static_cast<std::uint64_t>(
            std::max<std::int64_t>(0, clock_.utcNowMs() - a->startUtcMs));
    }
    // The link's speed, where its driver tells it (in Mbit/s). A PPP
    // interface has none: under PPPoE it is the Ethernet's below it.
    std::optional<std::uint64_t> speed = sysCounter(iface, "speed");
    if (!speed || *speed == 0) {
        if (const auto it = devices_.find(a->devicePath); it != devices_.end()) {
            speed = sysCounter(it->second.interfaceName.toStdString(), "speed");
        }
    }
    if (speed && *speed > 0 && *speed < 4000) {
        out.bitsPerSecond = static_cast<std::uint32_t>(*speed * 1'000'000ULL);
    }
    return 0;
}

int NetworkManagerLine::ipAddress(RasHandle handle, std::string& out) {
    const Active* a = activeByHandle(handle);
    if (a == nullptr || a->finished) return err::kInvalidHandle;
    // Also the answer while the connection is up but its address hasn't arrived yet.
    if (a->address.empty()) return err::kNoConnection;
    out = a->address;
    return 0;
}

std::string NetworkManagerLine::connectedName() {
    for (const auto& [h, a] : actives_) {
        if (!a.finished && a.reportedUp && relevant(a)) return a.name;
    }
    return {};
}

std::vector<NetworkManagerLine::AccountView> NetworkManagerLine::accounts() const {
    std::vector<AccountView> out;
    for (const auto& [path, p] : profiles_) {
        if (p.account())
            out.push_back({p.id, p.metered == 1 && p.type != "gsm" && p.type != "cdma" &&
                                         p.type != "pppoe" && p.type != "bluetooth"
                                     ? p.type + " (metered)"
                                     : p.type});
    }
    std::sort(out.begin(), out.end(),
              [](const AccountView& a, const AccountView& b) { return a.name < b.name; });
    return out;
}

std::vector<NetworkManagerLine::ActiveView> NetworkManagerLine::activeConnections() const {
    std::vector<ActiveView> out;
    for (const auto& [h, a] : actives_) {
        // Not filtered by relevant(), so ordinary network connections appear here too. A state
        // other than activated or activating is shown as "deactivating".
        if (a.finished) continue;
        const char* state = a.state == kActivated    ? "up"
                            : a.state == kActivating ? "activating"
                                                     : "deactivating";
        out.push_back({a.name, a.type, interfaceOf(a), a.address, state});
    }
    return out;
}

// ---------------------------------------------------------------- the tables

int NetworkManagerLine::errorForDeviceReason(std::uint32_t reason) {
    switch (reason) {
        case 23:  // the modem is busy
            return err::kLineBusy;
        case 7:   // no secrets: the user name or password was refused
        case 34:  // the SIM's PIN check failed
        case 59:  // the SIM's PIN is wrong
            return err::kAuthenticationFailure;
        case 25:  // no carrier: nobody answered
        case 26:  // the dial timed out
        case 11:  // the authenticator timed out
        case 32:  // the mobile network did not register us in time
            return err::kPppTimeout;
        case 28:  // the modem could not be opened: another program holds it
            return err::kPortAlreadyOpen;
        case 24:  // no dial tone
            return 680;
        case 27:  // the dial failed
        case 30:  // the mobile network is not searching
        case 31:  // the mobile network refused the registration
        case 33:  // the registration failed
        case 29:  // the access point name was refused
            return 678;
        case 14:
            // pppd ended without ever making a link: under PPPoE no access
            // concentrator answered its discovery ("Timeout waiting for
            // PADO"), the nobody-answered of a broadband line.
            return err::kPppTimeout;
        case 12:  // pppd did not start
            return 734;
        case 13:
            // pppd closed the link before it came up. NetworkManager gives
            // no reason of its own for a login the peer refused (pppd's "PAP
            // authentication failed" reaches only its log and its exit
            // status), and a refused login is what ends a PPP link between
            // its negotiation and its address.
            return err::kAuthenticationFailure;
        case 36:  // the device was removed
        case 44:  // the Bluetooth link failed
        case 57:  // the modem failed
            return 630;
        case 43:  // no modem
        case 45:  // no SIM
        case 46:  // the SIM wants its PIN
        case 47:  // the SIM wants its PUK
        case 48:  // a wrong SIM
            return 633;
        case 39:  // the user asked
            return 631;
        case 5:   // no address could be had
        case 15:  // DHCP would not start
        case 16:  // DHCP error
        case 17:  // DHCP failed
            return err::kProtocolNotConfigured;
        case 52:  // ModemManager is not running
            return err::kServiceUnavailable;
        default:
            return err::kNoConnection;
    }
}

int NetworkManagerLine::errorForActiveReason(std::uint32_t reason) {
    // These numbers are a different series from the device reasons: 7 is a late service here and
    // missing secrets there, so the two tables can't be swapped.
    switch (reason) {
        case 2:  // the user disconnected
            return 631;
        case 4:  // the service stopped
        case 8:  // the service would not start
            return err::kServiceUnavailable;
        case 5:  // the address configuration was refused
            return err::kProtocolNotConfigured;
        case 6:  // the connection attempt timed out
        case 7:  // the service did not start in time
            return err::kPppTimeout;
        case 9:   // no secrets
        case 10:  // the login failed
            return err::kAuthenticationFailure;
        case 11:  // the profile was removed
            return err::kCannotFindEntry;
        case 13:  // the device could not be made
            return 633;
        case 14:  // the device was removed
            return 630;
        default:
            return err::kNoConnection;
    }
}

ConnState NetworkManagerLine::dialStateForDevice(std::uint32_t deviceState) {
    // A state outside the list, such as 30, falls back to OpenPort. deviceStateChanged() relies on
    // that, as it passes on states the 40 to 100 checks elsewhere hold back.
    switch (deviceState) {
        case 40:  // prepare: the device is opened
            return ConnState::PortOpened;
        case 50:  // config: the modem dials or the link is made
            return ConnState::ConnectDevice;
        case 60:  // need auth: user and password are asked for
            return ConnState::Authenticate;
        case 70:  // ip config: the peer let us in and an address is asked for
            return ConnState::Authenticated;
        case 80:  // ip check
        case 90:  // secondaries
            return ConnState::LogonNetwork;
        case 100:
            return ConnState::Connected;
        default:
            return ConnState::OpenPort;
    }
}

}  // namespace zelvori
