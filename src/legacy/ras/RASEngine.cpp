/*
 * Owns the shared state and the two lists built on it, and hangs up calls when it goes.
 */
#include "legacy/ras/RASEngine.h"

#include "legacy/ras/RasRaisedError.h"

namespace zelvori {

RASEngine::RASEngine(ras::RasService& service, const Clock& clock)
    : g_(std::make_unique<MRasGlobals>(service, clock)) {
    // Both lists keep a reference to *g_, so it must be created first and destroyed last. Their
    // first readings record failures without raising, which lets the availability check below run.
    phoneEntries_ = std::make_unique<PhoneEntries>(*g_);
    connections_ = std::make_unique<Connections>(*g_);
    if (!service.available()) {
        const int code = ras::err::kServiceUnavailable;
        g_->error.set(1911);
        // Callers see number() as 0x80040000 + 1911 = 0x80040777.
        throw RasRaisedError(1911, "RAS.RASEngine",
                             "RAS Could Not Be Initialized. WIN32 Error: " + std::to_string(code));
    }
}

RASEngine::~RASEngine() {
    std::vector<ras::ConnectionInfo> list;
    // Asks the service afresh, so calls that the model's own list does not hold are hung up too.
    if (g_->service.enumConnections(list) == 0) {
        for (const auto& c : list) g_->service.hangUp(c.handle);
    }
}

}  // namespace zelvori
