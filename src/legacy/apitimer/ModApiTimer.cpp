/*
 * Starts service timers for objects and maps each identifier's text to its object, so that a tick
 * carrying only an identifier finds its receiver. Start adds an entry and Stop removes it,
 * dropping the map with its last entry; Defer and SetCoarse ignore identifiers that the map does
 * not hold.
 */
#include "legacy/apitimer/ModApiTimer.h"

#include <memory>

namespace zelvori {

ModApiTimer::~ModApiTimer() {
    if (!registry_) return;
    for (const auto& [key, obj] : *registry_) {
        service_.stop(static_cast<TimerService::TimerId>(std::stoll(key)));
    }
}

std::int32_t ModApiTimer::Start(IApiTimer* object, WindowHandle target, std::int32_t periodMs) {
    lastTicked_ = object;
    // The identifier is known only once the service returns it; the callback
    // reads it from the cell.
    auto cell = std::make_shared<std::int32_t>(0);
    // Periods below 1 are raised to 1, so both 0 and -5 start as 1.
    const auto sid = service_.start(periodMs < 1 ? 1 : periodMs,
                                    [this, target, cell] { TickProc(target, *cell); });
    const auto id = static_cast<std::int32_t>(sid);
    *cell = id;
    if (!registry_) registry_.emplace();
    (*registry_)[std::to_string(id)] = object;
    return id;
}

void ModApiTimer::Stop(WindowHandle /*target*/, std::int32_t id) {
    if (!registry_) return;
    const auto it = registry_->find(std::to_string(id));
    if (it == registry_->end()) return;
    service_.stop(static_cast<TimerService::TimerId>(id));
    // The cached pointer must go with its entry, or a later tick could reach an object that has
    // since been destroyed.
    if (lastTicked_ == it->second) lastTicked_ = nullptr;
    registry_->erase(it);
    if (registry_->empty()) {
        registry_.reset();
        lastTicked_ = nullptr;
    }
}

void ModApiTimer::TickProc(WindowHandle /*target*/, std::int32_t id) {
    try {
        // Repeated ticks of one timer skip the map lookup through the cached object. When the
        // identifier differs, the map decides, and a tick whose identifier is no longer registered
        // is dropped.
        if (lastTicked_ == nullptr || lastTicked_->TimerId() != id) {
            lastTicked_ = nullptr;
            if (!registry_) return;
            const auto it = registry_->find(std::to_string(id));
            if (it == registry_->end()) return;
            lastTicked_ = it->second;
        }
        lastTicked_->TickTimer();
    } catch (...) {
        // A failing handler must not take the timer module down with it.
    }
}

void ModApiTimer::Defer(std::int32_t id, std::int64_t tickMs) {
    if (!registry_ || registry_->count(std::to_string(id)) == 0) return;
    service_.deferUntil(static_cast<TimerService::TimerId>(id), tickMs);
}

void ModApiTimer::SetCoarse(std::int32_t id, bool coarse) {
    if (!registry_ || registry_->count(std::to_string(id)) == 0) return;
    service_.setCoarse(static_cast<TimerService::TimerId>(id), coarse);
}

}  // namespace zelvori
