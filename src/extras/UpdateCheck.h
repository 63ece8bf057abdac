#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "extras/UpdateDescription.h"
#include "platform/Clock.h"
#include "platform/HttpFetcher.h"
#include "platform/TimerService.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// The product site the files are fetched from, until "webpageu" names another.
inline constexpr std::string_view kUpdateSiteDefault = "https://zelvori.example";

// The base address of the update files, from "webpageu" (empty: the default),
// without its trailing "/". Only https is taken, and plain http on this
// machine (127.0.0.1, localhost); otherwise nullopt and `problem` says why.
std::optional<std::string> updateBaseAddress(std::string_view setting, std::string& problem);

// Installs a downloaded tariff file as Tarife/NAME when the tariff reader
// finds nothing `tariff check` would report. Its lines are written with
// CR LF, as the installed files are, and the file is replaced in one rename,
// so the old file or the new one is there, whole, at any instant. Empty when
// installed, else why not.
std::string installTariff(std::string_view downloaded, const std::filesystem::path& tariffFolder,
                          const std::string& name, const LocalDateTime& today);

// The update check: the four tariff files and the description fetched one
// at a time in a fixed order, then the tariffs installed and the description
// acted on. A check that is cancelled installs nothing it had not installed.
class UpdateCheck {
public:
    static constexpr std::array<std::string_view, 5> kFetchOrder = {
        "$Romtelecom_normal.txt", "$Romtelecom_ASI.txt", "$artelline.txt", "$EasyNet.txt",
        "update.txt"};
    static constexpr std::array<std::string_view, 4> kInstallOrder = {
        "$artelline.txt", "$EasyNet.txt", "$Romtelecom_normal.txt", "$Romtelecom_ASI.txt"};
    // While the shared transfer control carries another transfer, the next
    // fetch waits this long and looks again.
    static constexpr std::int64_t kBusyRetryMs = 500;

    struct Places {
        std::filesystem::path downloads;  // the files land here first
        std::filesystem::path tariffs;    // Tarife
    };
    struct Hooks {
        // The description was read (whether acted on or not).
        std::function<void(const UpdateAnalysis&)> analysed;
        // The check ran to its end (not told after a cancel).
        std::function<void()> finished;
    };

    UpdateCheck(HttpFetcher& fetcher, SettingsStore& store, const Clock& clock,
                TimerService& timers, Places places, std::ostream& errors);
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // Starts the check; false when one runs already or "webpageu" is refused
    // (said on the error stream).
    bool start();
    // Stops a running check: the transfer in flight is abandoned and what was
    // fetched is thrown away.
    void cancel();
    bool running() const { return running_; }
    Hooks& hooks() { return hooks_; }

private:
    void fetchNext();
    void fetched(const FetchResult& result);
    void installAndAnalyse();
    void discardDownloads();
    std::filesystem::path downloaded(std::string_view name) const {
        return places_.downloads / std::string(name);
    }

    HttpFetcher& fetcher_;
    SettingsStore& store_;
    const Clock& clock_;
    TimerService& timers_;
    Places places_;
    std::ostream& errors_;
    Hooks hooks_;

    bool running_ = false;
    std::string base_;
    std::size_t next_ = 0;
    std::array<bool, kFetchOrder.size()> got_{};
    bool waiting_ = false;  // for the control, held by another transfer
    TimerService::TimerId retry_ = 0;
};

}  // namespace zelvori
