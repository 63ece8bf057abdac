// Reading a file's lines from its end gives the lines reading from its
// beginning gives, in the other order, wherever the blocks it reads cut them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"
#include "invoice/InvoiceFiles.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> forward(const fs::path& file) {
    std::vector<std::string> lines;
    EXPECT_TRUE(forEachLine(file, [&](std::string_view l) { lines.emplace_back(l); }));
    return lines;
}

std::vector<std::string> fromTheEnd(const fs::path& file, std::uintmax_t size) {
    std::vector<std::string> lines;
    EXPECT_TRUE(
        forEachLineFromTheEnd(file, size, [&](std::string_view l) { lines.emplace_back(l); }));
    std::reverse(lines.begin(), lines.end());
    return lines;
}

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(LinesFromTheEnd, TheSameLinesAsFromTheBeginning) {
    test::TempDir dir;
    const fs::path file = dir.path() / "month";
    constexpr std::size_t kBlock = 64 * 1024;
    std::vector<std::string> texts = {"",
                                      "\n",
                                      "\r\n",
                                      "a",
                                      "a\n",
                                      "a\r\n",
                                      "\na",
                                      "a\n\nb",
                                      "a\r\n\r\n",
                                      "\r",
                                      "a\rb\n",
                                      std::string(kBlock - 1, 'x') + "\r\n",
                                      std::string(kBlock, 'x') + "\n",
                                      std::string(kBlock + 1, 'x'),
                                      std::string(3 * kBlock + 7, 'y') + "\r\nlast"};
    // Lines of every length around the blocks' edges, CR LF cut between two blocks.
    std::mt19937 random(42);
    for (int t = 0; t < 12; ++t) {
        std::string text;
        while (text.size() < 3 * kBlock) {
            const std::size_t length = random() % 3 == 0 ? random() % 200 : random() % 70000;
            text += std::string(length, static_cast<char>('a' + random() % 26));
            text += random() % 2 ? "\r\n" : "\n";
            if (random() % 10 == 0) text += "\n";
        }
        if (t % 2) text += "tail without a line end";
        texts.push_back(text);
    }
    // The last block read first begins with the LF of a CR LF whose CR ends
    // the block before it.
    texts.push_back(std::string(10, 'a') + "\r\n" + std::string(kBlock - 1, 'b'));
    for (const auto& text : texts) {
        write(file, text);
        std::vector<std::string> split;
        forEachLineOf(text, [&](std::string_view l) { split.emplace_back(l); });
        const auto lines = forward(file);
        EXPECT_EQ(split, lines) << text.size();
        EXPECT_EQ(fromTheEnd(file, text.size()), lines) << text.size();
    }
}

TEST(LinesFromTheEnd, OnlyTheBytesItIsToldOf) {
    test::TempDir dir;
    const fs::path file = dir.path() / "month";
    write(file, "one\r\ntwo\r\nthree appended later\r\n");
    EXPECT_EQ(fromTheEnd(file, 10), (std::vector<std::string>{"one", "two"}));
    // A file cut shorter than it was is a read error, not fewer lines.
    EXPECT_FALSE(forEachLineFromTheEnd(file, 1000, [](std::string_view) {}));
    EXPECT_FALSE(forEachLineFromTheEnd(dir.path() / "none", 5, [](std::string_view) {}));
}

}  // namespace
}  // namespace zelvori
