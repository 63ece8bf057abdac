#include "platform/qt/QtFdWatcher.h"

#include <QSocketNotifier>

namespace zelvori {

QtFdWatcher::~QtFdWatcher() {
    for (auto& [fd, e] : entries_) delete e.notifier;
}

void QtFdWatcher::watchReadable(int fd, std::function<void()> onReadable) {
    auto it = entries_.find(fd);
    if (it != entries_.end()) {
        it->second.callback = std::move(onReadable);
        it->second.notifier->setEnabled(true);
        return;
    }
    auto* n = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    entries_[fd] = Entry{n, std::move(onReadable)};
    connect(n, &QSocketNotifier::activated, this, [this, fd] {
        auto found = entries_.find(fd);
        if (found == entries_.end() || !found->second.notifier->isEnabled()) return;
        std::function<void()> cb = found->second.callback;  // it may unwatch itself
        cb();
    });
}

void QtFdWatcher::unwatch(int fd) {
    auto it = entries_.find(fd);
    if (it == entries_.end()) return;
    // The notifier may be the one whose signal is running; let the loop delete it.
    it->second.notifier->setEnabled(false);
    it->second.notifier->deleteLater();
    entries_.erase(it);
}

}  // namespace zelvori
