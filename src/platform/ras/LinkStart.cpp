/*
 * Tells how long ago an interface got its IPv4 address, from the creation stamp the kernel keeps
 * with it. interfaceAddressAgeMs picks the interface's addresses out of a netlink dump and has
 * addressAgeMs turn each stamp into an age. The uptime passed in must be on the stamps' own clock,
 * as kernelUptimeMs's is.
 */
#include "platform/ras/LinkStart.h"

#include <linux/if_addr.h>
#include <net/if.h>
#include <sys/socket.h>
#include <time.h>

#include <algorithm>

#include "platform/ras/NetlinkMessages.h"

namespace zelvori::ras {

std::int64_t kernelUptimeMs() {
    // The stamps count jiffies, which stand still in a suspend as the
    // monotonic clock does.
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

std::int64_t addressAgeMs(std::uint32_t createdCs, std::int64_t uptimeMs) {
    // Stamps are 32-bit hundredths of a second, so the uptime is cut to match: a stamp of
    // 4294967290 and a cut uptime of 4 give 10, that is 100 ms.
    const auto nowCs = static_cast<std::uint32_t>(static_cast<std::uint64_t>(uptimeMs / 10));
    // Unsigned arithmetic carries the difference across the stamp's wrap.
    const std::uint32_t ageCs = nowCs - createdCs;
    // A stamp "from the future" (clocks a tick apart) is a link made just now.
    if (ageCs > 0x80000000U) return 0;
    return static_cast<std::int64_t>(ageCs) * 10;
}

std::optional<std::int64_t> interfaceAddressAgeMs(const std::string& name, std::int64_t uptimeMs) {
    if (name.empty() || name.size() >= IF_NAMESIZE) return std::nullopt;
    const unsigned index = ::if_nametoindex(name.c_str());
    if (index == 0) return std::nullopt;
    // Stays empty when no address matches, which differs from an age of 0; of several addresses
    // the greatest age wins, so 300 and 900 ms give 900.
    std::optional<std::int64_t> oldest;
    netlink::dump(RTM_GETADDR, [&](const char* message, std::size_t length) {
        nlmsghdr h;
        std::memcpy(&h, message, sizeof h);
        if (h.nlmsg_type != RTM_NEWADDR ||
            length < netlink::align4(sizeof(nlmsghdr)) + sizeof(ifaddrmsg)) {
            return;
        }
        ifaddrmsg info;
        std::memcpy(&info, message + netlink::align4(sizeof(nlmsghdr)), sizeof info);
        if (info.ifa_family != AF_INET || info.ifa_index != index) return;
        netlink::eachAttribute(message, length, sizeof(ifaddrmsg),
                               [&](unsigned type, const char* value, std::size_t size) {
                                   if (type != IFA_CACHEINFO || size < sizeof(ifa_cacheinfo)) {
                                       return;
                                   }
                                   ifa_cacheinfo cache;
                                   std::memcpy(&cache, value, sizeof cache);
                                   const std::int64_t age = addressAgeMs(cache.cstamp, uptimeMs);
                                   oldest = std::max(oldest.value_or(0), age);
                               });
    });
    return oldest;
}

}  // namespace zelvori::ras
