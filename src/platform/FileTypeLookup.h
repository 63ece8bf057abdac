#pragma once

#include <string>
#include <string_view>

namespace zelvori {

// The program that opens files of a given extension ("pdf", "html").
class FileTypeLookup {
public:
    virtual ~FileTypeLookup() = default;
    // The program's command line as the desktop declares it (field codes such
    // as %f or %u included), or empty text when there is none.
    virtual std::string commandFor(std::string_view extension) const = 0;
};

}  // namespace zelvori
