#include "extras/FriendsOnline.h"

#include "common/DataFile.h"
#include "common/Text.h"
#include "extras/PresenceQuery.h"
#include "extras/ProgramListFormat.h"

namespace zelvori {

FriendsOnline::FriendsOnline(Services services) : services_(std::move(services)) {}

FriendsOnline::~FriendsOnline() {
    dropQuery();
}

void FriendsOnline::notify() const {
    if (changed) changed();
}

void FriendsOnline::load() {
    friends_.clear();
    std::string text;
    if (readDataFile(services_.file, kMaxFileBytes, text) == FileRefusal::None) {
        for (std::string& name : programlist::readFields(text)) {
            if (count() >= kMaxFriends) break;
            friends_.push_back(Friend{std::move(name), false});
        }
    }
    notify();
}

FriendsOnline::Service FriendsOnline::service() const {
    const std::string address = services_.store.startup(kAddressKey);
    if (trim(address).empty()) return Service::NoAddress;
    if (!presence::serviceBase(address)) return Service::BadAddress;
    if (!services_.fetcher) return Service::NoTransfer;
    return Service::On;
}

bool FriendsOnline::writeFile(const std::vector<Friend>& list) const {
    std::string text;
    for (const Friend& f : list) {
        const auto line = programlist::fieldLine(f.name);
        if (!line) return false;
        text += *line;
        text += programlist::kLineEnd;
    }
    // The rename swaps the whole list in one step: a crash leaves the old
    // list or the new one, never a torn one.
    return replaceFileWhole(services_.file, text);
}

FriendsOnline::AddResult FriendsOnline::add(std::string_view name) {
    const std::string_view trimmed = trim(name);
    if (trimmed.empty()) return AddResult::Empty;
    if (!canAdd()) return AddResult::Full;
    // A name the file cannot give back as it was (a line break, or a quote
    // where quotes are needed) would come back as another friend.
    const auto line = programlist::fieldLine(trimmed);
    if (!line || trimmed.find('\0') != std::string_view::npos) return AddResult::Unstorable;
    std::vector<Friend> next = friends_;
    next.push_back(Friend{std::string(trimmed), false});
    if (!writeFile(next)) return AddResult::WriteFailed;
    friends_ = std::move(next);
    notify();
    check();
    return AddResult::Added;
}

int FriendsOnline::remove(std::string_view name) {
    std::vector<Friend> next;
    for (const Friend& f : friends_) {
        if (!equalsNoCase(f.name, name)) next.push_back(f);
    }
    const int removed = count() - static_cast<int>(next.size());
    if (!writeFile(next)) return -1;
    friends_ = std::move(next);
    notify();
    check();
    return removed;
}

void FriendsOnline::check() {
    if (queryInFlight_) {
        // Someone else may have cancelled our query on the shared control:
        // its answer will never come.
        if (services_.fetcher && services_.fetcher->busy()) {
            checkAgain_ = true;
            return;
        }
        queryInFlight_ = false;
    }
    checkAgain_ = false;
    checking_ = true;
    notify();
    walkFrom(0);
}

void FriendsOnline::walkFrom(std::size_t index) {
    const std::string address = services_.store.startup(kAddressKey);
    const auto base = presence::serviceBase(address);
    HttpFetcher* fetcher = services_.fetcher;
    for (; index < friends_.size(); ++index) {
        if (!sessionRunning() || !base || !fetcher) continue;
        // The download of the update holds the control: stop here, the
        // busy picture staying up, rather than break into it.
        if (fetcher->busy()) {
            notify();
            return;
        }
        const std::string name = friends_[index].name;
        queryInFlight_ = true;
        fetcher->fetchText(presence::queryUrl(*base, name),
                           [this, index, name](const FetchResult& result, const std::string& body) {
                               answered(index, name, result, body);
                           });
        return;
    }
    checking_ = false;
    notify();
}

void FriendsOnline::answered(std::size_t index, const std::string& name, const FetchResult& result,
                             const std::string& body) {
    queryInFlight_ = false;
    // The list may have changed meanwhile: the answer is for the friend it was asked for.
    if (result.ok() && sessionRunning() && index < friends_.size() &&
        friends_[index].name == name) {
        if (const auto online = presence::readAnswer(body)) friends_[index].online = *online;
    }
    notify();
    if (checkAgain_) {
        checkAgain_ = false;
        walkFrom(0);
    } else {
        walkFrom(index + 1);
    }
}

void FriendsOnline::dropQuery() {
    if (queryInFlight_ && services_.fetcher) services_.fetcher->cancel();
    queryInFlight_ = false;
    checkAgain_ = false;
}

void FriendsOnline::sessionStarted(std::int64_t nowTick) {
    load();
    if (intervalMs_ > 0) nextCheck_ = nowTick + intervalMs_;
}

void FriendsOnline::sessionEnded() {
    dropQuery();
    for (Friend& f : friends_) f.online = false;
    check();
}

std::string FriendsOnline::setInterval(std::string_view text, std::int64_t nowTick) {
    const std::string_view t = trim(text);
    bool digits = !t.empty();
    for (const char c : t) {
        if (c < '0' || c > '9') digits = false;
    }
    std::string_view value = t;
    while (value.size() > 1 && value.front() == '0') value.remove_prefix(1);
    // More than two digits is above 99 minutes, however many there are.
    int minutes = digits && value.size() <= 2 ? std::stoi(std::string(value)) : 0;
    if (minutes > kMaxIntervalMinutes) minutes = 0;
    const std::string shown = std::to_string(minutes);
    services_.store.setStartup(kIntervalKey, shown);
    intervalMs_ = static_cast<std::int64_t>(minutes) * 60000;
    if (intervalMs_ > 0) {
        nextCheck_ = nowTick + intervalMs_;
    } else {
        nextCheck_.reset();
    }
    return shown;
}

void FriendsOnline::tick(std::int64_t nowTick) {
    if (!nextCheck_ || nowTick < *nextCheck_) return;
    nextCheck_ = nowTick + intervalMs_;
    check();
}

}  // namespace zelvori
