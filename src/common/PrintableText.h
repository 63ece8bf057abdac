#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvori {

// Length of the valid UTF-8 sequence at s[i] (1 for ASCII); 0 when the byte
// does not begin one (a byte of an old single-byte code page, or junk).
std::size_t utf8SequenceLength(std::string_view s, std::size_t i);

// A text read from a file, made safe to write where a terminal or another
// program reads it: control characters become '?'. Those are the C0 controls
// and DEL (ESC, BEL, line breaks...) and the C1 controls U+0080..U+009F, which
// UTF-8 writes as C2 80..C2 9F. Every other UTF-8 character passes untouched,
// Romanian letters included. A byte that is not part of valid UTF-8 comes from
// an old single-byte file: 0xA0..0xFF are its letters and pass as they are
// (Windows-1250 writes "ş" as 0xBA); 0x80..0x9F would be C1 controls to a
// terminal that reads single bytes and become '?'.
std::string withoutControls(std::string_view text);
// The same, added at the end of `out`.
void appendWithoutControls(std::string& out, std::string_view text);

// The number of characters withoutControls(text) shows as, without making it.
std::size_t printableWidth(std::string_view text);

// True when every byte is a printable ASCII character (0x20..0x7E): such a
// text is its own withoutControls, and shows as many characters as it has bytes.
bool isPrintableAscii(std::string_view text);

}  // namespace zelvori
