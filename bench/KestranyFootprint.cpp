// Kestrany's memory and wake-ups while it probes every 5 s: runs the real
// program against a local HTTP server with a store in a temporary folder and
// reads /proc over a measuring window (60 s unless a number of seconds is given).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "HttpTestServer.h"
#include "TempDir.h"
#include "settings/SettingsStore.h"

extern char** environ;
namespace fs = std::filesystem;
using namespace zelvori;

namespace {

// The colon keeps a longer field name from matching. atol skips the blanks and stops at the unit,
// so "VmRSS:   5120 kB" gives 5120. A missing file or field gives 0.
long statusField(const fs::path& status, const std::string& name) {
    std::ifstream in(status);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
    }
    return 0;
}

struct Sample {
    long switches = 0;  // voluntary and involuntary, summed over the threads
    long threads = 0;
};

// Goes through the task folder because the switch counts in a process's own status file cover its
// main thread alone. The counts run from each thread's start, so only the difference of two
// samples means anything.
Sample sample(pid_t pid) {
    Sample s;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& t : fs::directory_iterator(tasks, ec)) {
        s.switches += statusField(t.path() / "status", "voluntary_ctxt_switches") +
                      statusField(t.path() / "status", "nonvoluntary_ctxt_switches");
        ++s.threads;
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    test::TempConfigHome home;
    auto reg = Registry::open(home.storeFile()).registry;
    SettingsStore settings(*reg);
    test::HttpTestServer server;
    if (!server.start()) return 1;
    // All settings are stored before the program starts, so it finds them at its first read.
    // "online" begins as false and nothing else here sets it to true, so the wait below ends only
    // when the program has done so.
    settings.setStartup("pingadress", server.url());
    settings.setStartup("pingtime", "5");
    settings.setStartup("ready", "false");
    settings.setStartup("online", "false");
    settings.setStartup("startexplorer", "false");

    char* args[] = {const_cast<char*>(KESTRANY), nullptr};
    pid_t pid = -1;
    // posix_spawn returns the error number itself, hence the test against 0. The child gets this
    // process's environment as it stands now.
    if (posix_spawn(&pid, KESTRANY, nullptr, nullptr, args, environ) != 0) return 1;
    // Waits at most about 10 s: 500 rounds of 20 ms.
    for (int i = 0; i < 500 && settings.startup("online") != "true"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (settings.startup("online") != "true") {
        std::fprintf(stderr, "Kestrany never reached the server\n");
        kill(pid, SIGKILL);
        return 1;
    }
    // Lets the start-up work settle, so that its switches fall before the first sample.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const fs::path status = "/proc/" + std::to_string(pid) + "/status";
    const Sample a = sample(pid);
    const int probesBefore = server.requestCount();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const Sample b = sample(pid);
    const int probes = server.requestCount() - probesBefore;
    const long rss = statusField(status, "VmRSS");
    const long hwm = statusField(status, "VmHWM");
    // PSS counts a page shared by several processes in equal parts, so it comes out below RSS when
    // libraries are shared. It stays 0 if the rollup can't be read.
    long pss = 0;
    {
        std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("Pss:", 0) == 0) pss = std::atol(line.c_str() + 4);
        }
    }
    // Setting "ready" asks the program to end; the time printed runs from here until waitpid has
    // collected it.
    settings.setStartup("ready", "true");
    const auto t0 = std::chrono::steady_clock::now();
    int st = 0;
    waitpid(pid, &st, 0);
    const auto endMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();

    std::printf("window            %d s, probing every 5 s (%d probes answered)\n", seconds,
                probes);
    std::printf("threads           %ld\n", b.threads);
    std::printf("RSS               %ld KiB (peak %ld KiB, PSS %ld KiB)\n", rss, hwm, pss);
    // For example, 120 switches in 60 s with 12 probes print as 2.00 wake-ups/s and 10.0 per
    // probe. With no probes the last figure is 0.0 instead of a division by zero.
    std::printf("context switches  %ld = %.2f wake-ups/s (%.1f per probe)\n",
                b.switches - a.switches, static_cast<double>(b.switches - a.switches) / seconds,
                probes > 0 ? static_cast<double>(b.switches - a.switches) / probes : 0.0);
    // "ready" is read back after the program has gone, so it shows what was left in the store. An
    // exit of -1 means it didn't exit normally, as when a signal ended it.
    std::printf("end on ready      %lld ms, ready=%s, exit %d\n", static_cast<long long>(endMs),
                settings.startup("ready").c_str(), WIFEXITED(st) ? WEXITSTATUS(st) : -1);
    return 0;
}
