#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "invoice/SessionRecord.h"

namespace zelvori {

// The sessions that the billing views list, sort and total. It holds every
// session it is given: a month of any length is listed whole.
class SessionStore {
public:
    void clear() { records_.clear(); }
    std::size_t count() const { return records_.size(); }
    bool empty() const { return records_.empty(); }

    void add(SessionRecord r) { records_.push_back(std::move(r)); }
    // Parses the line with load_element and keeps it.
    void addLine(std::string_view line, int billingYear);

    // Fills the store from an invoice file, skipping the lines that are not
    // sessions; `keep` may refuse a session line before it is parsed. The store
    // is not emptied first. False when the file cannot be opened.
    bool readFile(const std::filesystem::path& file, int billingYear,
                  const std::function<bool(std::string_view)>& keep = {});

    std::vector<SessionRecord>& records() { return records_; }
    const std::vector<SessionRecord>& records() const { return records_; }

private:
    void askForLargePages();

    std::vector<SessionRecord> records_;
};

}  // namespace zelvori
