/*
 * Answers text requests from clients of the simulated line. A line is split into fields, the first
 * field names the verb, and the verb together with its field count picks the branch that calls the
 * phonebook or the line. The result goes back as OK with encoded fields, or as ERR with a code.
 * Subscriptions are kept in the caller's ClientInterest, not here, and events leave by a separate
 * path that formats them as EVT lines.
 */
#include "linesim/RequestHandler.h"

#include "platform/ras/RasProtocol.h"

namespace zelvori::linesim {
using namespace ras;

namespace {
// With no fields the line is the bare word OK, so an empty list and a plain success read the same.
std::string ok(const std::vector<std::string>& fields = {}) {
    std::string line = "OK";
    for (const auto& f : fields) {
        line += ' ';
        line += proto::encodeField(f);
    }
    return line;
}
std::string error(int code) {
    return "ERR " + std::to_string(code);
}
std::string reply(int code) {
    return code == 0 ? ok() : error(code);
}

// Zero is refused, and the range is tested before the cast, so 4294967296 is an error rather than
// a number cut down to some other handle. On failure h keeps its old value.
bool parseHandle(const std::string& text, RasHandle& h) {
    unsigned long long v = 0;
    if (!proto::parseUint(text, v) || v == 0 || v > 0xffffffffULL) return false;
    h = static_cast<RasHandle>(v);
    return true;
}

// The count is tested first because the indexing below relies on it. An unknown fail mode is
// noticed last, when p is already partly filled, so p may be used only after true.
bool parseEntry(const std::vector<std::string>& f, EntryProperties& p) {
    // VERB name phone user password storepw domain fail
    if (f.size() != 8 || (f[5] != "0" && f[5] != "1")) return false;
    p.name = f[1];
    p.phoneNumber = f[2];
    p.userName = f[3];
    p.password = f[4];
    p.storePassword = f[5] == "1";
    p.domain = f[6];
    return parseFailMode(f[7], p.fail);
}
}  // namespace

std::string RequestHandler::eventLine(const LineEvent& e) {
    switch (e.kind) {
        case LineEvent::Kind::DialState:
            return proto::join({"EVT", "STATE", std::to_string(e.handle), std::to_string(e.value),
                                std::to_string(e.error)});
        case LineEvent::Kind::ConnectionCreated:
            return proto::join({"EVT", "CREATED", std::to_string(e.handle)});
        case LineEvent::Kind::ConnectionEnded:
            return proto::join({"EVT", "ENDED", std::to_string(e.handle)});
        case LineEvent::Kind::CallState:
            return proto::join({"EVT", "CALL", std::to_string(e.handle), std::to_string(e.value)});
    }
    // Reached only by a kind outside the four above; the caller then gets an empty line.
    return {};
}

std::string RequestHandler::handle(std::uint64_t client, ClientInterest& interest,
                                   std::string_view line) {
    std::vector<std::string> f;
    // The length is tested first, so an overlong line is refused without being parsed.
    if (line.size() > proto::kMaxRequestLine || !proto::parse(line, f)) {
        return error(err::kInvalidParameter);
    }
    return dispatch(client, interest, f);
}

// Counts include the verb, so n == 2 means one argument, and each branch settles the count before
// it indexes f. A known verb with the wrong count matches nothing and ends in the same
// kInvalidParameter as an unknown one.
std::string RequestHandler::dispatch(std::uint64_t client, ClientInterest& interest,
                                     const std::vector<std::string>& f) {
    const std::string& verb = f[0];
    const std::size_t n = f.size();
    RasHandle h = 0;
    if (verb == "HELLO" && n == 1) return ok({std::to_string(diag_.pid)});
    if (verb == "DIAG" && n == 1) {
        // The counter is read through its pointer at each request, so the reply carries the
        // current value, or 0 when no counter was given.
        return ok({std::to_string(diag_.pid),
                   std::to_string(diag_.wakeups != nullptr ? *diag_.wakeups : 0)});
    }
    if (verb == "EVENTS" && n == 1) {
        // No verb clears this flag or the one LINE sets; asking twice changes nothing.
        interest.events = true;
        return ok();
    }
    if (verb == "LINE" && n == 1) {
        interest.calls = true;
        return ok();
    }
    if (verb == "ENTRIES" && n == 1) {
        std::vector<std::string> names;
        for (const auto& e : phonebook_.entries()) names.push_back(e.name);
        return ok(names);
    }
    if (verb == "ENTRY" && n == 2) {
        const PhonebookEntry* e = phonebook_.find(f[1]);
        if (e == nullptr) return error(err::kCannotFindEntry);
        return ok({e->name, e->phoneNumber, e->userName, e->domain, failModeName(e->fail),
                   e->passwordStored ? "1" : "0"});
    }
    if (verb == "PARAMS" && n == 2) {
        const PhonebookEntry* e = phonebook_.find(f[1]);
        if (e == nullptr) return error(err::kCannotFindEntry);
        // The last field is sent empty when no password is stored, which keeps the reply at seven
        // fields.
        return ok({e->name, e->phoneNumber, e->callbackNumber, e->userName, e->domain,
                   e->passwordStored ? "1" : "0", e->passwordStored ? e->password : ""});
    }
    if (verb == "SETPARAMS" && n == 8 && (f[7] == "0" || f[7] == "1")) {
        // Filled by position: the order of DialParams' members is the order of the fields in the
        // request, here and in DIAL.
        DialParams p{f[1], f[2], f[3], f[4], f[5], f[6]};
        return reply(phonebook_.setDialParams(p, f[7] == "1"));
    }
    EntryProperties props;
    if (verb == "NEW" && parseEntry(f, props)) return reply(phonebook_.create(props));
    if (verb == "EDIT" && parseEntry(f, props)) return reply(phonebook_.edit(props));
    if (verb == "RENAME" && n == 3) return reply(phonebook_.rename(f[1], f[2]));
    if (verb == "VALIDATE" && n == 2) return reply(phonebook_.validateName(f[1]));
    if (verb == "DELETE" && n == 2) return reply(phonebook_.remove(f[1]));
    if (verb == "DIAL" && n == 7) {
        DialParams p{f[1], f[2], f[3], f[4], f[5], f[6]};
        const int rc = line_.dial(p, client, h);
        return rc == 0 ? ok({std::to_string(h)}) : error(rc);
    }
    if (verb == "HANGUP" && n == 2) {
        // Text that is no handle gets kInvalidHandle without the line being asked.
        return parseHandle(f[1], h) ? reply(line_.hangUp(h)) : error(err::kInvalidHandle);
    }
    if (verb == "DROP" && n == 2) return reply(line_.drop(f[1]));
    if (verb == "CONNS" && n == 1) {
        std::vector<std::string> out;
        for (const auto& c : line_.connections()) {
            // A flat list with no count: four fields a connection, so two connections give eight.
            out.insert(out.end(),
                       {std::to_string(c.handle), c.entryName, c.deviceType, c.deviceName});
        }
        return ok(out);
    }
    if (verb == "STATUS" && n == 2) {
        if (!parseHandle(f[1], h)) return error(err::kInvalidHandle);
        ConnectionStatus st;
        const int rc = line_.status(h, st);
        if (rc != 0) return error(rc);
        return ok({std::to_string(static_cast<std::uint32_t>(st.state)), std::to_string(st.error),
                   st.deviceType, st.deviceName});
    }
    if (verb == "STATS" && n == 2) {
        if (!parseHandle(f[1], h)) return error(err::kInvalidHandle);
        ConnectionStatistics st;
        const int rc = line_.statistics(h, st);
        if (rc != 0) return error(rc);
        return ok({std::to_string(st.bytesSent), std::to_string(st.bytesReceived),
                   std::to_string(st.connectDurationMs), std::to_string(st.bitsPerSecond)});
    }
    if (verb == "IP" && n == 2) {
        if (!parseHandle(f[1], h)) return error(err::kInvalidHandle);
        std::string ip;
        const int rc = line_.ipAddress(h, ip);
        return rc == 0 ? ok({ip}) : error(rc);
    }
    if (verb == "CONNNAME" && n == 1) return ok({line_.connectedName()});
    if (verb == "READ" && n == 1) {
        // What the other four would say of every connection, in one answer:
        // a watching client's tick costs one request.
        std::vector<std::string> out;
        for (const auto& c : line_.connections()) {
            ConnectionStatus st;
            ConnectionStatistics stats;
            std::string ip;
            const int stRc = line_.status(c.handle, st);
            const int statsRc = line_.statistics(c.handle, stats);
            const int ipRc = line_.ipAddress(c.handle, ip);
            // Fourteen fields a connection, so two give 28. A failed call does not end the reply:
            // its code is sent ahead of its values, and the reader must check that code before
            // using them.
            out.insert(
                out.end(),
                {std::to_string(c.handle), c.entryName, c.deviceType, c.deviceName,
                 std::to_string(stRc), std::to_string(static_cast<std::uint32_t>(st.state)),
                 std::to_string(st.error), std::to_string(statsRc), std::to_string(stats.bytesSent),
                 std::to_string(stats.bytesReceived), std::to_string(stats.connectDurationMs),
                 std::to_string(stats.bitsPerSecond), std::to_string(ipRc), ip});
        }
        return ok(out);
    }
    return error(err::kInvalidParameter);
}

}  // namespace zelvori::linesim
