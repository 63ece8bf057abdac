#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvori {

// Command lines such as "explorerpath" are kept as text and split into an
// argument vector the way a desktop entry's Exec line is, never by a shell:
// words are separated by blanks; a double-quoted part may hold blanks, and in
// it a backslash escapes '"', '`', '$' and '\'. Nothing else is special:
// ';', '|', '$(...)' and the like are plain characters of a word.
namespace commandline {

// The words of the text; empty when a quote is left open.
std::optional<std::vector<std::string>> split(std::string_view text);

// The text that split() turns back into exactly these words.
std::string join(const std::vector<std::string>& words);

}  // namespace commandline
}  // namespace zelvori
