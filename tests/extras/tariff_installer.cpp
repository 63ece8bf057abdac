// Installs two tariff files over one another without end, for the test that
// kills it in the middle of an install.
#include <cstdio>
#include <string>

#include "extras/UpdateCheck.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tariff_installer FOLDER FIRST SECOND\n");
        return 64;
    }
    const std::string texts[2] = {argv[2], argv[3]};
    const auto today = zelvori::LocalDateTime::fromDate(2026, 12, 3);
    for (unsigned long i = 0;; ++i) {
        const std::string why =
            zelvori::installTariff(texts[i % 2], argv[1], "$EasyNet.txt", today);
        if (!why.empty()) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
    }
}
