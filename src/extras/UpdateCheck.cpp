/*
 * Runs the update check as a chain of callbacks on a shared transfer control, and examines a
 * tariff before it replaces the installed one. After start has settled the base address, fetchNext
 * begins a transfer and fetched records its result, advances next_ and calls fetchNext again,
 * until the fetch order is used up and installAndAnalyse finishes the run. got_ marks, by position
 * in the fetch order, what arrived; installing and discarding both go by it. cancel clears
 * running_, which makes fetched ignore a late result.
 */
#include "extras/UpdateCheck.h"

#include <fstream>
#include <system_error>

#include "common/DataFile.h"
#include "common/Text.h"
#include "tariff/TariffCheck.h"
#include "tariff/TariffFile.h"

namespace zelvori {

namespace fs = std::filesystem;

namespace {

// Every line ended by CR LF, whatever ended it before (LF, CR LF or CR).
std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // CR LF counts as one line end, so the LF is skipped here; otherwise the pair would
            // come out as two line ends.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out.push_back(c);
        }
    }
    // An unfinished last line gets its line end, while empty text stays empty: "a\rb" becomes
    // "a\r\nb\r\n".
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    return out;
}

// Written as a hidden file beside the tariff, which the tariff lists pass by.
bool replaceWhole(const fs::path& file, const std::string& bytes, std::string& error) {
    // The temporary file lies in the target's own folder because a rename is atomic only within
    // one file system.
    return replaceFileWhole(file, bytes,
                            file.parent_path() / ("." + file.filename().string() + ".new"), &error);
}

}  // namespace

std::optional<std::string> updateBaseAddress(std::string_view setting, std::string& problem) {
    std::string address(trim(setting));
    if (address.empty()) address = std::string(kUpdateSiteDefault);
    while (!address.empty() && address.back() == '/') address.pop_back();
    // Lower case serves the comparisons only; the address is returned with its own capitals, since
    // a path may depend on them.
    const std::string lower = toLowerAscii(address);
    const bool https = lower.rfind("https://", 0) == 0;
    const bool http = lower.rfind("http://", 0) == 0;
    if ((https || http) && isWebAddress(address)) {
        // 8 and 7 are the lengths of the two scheme prefixes. From "localhost:8080/x" the
        // authority is "localhost:8080" and the host "localhost".
        const std::string_view rest = std::string_view(lower).substr(https ? 8 : 7);
        const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
        const std::string_view host = authority.substr(0, authority.find(':'));
        // An "@" puts user data before the host: "localhost:x@other" would pass as localhost here
        // although the host reached is "other".
        if (authority.find('@') == std::string_view::npos &&
            (https || host == "127.0.0.1" || host == "localhost")) {
            return address;
        }
    }
    problem = "the update address \"" + std::string(setting) +
              "\" (\"webpageu\") is refused: only an https address is used";
    return std::nullopt;
}

std::string installTariff(std::string_view downloaded, const fs::path& tariffFolder,
                          const std::string& name, const LocalDateTime& today) {
    if (downloaded.size() > kTariffFileMaxBytes) return "it is larger than a tariff file can be";
    const std::string text = withCrLf(downloaded);
    // The converted text is parsed, so what is checked is exactly what gets written below.
    const ParsedTariff parsed = parseTariff(text, isEuroTariffName(name), today);
    const std::vector<std::string> found = checkTariff(parsed);
    if (!found.empty()) {
        std::string why;
        for (const std::string& f : found) why += (why.empty() ? "" : "; ") + f;
        return why;
    }
    std::string error;
    if (!replaceWhole(tariffFolder / name, text, error)) return error;
    return {};
}

UpdateCheck::UpdateCheck(HttpFetcher& fetcher, SettingsStore& store, const Clock& clock,
                         TimerService& timers, Places places, std::ostream& errors)
    : fetcher_(fetcher),
      store_(store),
      clock_(clock),
      timers_(timers),
      places_(std::move(places)),
      errors_(errors) {}

// The timer and the transfer hold callbacks that capture this object, so both must be stopped
// before it goes away.
UpdateCheck::~UpdateCheck() {
    cancel();
}

bool UpdateCheck::start() {
    if (running_) return false;
    std::string problem;
    const std::optional<std::string> base = updateBaseAddress(store_.startup("webpageu"), problem);
    // A refused address returns before any state changes, so the check stays stopped and start can
    // be called again.
    if (!base) {
        errors_ << "Zelvori: " << problem << "\n";
        return false;
    }
    base_ = *base;
    // Must be set before the first fetch, because fetched drops results while it is false.
    running_ = true;
    next_ = 0;
    got_.fill(false);
    fetchNext();
    return true;
}

void UpdateCheck::cancel() {
    if (!running_) return;
    // Cleared before the transfer is cancelled, so a result delivered during that call is ignored
    // and starts no further fetch.
    running_ = false;
    if (retry_) timers_.stop(retry_);
    retry_ = 0;
    // The transfer in flight is ours unless the check waits for the control.
    if (!waiting_) fetcher_.cancel();
    waiting_ = false;
    discardDownloads();
}

void UpdateCheck::fetchNext() {
    // Reached from the retry timer, this id has already fired; zero tells cancel that there is no
    // timer to stop.
    retry_ = 0;
    if (next_ == kFetchOrder.size()) {
        installAndAnalyse();
        return;
    }
    if (fetcher_.busy()) {
        // Another transfer (the friends' presence) holds the control: wait for it.
        waiting_ = true;
        retry_ = timers_.singleShot(kBusyRetryMs, [this] { fetchNext(); });
        return;
    }
    waiting_ = false;
    const std::string_view name = kFetchOrder[next_];
    // Only what this check fetched is installed: a file left by an earlier,
    // interrupted check is not.
    std::error_code ec;
    fs::remove(downloaded(name), ec);
    fetcher_.fetchToFile(base_ + "/" + std::string(name), downloaded(name),
                         [this](const FetchResult& r) { fetched(r); });
}

void UpdateCheck::fetched(const FetchResult& result) {
    if (!running_) return;
    const std::string_view name = kFetchOrder[next_];
    // next_ still points at the file just fetched, so its result is recorded before the step
    // forward.
    got_[next_] = result.ok();
    // A file that did not come leaves everything as it was.
    if (!result.ok() && result.status != 404) {
        // A 404 passes without a message; other failures are reported. Either way the chain goes
        // on to the next file.
        errors_ << "Zelvori: " << name << " was not fetched: " << result.error << "\n";
    }
    ++next_;
    fetchNext();
}

void UpdateCheck::installAndAnalyse() {
    // The time is read once, so the tariffs and the news date are judged against the same day even
    // across midnight.
    const LocalDateTime today = clock_.localNow();
    for (const std::string_view name : kInstallOrder) {
        std::size_t index = 0;
        while (kFetchOrder[index] != name) ++index;
        if (!got_[index]) continue;
        std::string text;
        const FileRefusal refused = readDataFile(downloaded(name), kTariffFileMaxBytes, text);
        const std::string why = refused == FileRefusal::None
                                    ? installTariff(text, places_.tariffs, std::string(name), today)
                                    : refusalText(refused, kTariffFileMaxBytes);
        if (!why.empty()) {
            errors_ << "Zelvori: the downloaded tariff " << name
                    << " is not installed, the installed one stays: " << why << "\n";
        }
        std::error_code ec;
        // The download is removed whether it was installed or refused.
        fs::remove(downloaded(name), ec);
    }
    // Cleared before the hooks are called, so they see running() as false.
    running_ = false;
    // The last place in the fetch order is the description, "update.txt"; it is acted on after the
    // tariffs have been handled.
    if (got_.back()) {
        std::string text;
        const fs::path description = downloaded(kFetchOrder.back());
        if (readDataFile(description, 64 * 1024, text) == FileRefusal::None) {
            const UpdateAnalysis analysis =
                analyzeUpdate(readUpdateDescription(text), store_, today);
            for (const std::string& p : analysis.problems) errors_ << "Zelvori: " << p << "\n";
            if (hooks_.analysed) hooks_.analysed(analysis);
        }
        std::error_code ec;
        fs::remove(description, ec);
    }
    if (hooks_.finished) hooks_.finished();
}

void UpdateCheck::discardDownloads() {
    for (std::size_t i = 0; i < kFetchOrder.size(); ++i) {
        // Only files recorded as fetched are removed, and the flag is cleared with the file so the
        // two stay in step.
        if (!got_[i]) continue;
        std::error_code ec;
        fs::remove(downloaded(kFetchOrder[i]), ec);
        got_[i] = false;
    }
}

}  // namespace zelvori
