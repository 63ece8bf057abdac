#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/HttpProber.h"

namespace zelvori::test {

// Holds each request until the test answers it, or answers at once when
// `autoAnswer` is set. Records every URL asked and every cancel.
class FakeHttpProber final : public HttpProber {
public:
    void probe(const std::string& url, Done done) override {
        urls.push_back(url);
        if (autoAnswer) {
            pending_ = nullptr;
            done(*autoAnswer);
            return;
        }
        pending_ = std::move(done);
    }
    void cancel() override {
        if (pending_) ++cancels;
        pending_ = nullptr;
    }

    bool pending() const { return static_cast<bool>(pending_); }
    // Answers the request in flight; false when there is none.
    bool answer(bool reached) {
        if (!pending_) return false;
        Done d = std::move(pending_);
        pending_ = nullptr;
        d(reached);
        return true;
    }

    std::optional<bool> autoAnswer;
    std::vector<std::string> urls;
    int cancels = 0;

private:
    Done pending_;
};

}  // namespace zelvori::test
