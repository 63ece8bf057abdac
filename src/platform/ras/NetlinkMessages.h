#pragma once

// Reading the kernel's rtnetlink messages, for the PPP link watch and the
// dating of links found up.

#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <cstddef>
#include <cstring>
#include <functional>

namespace zelvori::ras::netlink {

constexpr std::size_t align4(std::size_t n) {
    return (n + 3) & ~static_cast<std::size_t>(3);
}

// Walks the messages of one read (the kernel's macros cast in ways the
// build's warnings refuse). `visit(header, message)` returns false to stop.
template <typename Visit>
void eachMessage(const char* buffer, std::size_t size, Visit visit) {
    std::size_t at = 0;
    while (at + sizeof(nlmsghdr) <= size) {
        nlmsghdr h;
        std::memcpy(&h, buffer + at, sizeof h);
        if (h.nlmsg_len < sizeof(nlmsghdr) || at + h.nlmsg_len > size) return;
        if (!visit(h, buffer + at)) return;
        at += align4(h.nlmsg_len);
    }
}

// Walks the attributes after a message's fixed part of `fixed` bytes.
template <typename Visit>
void eachAttribute(const char* message, std::size_t length, std::size_t fixed, Visit visit) {
    std::size_t at = align4(sizeof(nlmsghdr)) + align4(fixed);
    while (at + sizeof(rtattr) <= length) {
        rtattr a;
        std::memcpy(&a, message + at, sizeof a);
        if (a.rta_len < sizeof(rtattr) || at + a.rta_len > length) return;
        const std::size_t data = align4(sizeof(rtattr));
        visit(a.rta_type, message + at + data, a.rta_len - data);
        at += align4(a.rta_len);
    }
}

// A route socket bound to `groups`; -1 when none can be had.
int routeSocket(unsigned groups, int flags);

// Asks the kernel for every object of one kind (RTM_GETLINK, RTM_GETADDR) and
// hands each message of the answer to `take(message, length)`; false when the
// answer did not come whole.
bool dump(int type, const std::function<void(const char*, std::size_t)>& take);

}  // namespace zelvori::ras::netlink
