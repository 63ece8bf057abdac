// The simulated line's daemon answering whatever a client sends, one request
// a line, on a phonebook of its own: every request gets one reply line, and
// no reply ever carries a line break that would split it.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "FakeClock.h"
#include "FakeTimerService.h"
#include "linesim/RequestHandler.h"

namespace {

std::filesystem::path phonebookFile() {
    static const std::filesystem::path file = [] {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("zelvori-fuzz-line-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "book";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvori;
    std::filesystem::remove(phonebookFile());
    test::FakeClock clock;
    test::FakeTimerService timers(clock);
    linesim::Phonebook book(phonebookFile());
    linesim::LineSimulator line(clock, timers, book, nullptr, linesim::LineSimulator::Options{});
    linesim::RequestHandler handler(line, book, linesim::RequestHandler::Diagnostics{1, nullptr});
    linesim::ClientInterest interest;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    int requests = 0;
    while (at < text.size() && requests < 64) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string reply = handler.handle(1, interest, text.substr(at, end - at));
        if (reply.find('\n') != std::string::npos || reply.find('\r') != std::string::npos)
            __builtin_trap();
        // Let the dials a request started move through their states.
        timers.advance(600);
        at = end + 1;
        ++requests;
    }
    return 0;
}
