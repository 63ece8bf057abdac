/*
 * Keeps one QSocketNotifier and one callback per descriptor: watching a descriptor again replaces
 * its callback and re-enables the notifier, while unwatch() erases the entry and leaves the
 * notifier to the event loop.
 */
#pragma once

#include <QObject>
#include <map>

#include "platform/FdWatcher.h"

class QSocketNotifier;

namespace zelvori {

// Descriptor readability on the Qt event loop.
class QtFdWatcher final : public QObject, public FdWatcher {
    Q_OBJECT
public:
    explicit QtFdWatcher(QObject* parent = nullptr) : QObject(parent) {}
    ~QtFdWatcher() override;

    void watchReadable(int fd, std::function<void()> onReadable) override;
    void unwatch(int fd) override;

private:
    struct Entry {
        QSocketNotifier* notifier = nullptr;
        std::function<void()> callback;
    };
    std::map<int, Entry> entries_;
};

}  // namespace zelvori
