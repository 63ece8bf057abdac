// The line command's look at NetworkManager, through the same backend
// Zelvori times its sessions on.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QEventLoop>

#include "cli/LineCommand.h"
#include "platform/SystemClock.h"
#include "platform/qt/NetworkManagerLine.h"

namespace zelvori::cli {
namespace {

// Qt's bus connections want an application object; the tool has none of its own.
void ensureQtCore() {
    static int argc = 1;
    static char name[] = "zelvori-cli";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

}  // namespace

bool networkManagerAnswers() {
    ensureQtCore();
    return NetworkManagerLine::answersOn(QDBusConnection::systemBus());
}

std::optional<NetworkManagerListing> listNetworkManager() {
    ensureQtCore();
    SystemClock clock;
    NetworkManagerLine line(QDBusConnection::systemBus(), clock);
    if (!line.available()) return std::nullopt;
    // The devices' names and the addresses are asked for after the first
    // look; they are waited for, a little.
    QDeadlineTimer deadline(2000);
    while (line.unansweredCalls() > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    NetworkManagerListing out;
    for (const auto& a : line.accounts()) out.accounts.push_back({a.name, a.type});
    for (const auto& a : line.activeConnections()) {
        out.actives.push_back({a.name, a.type, a.interfaceName, a.address, a.state});
    }
    return out;
}

}  // namespace zelvori::cli
