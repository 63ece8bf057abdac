#pragma once

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/HttpFetcher.h"

namespace zelvori::test {

// Holds each transfer until the test answers it. Records every URL asked and
// every cancel. A file transfer answered Ok writes the body to its
// destination whole, as the real one renames a finished temporary file.
class FakeHttpFetcher final : public HttpFetcher {
public:
    void fetchToFile(const std::string& url, const std::filesystem::path& destination,
                     Done done) override {
        urls.push_back(url);
        pending_ = Pending{destination, std::move(done), nullptr};
    }
    void fetchText(const std::string& url, TextDone done) override {
        urls.push_back(url);
        pending_ = Pending{{}, nullptr, std::move(done)};
    }
    bool busy() const override { return pending_.file || pending_.text; }
    void cancel() override {
        if (busy()) ++cancels;
        pending_ = Pending{};
    }

    // Answers the transfer in flight; false when there is none.
    bool answer(const FetchResult& result, const std::string& body = {}) {
        if (!busy()) return false;
        Pending p = std::move(pending_);
        pending_ = Pending{};
        if (p.file) {
            if (result.ok()) {
                std::ofstream out(p.destination, std::ios::binary | std::ios::trunc);
                out << body;
            }
            p.file(result);
        } else {
            p.text(result, result.ok() ? body : std::string());
        }
        return true;
    }
    bool answerOk(const std::string& body) {
        return answer({FetchResult::Outcome::Ok, 200, {}}, body);
    }
    bool answerStatus(int status) {
        return answer({FetchResult::Outcome::HttpError, status, "HTTP " + std::to_string(status)});
    }
    bool answerFailed() { return answer({FetchResult::Outcome::Failed, 0, "refused"}); }

    std::vector<std::string> urls;
    int cancels = 0;

private:
    struct Pending {
        std::filesystem::path destination;
        Done file;
        TextDone text;
    };
    Pending pending_;
};

}  // namespace zelvori::test
