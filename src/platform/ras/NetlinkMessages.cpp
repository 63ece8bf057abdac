/*
 * Opens route sockets and fetches whole kernel tables over them. dump() gets a blocking socket of
 * its own from routeSocket(), sends one request and hands the answer on message by message until
 * an end mark arrives, then closes the socket. Its answers therefore never mix with the reports
 * queued on a socket the caller has subscribed.
 */
#include "platform/ras/NetlinkMessages.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace zelvori::ras::netlink {

int routeSocket(unsigned groups, int flags) {
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | flags, NETLINK_ROUTE);
    if (fd < 0) return -1;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    // With 0 groups the socket gets just the replies to its own requests; nl_pid stays 0, so the
    // kernel picks a free port id.
    local.nl_groups = groups;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool dump(int type, const std::function<void(const char*, std::size_t)>& take) {
    const int fd = routeSocket(0, 0);
    if (fd < 0) return false;
    struct {
        nlmsghdr header;
        rtgenmsg body;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = static_cast<std::uint16_t>(type);
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.body.rtgen_family = AF_UNSPEC;
    if (::send(fd, &request, sizeof request, 0) != static_cast<ssize_t>(sizeof request)) {
        ::close(fd);
        return false;
    }
    alignas(nlmsghdr) char buffer[32768];
    for (;;) {
        // The kernel answers at once; the bound only keeps a broken one from hanging us.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        bool done = false;
        // An answer may span several reads, so the end mark sets done to leave the outer loop too.
        eachMessage(buffer, static_cast<std::size_t>(n), [&](const nlmsghdr& h, const char* m) {
            if (h.nlmsg_type == NLMSG_DONE || h.nlmsg_type == NLMSG_ERROR) {
                done = true;
                return false;
            }
            take(m, h.nlmsg_len);
            return true;
        });
        if (done) {
            ::close(fd);
            return true;
        }
    }
    ::close(fd);
    return false;
}

}  // namespace zelvori::ras::netlink
