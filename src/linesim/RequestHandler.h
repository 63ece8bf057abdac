#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "linesim/LineSimulator.h"
#include "linesim/Phonebook.h"

namespace zelvori::linesim {

// What a client asked to hear about.
struct ClientInterest {
    bool events = false;  // connection events and the states of its own dials
    bool calls = false;   // call states (the line monitor)
};

// Turns one request line into its reply line. Anything malformed gets an
// error reply; nothing a client sends can reach another client's data except
// what every client may ask for (the phonebook names, the connections).
class RequestHandler {
public:
    struct Diagnostics {
        long pid = 0;
        const std::uint64_t* wakeups = nullptr;
    };

    RequestHandler(LineSimulator& line, Phonebook& phonebook, Diagnostics diag)
        : line_(line), phonebook_(phonebook), diag_(diag) {}

    std::string handle(std::uint64_t client, ClientInterest& interest, std::string_view line);

    // The line that carries an event to a client.
    static std::string eventLine(const LineEvent& e);

private:
    std::string dispatch(std::uint64_t client, ClientInterest& interest,
                         const std::vector<std::string>& f);

    LineSimulator& line_;
    Phonebook& phonebook_;
    Diagnostics diag_;
};

}  // namespace zelvori::linesim
