#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/DurableFiles.h"

namespace zelvori::test {

// Records every append; passes it on to a real implementation unless told to
// fail (a full disk, a folder that cannot be written).
class FakeDurableFiles final : public DurableFiles {
public:
    explicit FakeDurableFiles(DurableFiles* real = nullptr) : real_(real) {}

    Result appendDurably(const std::filesystem::path& file, std::string_view prefixIfNew,
                         std::string_view bytes) override {
        appends.push_back({file, std::string(prefixIfNew), std::string(bytes)});
        if (fail || real_ == nullptr) return {false, failure};
        return real_->appendDurably(file, prefixIfNew, bytes);
    }

    struct Append {
        std::filesystem::path file;
        std::string prefixIfNew;
        std::string bytes;
    };
    std::vector<Append> appends;
    bool fail = false;
    std::string failure = "No space left on device";

private:
    DurableFiles* real_;
};

}  // namespace zelvori::test
