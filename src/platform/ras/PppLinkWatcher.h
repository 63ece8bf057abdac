#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/Clock.h"

namespace zelvori::ras {

// The point-to-point links other programs make (pppd through `pon`, wvdial, a
// 56k modem): every network interface named ppp*, as the kernel reports it
// over rtnetlink. Nothing is polled: the owner watches fd() on its event loop
// and calls processEvents() when it is readable.
class PppLinkWatcher {
public:
    struct Link {
        int index = 0;
        std::string name;
        bool up = false;
        std::string address;  // the link's own IPv4 address; empty before it has one
        // When it came up: seen coming up, or, for a link found up, the
        // moment the kernel made its address; 0 while neither is known.
        std::int64_t upSinceUtcMs = 0;
    };
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void linkUp(const Link&) {}
        virtual void linkDown(const Link&) {}
    };

    explicit PppLinkWatcher(const Clock& clock, std::string netClassDir = "/sys/class/net");
    ~PppLinkWatcher();
    PppLinkWatcher(const PppLinkWatcher&) = delete;
    PppLinkWatcher& operator=(const PppLinkWatcher&) = delete;

    // Joins the kernel's link and address reports and reads the links there
    // are now; false (and nothing is watched) where rtnetlink cannot be used.
    bool open();
    int fd() const { return fd_; }
    // Reads every report waiting; never blocks.
    void processEvents();
    void setListener(Listener* listener) { listener_ = listener; }
    // The kernel's time since boot, which its address stamps count on.
    void setKernelUptime(std::function<std::int64_t()> uptimeMs) {
        uptimeMs_ = std::move(uptimeMs);
    }

    // The ppp links by interface index.
    const std::map<int, Link>& links() const { return links_; }
    // The link's byte counters, from the kernel; false when it has none.
    bool counters(const std::string& name, std::uint64_t& sent, std::uint64_t& received) const;

private:
    void take(const void* data, std::size_t size, bool tell);
    bool dump(int type);

    const Clock& clock_;
    std::string netClassDir_;
    int fd_ = -1;
    Listener* listener_ = nullptr;
    std::map<int, Link> links_;
    std::function<std::int64_t()> uptimeMs_;
};

}  // namespace zelvori::ras
