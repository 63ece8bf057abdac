#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelvori::ras {

// When a link found already up came up. The kernel stamps each address with
// the moment it was made, in centiseconds since boot, and pppd gives a PPP
// link its address as the link comes up (NetworkManager's PPPoE included):
// the stamp outlives any program that was watching, so a link that was up
// before we looked, or while we were not running, is still dated by it.

// Milliseconds since boot on the clock the kernel's address stamps count on.
std::int64_t kernelUptimeMs();

// How long ago an address stamped `createdCs` was made, `uptimeMs` after boot.
// The stamp is 32 bits of centiseconds and wraps after 497 days.
std::int64_t addressAgeMs(std::uint32_t createdCs, std::int64_t uptimeMs);

// The age of the oldest IPv4 address of the interface `name`, asked of the
// kernel once; nullopt when it has none or cannot be asked.
std::optional<std::int64_t> interfaceAddressAgeMs(const std::string& name, std::int64_t uptimeMs);

}  // namespace zelvori::ras
