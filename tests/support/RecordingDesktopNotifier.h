#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/DesktopNotifier.h"

namespace zelvori::test {

// Records each notification sent: summary and body, in order.
class RecordingDesktopNotifier final : public DesktopNotifier {
public:
    void notify(const std::string& summary, const std::string& body) override {
        sent.emplace_back(summary, body);
    }
    std::vector<std::pair<std::string, std::string>> sent;
};

}  // namespace zelvori::test
