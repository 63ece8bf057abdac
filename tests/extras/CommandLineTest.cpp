/*
 * Checks that a command text is split into words by desktop entry quoting rules, with no shell
 * involved, and that join writes words so that split reads them back unchanged.
 */
#include <gtest/gtest.h>

#include "common/CommandLine.h"

namespace zelvori {
namespace {

using Words = std::vector<std::string>;

TEST(CommandLine, SplitsLikeADesktopEntryWithoutAShell) {
    struct Case {
        std::string text;
        Words words;
    };
    // Within quotes a backslash escapes only a quote, a backslash, $ or a backtick and otherwise
    // stays, as in the Windows path. Quoted parts may touch plain ones and form one word, and ""
    // is an empty word, whereas empty text gives no words.
    const Case cases[] = {
        {"firefox-esr", {"firefox-esr"}},
        {"  /usr/bin/firefox   --new-window  ", {"/usr/bin/firefox", "--new-window"}},
        {"\"/opt/My Browser/br\" --private", {"/opt/My Browser/br", "--private"}},
        {"\"a\\\"b\" \"c\\\\d\" \"e\\$f\" \"g\\`h\"", {"a\"b", "c\\d", "e$f", "g`h"}},
        {"\"C:\\Program Files\\x.exe\"", {"C:\\Program Files\\x.exe"}},  // \P is no escape
        {"br ; rm -rf ~ && $(id) | cat > /tmp/x",
         {"br", ";", "rm", "-rf", "~", "&&", "$(id)", "|", "cat", ">", "/tmp/x"}},
        {"pre\"fix and\"post", {"prefix andpost"}},
        {"\"\"", {""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const auto got = commandline::split(c.text);
        ASSERT_TRUE(got) << c.text;
        EXPECT_EQ(*got, c.words) << c.text;
    }
    // An unclosed quote gives no result at all, rather than the words read so far.
    EXPECT_FALSE(commandline::split("\"/opt/unclosed --x"));
}

TEST(CommandLine, JoinReadsBackAsTheSameWords) {
    const Words sets[] = {
        {"firefox-esr"},
        {"/opt/My Browser/br", "--flag=a b", ""},
        {"a\"b", "c\\d", "$HOME", "`id`", "x;y", "it's", "~", "*", "#"},
    };
    for (const Words& w : sets) {
        const std::string text = commandline::join(w);
        const auto back = commandline::split(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, w) << text;
    }
    // Words without special characters stay unquoted; a blank makes join add quotes.
    EXPECT_EQ(commandline::join({"/usr/bin/firefox", "--new"}), "/usr/bin/firefox --new");
    EXPECT_EQ(commandline::join({"/opt/My Browser/br"}), "\"/opt/My Browser/br\"");
}

}  // namespace
}  // namespace zelvori
