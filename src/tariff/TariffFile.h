#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "common/DataFile.h"
#include "platform/LocalDateTime.h"
#include "tariff/TariffTable.h"

namespace zelvori {

// What one line of a tariff file held, beyond the slots it fills.
struct TariffLineInfo {
    bool present = false;  // the file has this line
    int records = 0;       // "|" found on it, all of them (the table keeps 7)
};

// A field of a record that did not read cleanly. The loader still takes what
// it can (0, or the leading number of a price), so a file keeps loading as it
// always has; the check names each one so that the hours it bills at 0 do not
// go unnoticed.
struct TariffFieldFault {
    enum class Field { StartHour, FirstSeparator, EndHour, SecondSeparator, PulseLength, Price };
    enum class Kind {
        Missing,    // blank or past the end of the line: reads 0
        NotWhole,   // an hour or pulse length with other than digits ("6x"): reads 0
        Negative,   // a price written with "-": reads 0
        Comma,      // a price with "," for its decimal point: only the part before it is read
        NotNumber,  // a price with other text in it: only its leading number is read
        NotAscii,   // a separator outside ASCII: the fields after it are out of place
    };
    int row = 0;     // 1..7
    int record = 0;  // 1..7
    Field field = Field::StartHour;
    Kind kind = Kind::Missing;
    std::string text;  // the field as written
    std::string read;  // what the loader takes from it ("" when it reads 0)
};

// A tariff file as read: the slots of its seven lines and what each line held.
struct ParsedTariff {
    std::array<std::array<TariffSlot, TariffTable::kSlots>, TariffTable::kRows> slots{};
    std::array<TariffLineInfo, TariffTable::kRows> lines{};
    bool euro = true;
    bool moreLines = false;                // text follows the seventh line (it is not read)
    std::vector<TariffFieldFault> faults;  // in file order
};

// A file whose name begins with "$" prices in euro; any other in lei.
bool isEuroTariffName(std::string_view fileName);

// Euro price fields are in ten-thousandths of a euro; files written before
// June 2004 used thousandths, and are read that way while the date is then.
double euroPriceDivisor(const LocalDateTime& today);

// Reads the seven day lines of a tariff file. Never fails: a field that does
// not parse reads 0, lines after the seventh are skipped, and a line however
// long is scanned without being held whole in memory.
ParsedTariff parseTariff(std::istream& in, bool euro, const LocalDateTime& today);
ParsedTariff parseTariff(std::string_view text, bool euro, const LocalDateTime& today);

// A tariff file is seven lines of a few records, a few hundred bytes; a file
// a hundred times larger is something else, and is not read.
constexpr std::uintmax_t kTariffFileMaxBytes = 64 * 1024;

struct TariffFileRead {
    FileRefusal refusal = FileRefusal::None;  // None when read
    ParsedTariff parsed;
};

// Reads one tariff file for Zelvori and for the terminal alike: only a
// regular file of at most kTariffFileMaxBytes, so that a device, a FIFO or a
// huge file never holds the reader.
TariffFileRead readTariffFile(const std::filesystem::path& file, bool euro,
                              const LocalDateTime& today);

// Puts a parsed file into the table: all slots cleared first, then each line
// present sets its row's slots and count. A missing line leaves its row's
// count as the previous file left it.
void applyTariff(const ParsedTariff& parsed, TariffTable& table);

}  // namespace zelvori
