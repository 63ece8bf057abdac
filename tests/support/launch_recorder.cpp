// Stands in for a program that the launcher starts: appends one line to the
// file named by ZELVORI_LAUNCH_LOG with its argv joined by '\x1f', then, when
// ZELVORI_LAUNCH_SLEEP_MS is set, lingers that long.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    const char* log = std::getenv("ZELVORI_LAUNCH_LOG");
    if (log == nullptr) return 2;
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += '\x1f';
        line += argv[i];
    }
    line += '\n';
    // One write with O_APPEND keeps lines of programs started together whole.
    const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return 3;
    (void)!::write(fd, line.data(), line.size());
    ::close(fd);
    if (const char* ms = std::getenv("ZELVORI_LAUNCH_SLEEP_MS")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(ms)));
    }
    return 0;
}
