// Writes the store from a separate process, for the tests that need two real
// writers or a writer killed half-way.
//
//   registry_writer FILE PREFIX COUNT   writes PREFIX_i = i and "shared" = PREFIX:i
//   registry_writer FILE PREFIX 0       the same, for ever (until killed)
//   ... later                           each pair in one transaction left for
//                                       the disk to take later
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Registry.h"

using zelvori::Registry;
using zelvori::RegRoot;

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 5 && std::string(argv[4]) == "later")) return 2;
    const bool later = argc == 5;
    auto opened = Registry::open(argv[1]);
    if (!opened.registry) {
        std::fprintf(stderr, "%s\n", opened.error.c_str());
        return 3;
    }
    const std::string prefix = argv[2];
    const long count = std::atol(argv[3]);
    const std::string key = "Software\\Test\\Stress";
    for (long i = 1; count == 0 || i <= count; ++i) {
        const std::string n = std::to_string(i);
        Registry& reg = *opened.registry;
        const auto pair = [&] {
            if (!reg.setValue(RegRoot::HKEY_CURRENT_USER, key, prefix + "_" + n, n)) {
                std::fprintf(stderr, "write %ld failed\n", i);
                return false;
            }
            if (!reg.setValue(RegRoot::HKEY_CURRENT_USER, key, "shared", prefix + ":" + n)) {
                std::fprintf(stderr, "shared write %ld failed\n", i);
                return false;
            }
            return true;
        };
        const bool ok = later ? reg.atomically(pair, Registry::Sync::Later) : pair();
        if (!ok) return 4;
    }
    return 0;
}
