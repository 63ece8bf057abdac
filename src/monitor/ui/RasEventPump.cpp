/*
 * Feeds a client's events into the Qt loop by two routes: a notifier on its descriptor, and a
 * check just before the loop blocks. Both routes end in follow(), since processing may have
 * changed the descriptor.
 */
#include "monitor/ui/RasEventPump.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QThread>

#include "platform/ras/LineSimClient.h"

namespace zelvori {

RasEventPump::RasEventPump(ras::LineSimClient& client, QObject* parent)
    : QObject(parent), client_(client) {
    follow();
    if (auto* d = QAbstractEventDispatcher::instance(thread())) {
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &RasEventPump::beforeSleep);
    }
}

RasEventPump::~RasEventPump() = default;

void RasEventPump::follow() {
    const int fd = client_.eventFd();
    if (fd == fd_ && notifier_) return;
    notifier_.reset();
    fd_ = fd;
    // A negative descriptor leaves no notifier, so a later follow() sets up the watch afresh.
    if (fd_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readable(); });
}

void RasEventPump::readable() {
    client_.processEvents();
    follow();
}

void RasEventPump::beforeSleep() {
    if (!client_.hasUndeliveredEvents()) return;
    client_.processEvents();
    follow();
}

}  // namespace zelvori
