// The program list file read field by field, and every field that can be
// stored written back: what is written must read back as the same field.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "extras/ProgramListFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace pl = zelvori::programlist;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& field : pl::readFields(text)) {
        (void)pl::parseField(field);
        (void)pl::fileName(field);
        const auto line = pl::fieldLine(field);
        if (!line) continue;
        const auto back = pl::readFields(*line + std::string(pl::kLineEnd));
        if (back.size() != 1 || back[0] != field) __builtin_trap();
    }
    return 0;
}
