/*
 * Keeps a map of ppp interfaces in step with the kernel and tells a listener when one goes up or
 * down. open() subscribes and then reads the present state by dump; processEvents() drains the
 * reports that follow. Both paths end in take(), which parses one message and updates links_; its
 * tell flag is false for dumps, so these change the map without calling the listener, and true for
 * live reports.
 */
#include "platform/ras/PppLinkWatcher.h"

#include <arpa/inet.h>
#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/ras/LinkStart.h"
#include "platform/ras/NetlinkMessages.h"

namespace zelvori::ras {

namespace {

using netlink::align4;
using netlink::eachAttribute;
using netlink::eachMessage;

// A character must follow the prefix: "ppp0" passes, "ppp" alone does not.
bool isPppName(const std::string& name) {
    return name.size() > 3 && name.compare(0, 3, "ppp") == 0;
}

}  // namespace

// The clock is held by reference and must outlive the watcher. setKernelUptime() has to come
// before open() to affect the dating of links found there.
PppLinkWatcher::PppLinkWatcher(const Clock& clock, std::string netClassDir)
    : clock_(clock), netClassDir_(std::move(netClassDir)), uptimeMs_(kernelUptimeMs) {}

PppLinkWatcher::~PppLinkWatcher() {
    if (fd_ >= 0) ::close(fd_);
}

bool PppLinkWatcher::open() {
    if (fd_ >= 0) return true;
    // Subscribed first, so that nothing between the look and the watch is missed.
    fd_ = netlink::routeSocket(RTMGRP_LINK | RTMGRP_IPV4_IFADDR, SOCK_NONBLOCK);
    if (fd_ < 0) return false;
    // Links go before addresses, because take() drops an address whose interface is not yet in
    // links_.
    if (!dump(RTM_GETLINK) || !dump(RTM_GETADDR)) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool PppLinkWatcher::dump(int type) {
    return netlink::dump(
        type, [this](const char* message, std::size_t length) { take(message, length, false); });
}

void PppLinkWatcher::processEvents() {
    if (fd_ < 0) return;
    alignas(nlmsghdr) char buffer[32768];
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Reports were lost (the kernel's queue overflowed): look again.
            if (n < 0 && errno == ENOBUFS) {
                dump(RTM_GETLINK);
                dump(RTM_GETADDR);
                continue;
            }
            return;
        }
        eachMessage(buffer, static_cast<std::size_t>(n), [&](const nlmsghdr& h, const char* m) {
            take(m, h.nlmsg_len, true);
            return true;
        });
    }
}

void PppLinkWatcher::take(const void* data, std::size_t length, bool tell) {
    const char* message = static_cast<const char*>(data);
    nlmsghdr h;
    std::memcpy(&h, message, sizeof h);
    const char* body = message + align4(sizeof(nlmsghdr));
    if (h.nlmsg_type == RTM_NEWLINK || h.nlmsg_type == RTM_DELLINK) {
        if (length < align4(sizeof(nlmsghdr)) + sizeof(ifinfomsg)) return;
        ifinfomsg info;
        std::memcpy(&info, body, sizeof info);
        std::string name;
        eachAttribute(message, length, sizeof(ifinfomsg),
                      [&](unsigned type, const char* value, std::size_t size) {
                          // The attribute's size counts the terminating NUL, which strnlen leaves
                          // out.
                          if (type == IFLA_IFNAME) name.assign(value, strnlen(value, size));
                      });
        const auto known = links_.find(info.ifi_index);
        if (!isPppName(name)) {
            // Renamed away from ppp*: it is no line of ours any more.
            if (known == links_.end()) return;
            // An empty name forces up to false below, so a renamed link is reported down and then
            // erased like a deleted one.
            name.clear();
        }
        const bool up =
            h.nlmsg_type == RTM_NEWLINK && !name.empty() && (info.ifi_flags & IFF_UP) != 0;
        if (known == links_.end()) {
            if (h.nlmsg_type == RTM_DELLINK) return;
            Link link;
            link.index = info.ifi_index;
            link.name = name;
            links_[link.index] = link;
        }
        Link& link = links_[info.ifi_index];
        if (!name.empty()) link.name = name;
        // The listener hears just the change: the kernel sends RTM_NEWLINK for other changes too,
        // and a repeat with the same IFF_UP state tells nothing.
        const bool wasUp = link.up;
        link.up = up;
        if (up && !wasUp) {
            // 0 marks a start still unknown, which an address message can fill in later.
            link.upSinceUtcMs = tell ? clock_.utcNowMs() : 0;
            if (tell && listener_ != nullptr) listener_->linkUp(link);
        } else if (!up && wasUp) {
            // The copy has up false but still the address and start time the link had.
            const Link gone = link;
            if (tell && listener_ != nullptr) listener_->linkDown(gone);
        }
        // Erased last, since link refers into the map until here.
        if (h.nlmsg_type == RTM_DELLINK || name.empty()) links_.erase(info.ifi_index);
        return;
    }
    if (h.nlmsg_type == RTM_NEWADDR || h.nlmsg_type == RTM_DELADDR) {
        if (length < align4(sizeof(nlmsghdr)) + sizeof(ifaddrmsg)) return;
        ifaddrmsg info;
        std::memcpy(&info, body, sizeof info);
        if (info.ifa_family != AF_INET) return;
        const auto it = links_.find(static_cast<int>(info.ifa_index));
        if (it == links_.end()) return;
        std::string local, address;
        std::optional<std::uint32_t> createdCs;
        eachAttribute(message, length, sizeof(ifaddrmsg),
                      [&](unsigned type, const char* value, std::size_t size) {
                          if (type == IFA_CACHEINFO && size >= sizeof(ifa_cacheinfo)) {
                              ifa_cacheinfo cache;
                              std::memcpy(&cache, value, sizeof cache);
                              createdCs = cache.cstamp;
                          }
                          // inet_ntop reads four bytes, so shorter values are passed over.
                          if ((type != IFA_LOCAL && type != IFA_ADDRESS) || size < 4) return;
                          char text[INET_ADDRSTRLEN] = {};
                          if (::inet_ntop(AF_INET, value, text, sizeof text) == nullptr) return;
                          (type == IFA_LOCAL ? local : address) = text;
                      });
        // On a point-to-point link IFA_ADDRESS is the peer's; IFA_LOCAL is ours.
        const std::string own = local.empty() ? address : local;
        if (h.nlmsg_type == RTM_NEWADDR) {
            it->second.address = own;
            // A link found up at the first look is dated by its address: pppd
            // gives it as the link comes up.
            if (it->second.up && it->second.upSinceUtcMs == 0 && createdCs) {
                // With a stamp of 6000 (60 s after boot) and an uptime of 90000 ms the address is
                // 30000 ms old, so the link's start is set 30 s before now. Once set it is no
                // longer 0, and later addresses leave it alone.
                it->second.upSinceUtcMs = clock_.utcNowMs() - addressAgeMs(*createdCs, uptimeMs_());
            }
        } else if (it->second.address == own) {
            // Cleared just when the removed address is the recorded one; losing some other address
            // of the link changes nothing.
            it->second.address.clear();
        }
    }
}

bool PppLinkWatcher::counters(const std::string& name, std::uint64_t& sent,
                              std::uint64_t& received) const {
    // A slash would lead the path out of the interface's own directory. On any failure sent and
    // received stay untouched.
    if (name.empty() || name.find('/') != std::string::npos) return false;
    std::ifstream tx(netClassDir_ + "/" + name + "/statistics/tx_bytes");
    std::ifstream rx(netClassDir_ + "/" + name + "/statistics/rx_bytes");
    unsigned long long t = 0, r = 0;
    if (!(tx >> t) || !(rx >> r)) return false;
    sent = t;
    received = r;
    return true;
}

}  // namespace zelvori::ras
