#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "legacy/apitimer/IApiTimer.h"
#include "platform/TimerService.h"

namespace zelvori {

// Registers live timer objects with the timer service and routes each tick
// back to its object. One per process; the registry does not own the objects.
class ModApiTimer {
public:
    explicit ModApiTimer(TimerService& service) : service_(service) {}
    ~ModApiTimer();
    ModApiTimer(const ModApiTimer&) = delete;
    ModApiTimer& operator=(const ModApiTimer&) = delete;

    // Starts a periodic system timer for the object; returns its identifier.
    std::int32_t Start(IApiTimer* object, WindowHandle target, std::int32_t periodMs);
    // Kills the system timer when it is registered, and forgets it.
    void Stop(WindowHandle target, std::int32_t id);
    // The system's callback: hands the tick to the object the identifier names.
    void TickProc(WindowHandle target, std::int32_t id);
    // Lets the timer sleep until the clock's tick count reaches tickMs.
    void Defer(std::int32_t id, std::int64_t tickMs);
    // Lets the timer wait for the whole second the other coarse timers share.
    void SetCoarse(std::int32_t id, bool coarse);
    // Moves the whole seconds every coarse timer shares (see TimerService::alignSeconds).
    void AlignSeconds(std::optional<std::int64_t> tickMs) { service_.alignSeconds(tickMs); }

    bool HasRegistry() const { return registry_.has_value(); }
    std::size_t RegisteredCount() const { return registry_ ? registry_->size() : 0; }
    const IApiTimer* LastTicked() const { return lastTicked_; }

private:
    TimerService& service_;
    // Key: the identifier's decimal text, as the system's callback delivers it.
    std::optional<std::unordered_map<std::string, IApiTimer*>> registry_;
    IApiTimer* lastTicked_ = nullptr;
};

}  // namespace zelvori
