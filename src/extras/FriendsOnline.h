#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HttpFetcher.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// The friends whose presence on the messenger is shown on the page "Online":
// at most six names, kept in the friends file, each with its last known state.
// During a session they are asked for one after another on the transfer
// control the update download also uses; without a session, or without the
// service's address, nothing is asked and the last states stay.
class FriendsOnline {
public:
    static constexpr int kMaxFriends = 6;
    // In the installation folder.
    static constexpr const char* kFileName = "prieteni";
    // The service's address, section "Startup"; empty switches the check off.
    static constexpr std::string_view kAddressKey = "presenceaddress";
    // The automatic check's interval in minutes, section "Startup".
    static constexpr std::string_view kIntervalKey = "checktime";
    static constexpr int kMaxIntervalMinutes = 99;
    // Larger friends files are not read: six names fit in far less.
    static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

    struct Friend {
        std::string name;
        bool online = false;
    };

    struct Services {
        SettingsStore& store;
        // Null: nothing can be asked.
        HttpFetcher* fetcher;
        std::filesystem::path file;
        // Whether a session runs now; queries are made only then.
        std::function<bool()> sessionRunning;
    };

    explicit FriendsOnline(Services services);
    ~FriendsOnline();
    FriendsOnline(const FriendsOnline&) = delete;
    FriendsOnline& operator=(const FriendsOnline&) = delete;

    // The list, the states or the busy mark changed: the display follows.
    std::function<void()> changed;

    // Fills a cleared list from the friends file, every friend not online.
    // A comma ends a name and quotes around a name are dropped; names after
    // the sixth are left out. A missing or unreadable file is an empty list.
    void load();
    const std::vector<Friend>& friends() const { return friends_; }
    int count() const { return static_cast<int>(friends_.size()); }
    bool canAdd() const { return count() < kMaxFriends; }
    bool canRemove() const { return count() > 0; }
    // A check is under way, or was stopped by another transfer (the busy
    // picture stays until the next check ends).
    bool checking() const { return checking_; }

    // Why queries can or cannot be made, from the address in the settings.
    enum class Service { On, NoAddress, BadAddress, NoTransfer };
    Service service() const;

    enum class AddResult { Added, Empty, Full, Unstorable, WriteFailed };
    // Appends the name (blanks around it dropped) to the list and the file,
    // then checks. Nothing changes unless it is Added.
    AddResult add(std::string_view name);
    // Takes out every friend whose name equals `name` ignoring letter case,
    // rewrites the file and checks. Returns how many went; -1, with nothing
    // changed, when the file could not be written.
    int remove(std::string_view name);

    // Shows each friend's state, asking the service first for each one in
    // turn while a session runs; a check asked for during a query starts
    // again from the first friend once that query is answered.
    void check();

    // A session started: the list is read again and the next automatic check
    // falls due one interval from now.
    void sessionStarted(std::int64_t nowTick);
    // A session ended: the query in flight is dropped, nobody is online.
    void sessionEnded();

    // The interval box: the text it is to show (above 99 minutes, empty or not
    // a number: "0"), stored as "checktime". A non-zero interval schedules the
    // next automatic check one interval after `nowTick`; 0 leaves none.
    std::string setInterval(std::string_view text, std::int64_t nowTick);
    std::int64_t intervalMs() const { return intervalMs_; }
    // "checktime" as the settings hold it now.
    std::string storedInterval() const { return services_.store.startup(kIntervalKey); }
    // The tick count at which the automatic check falls due; empty: none.
    std::optional<std::int64_t> nextCheckTick() const { return nextCheck_; }
    // The always-running tick: a check that has fallen due runs, and the next
    // one is due an interval later.
    void tick(std::int64_t nowTick);

private:
    bool sessionRunning() const { return services_.sessionRunning && services_.sessionRunning(); }
    void notify() const;
    bool writeFile(const std::vector<Friend>& list) const;
    // Goes on from friend `index`; returns once a query is in flight or the walk is over.
    void walkFrom(std::size_t index);
    void answered(std::size_t index, const std::string& name, const FetchResult& result,
                  const std::string& body);
    void dropQuery();

    Services services_;
    std::vector<Friend> friends_;
    bool checking_ = false;
    bool queryInFlight_ = false;
    bool checkAgain_ = false;
    std::int64_t intervalMs_ = 0;
    std::optional<std::int64_t> nextCheck_;
};

}  // namespace zelvori
