#include "clocksync/Form1.h"

#include "clocksync/TimeReply.h"
#include "platform/LocalDateTime.h"

namespace zelvori {

std::string failureText(const ClockSetResult& r) {
    std::string text = "Ceasul nu a putut fi sincronizat!\n";
    text += r.status == ClockSetResult::Status::NotPermitted
                ? "Programul nu are dreptul să schimbe ora sistemului."
                : "Ora sistemului nu a putut fi schimbată.";
    if (!r.detail.empty()) text += "\n(" + r.detail + ")";
    return text;
}

std::string tooFarText(std::int64_t utcSeconds, std::int64_t maxChangeSeconds) {
    return "Ceasul nu a fost schimbat: ora primită de la server, " +
           LocalDateTime::fromEpochMs(utcSeconds * 1000).dateTimeText() +
           " UTC, diferă de ceasul sistemului cu mai mult de " + std::to_string(maxChangeSeconds) +
           " secunde.\nDacă ora este totuși bună: Tempryn --force (sau --max-change-seconds N).";
}

Form1::Form1(const Clock& clock, TimerService& timers, TTOSock& winsock, SystemTimeSetter& setter,
             UserMessages& messages, TemprynSettings settings)
    : clock_(clock),
      timers_(timers),
      Winsock11(winsock),
      setter_(setter),
      messages_(messages),
      settings_(std::move(settings)) {
    Winsock11.events.DataArrival = [this](SocketId s, const std::string& data) {
        Winsock11_DataArrival(s, data);
    };
    Winsock11.events.PeerClosing = [this](SocketId s) { Winsock11_PeerClosing(s); };
}

Form1::~Form1() {
    Winsock11.events.DataArrival = nullptr;
    Winsock11.events.PeerClosing = nullptr;
    timers_.stop(Timer1);
}

void Form1::Form_Load() {
    Timer1 = timers_.singleShot(settings_.limitMs, [this] { Timer1_Timer(); });
    requestStart_ = clock_.tickMs();
    // The connect blocks; it must not outlast the limit, which can only end
    // the program once the connect has returned.
    Winsock11.setConnectTimeoutMs(settings_.limitMs);
    // A failure leaves the program waiting for Timer1.
    socket_ = Winsock11.ConnectTo(settings_.server, settings_.port);
}

void Form1::Timer1_Timer() {
    Timer1 = 0;
    end(Outcome::TimedOut);
}

void Form1::Winsock11_DataArrival(SocketId socketId, const std::string& sData) {
    if (replied_ || ended_ || socketId != socket_) return;
    received_ += sData;
    // A reply may come in as many pieces as the network cut it into.
    if (received_.size() < 4) return;
    replied_ = true;
    // The round trip ends with the byte that completed the reply.
    const std::int64_t elapsedMs = clock_.tickMs() - requestStart_;
    stopWaiting();
    convertAndSet(elapsedMs);
}

void Form1::Winsock11_PeerClosing(SocketId socketId) {
    if (replied_ || ended_ || socketId != socket_) return;
    replied_ = true;
    stopWaiting();
    // Nothing more can come: waiting out the limit would only keep the user waiting.
    end(received_.empty() ? Outcome::ServerClosed : Outcome::BadReply);
}

void Form1::stopWaiting() {
    // Whatever else the server sends must not reach us while a message is open.
    Winsock11.Disconnect(socket_);
    // The limit must not take a message away from the user.
    timers_.stop(Timer1);
    Timer1 = 0;
}

void Form1::convertAndSet(std::int64_t elapsedMs) {
    const auto utc = time_reply::timeToSet(received_, elapsedMs);
    if (!utc) {
        end(Outcome::BadReply);
        return;
    }
    if (settings_.dryRun) {
        const LocalDateTime t = LocalDateTime::fromEpochMs(*utc * 1000);
        messages_.information(
            kTitle, "Ora serverului: " + t.dateTimeText() + " UTC (ceasul nu a fost schimbat)");
        end(Outcome::ClockSet);
        return;
    }
    // A reply years away is far likelier a server's fault (a count of 0 reads
    // as 2036) than the machine's: it is shown, not set, unless forced.
    const std::int64_t changeMs = *utc * 1000 - clock_.utcNowMs();
    if (!settings_.force && (changeMs > settings_.maxChangeSeconds * 1000 ||
                             -changeMs > settings_.maxChangeSeconds * 1000)) {
        messages_.failure(kTitle, tooFarText(*utc, settings_.maxChangeSeconds));
        end(Outcome::TooFar);
        return;
    }
    const ClockSetResult r = setter_.setUtc(*utc);
    if (r.ok()) {
        messages_.information(kTitle, kSuccessText);
        end(Outcome::ClockSet);
    } else {
        messages_.failure(kTitle, failureText(r));
        end(Outcome::ClockSetFailed);
    }
}

void Form1::end(Outcome outcome) {
    if (ended_) return;
    ended_ = true;
    if (Timer1 != 0) timers_.stop(Timer1);
    Timer1 = 0;
    if (socket_ != 0) Winsock11.Disconnect(socket_);
    if (onEnd) onEnd(outcome);
}

}  // namespace zelvori
