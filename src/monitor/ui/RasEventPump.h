#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace zelvori {
namespace ras {
class LineSimClient;
}

// Delivers the line simulator's events on the Qt event loop: it watches the
// client's descriptor and follows it when the client reconnects to a new daemon.
// Events that a request read on its way to the reply are delivered before the
// loop next sleeps: nothing new may ever arrive to wake it for them.
class RasEventPump : public QObject {
    Q_OBJECT
public:
    explicit RasEventPump(ras::LineSimClient& client, QObject* parent = nullptr);
    ~RasEventPump() override;

    // Looks at the descriptor again (after a request may have reconnected).
    void follow();

private:
    void readable();
    void beforeSleep();

    ras::LineSimClient& client_;
    std::unique_ptr<QSocketNotifier> notifier_;
    int fd_ = -1;
};

}  // namespace zelvori
