#include "monitor/ui/RasEventPump.h"

#include <QSocketNotifier>

#include "platform/ras/LineSimClient.h"

namespace zelvori {

RasEventPump::RasEventPump(ras::LineSimClient& client, QObject* parent)
    : QObject(parent), client_(client) {
    if (client_.queuedEventFd() >= 0) {
        queueNotifier_ =
            std::make_unique<QSocketNotifier>(client_.queuedEventFd(), QSocketNotifier::Read);
        connect(queueNotifier_.get(), &QSocketNotifier::activated, this, [this] { readable(); });
    }
    follow();
}

RasEventPump::~RasEventPump() = default;

void RasEventPump::follow() {
    const int fd = client_.eventFd();
    if (fd == fd_ && notifier_) return;
    notifier_.reset();
    fd_ = fd;
    if (fd_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readable(); });
}

void RasEventPump::readable() {
    client_.processEvents();
    follow();
}

}  // namespace zelvori
