#pragma once

#include <cstdint>
#include <memory>

#include "legacy/ras/Connection.h"
#include "legacy/ras/Connections.h"
#include "legacy/ras/MRasGlobals.h"
#include "legacy/ras/PhoneEntries.h"
#include "legacy/ras/PhoneEntry.h"
#include "legacy/ras/RASError.h"

namespace zelvori {

// The root of the RAS object model. Made fresh before every dial; destroying
// it hangs up every active connection.
class RASEngine {
public:
    // Raises 1911 "RAS Could Not Be Initialized" when the service cannot be reached.
    RASEngine(ras::RasService& service, const Clock& clock);
    ~RASEngine();
    RASEngine(const RASEngine&) = delete;
    RASEngine& operator=(const RASEngine&) = delete;

    // This platform answers as the NT family, version 5.1.
    float OSVersion() const { return 5.1f; }
    std::uint32_t OSBuildNumber() const { return 2600; }
    std::uint32_t OSType() const { return 2; }

    RASError& rasError() { return g_->error; }
    PhoneEntries& phoneEntries() { return *phoneEntries_; }
    PhoneEntry* phoneEntry(int index) { return phoneEntries_->item(index); }
    Connections& connections() { return *connections_; }
    Connection* connection(int index) { return connections_->item(index); }

    std::int64_t dialStartTick() const { return g_->dialStartTick; }
    ras::RasHandle dialTag() const { return g_->dialTag; }

private:
    std::unique_ptr<MRasGlobals> g_;
    std::unique_ptr<PhoneEntries> phoneEntries_;
    std::unique_ptr<Connections> connections_;
};

}  // namespace zelvori
