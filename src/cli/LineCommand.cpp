/*
 * Tells which line sessions are timed on and lists the accounts and active connections of that
 * line. The choice comes from the environment or the settings; if it is "auto", NetworkManager is
 * probed and the simulated line is the fallback. The chosen line is printed with its reason first,
 * and then one of two listing functions prints the details and gives the exit code.
 */
#include "cli/LineCommand.h"

#include <cstdlib>
#include <ostream>

#include "platform/PosixProcessLauncher.h"
#include "platform/SystemClock.h"
#include "platform/ras/LineSimClient.h"
#include "settings/LineChoice.h"
#include "settings/SettingsStore.h"

namespace zelvori::cli {
namespace {

constexpr std::string_view kHelp =
    "Usage:\n"
    "  zelvori-cli line\n\n"
    "Says which line Zelvori times its sessions on, and lists that line's accounts\n"
    "and active connections.\n\n"
    "The line is chosen by $ZELVORI_LINE, else by the setting Startup/line, each\n"
    "one of:\n"
    "  auto            NetworkManager when it answers on the system bus, else the\n"
    "                  simulated line (the default)\n"
    "  linesim         the simulated line\n"
    "  networkmanager  NetworkManager: its mobile broadband, CDMA, PPPoE and\n"
    "                  Bluetooth profiles, and any profile marked metered\n"
    "Switch with: zelvori-cli settings set Startup line networkmanager\n";

// Lists the simulated line's accounts and connections, asking the client for status and address
// connection by connection.
int listLineSim(CliContext& ctx) {
    // Only looked at: a status question does not start the daemon.
    PosixProcessLauncher launcher;
    SystemClock clock;
    ras::LineSimClient::Options options;
    options.autostart = false;
    ras::LineSimClient client(launcher, clock, options);
    std::vector<std::string> names;
    // Any failure to list the accounts is taken to mean that the line is not running. That is a
    // normal state here, so the exit code is 0, unlike a silent NetworkManager below.
    if (client.enumEntries(names) != 0) {
        ctx.out() << "(the simulated line is not running; Zelvori and every linesim command "
                     "start it)\n";
        return kExitOk;
    }
    ctx.out() << "accounts:\n";
    for (const auto& n : names) ctx.out() << "  " << n << "\n";
    std::vector<ras::ConnectionInfo> conns;
    ctx.out() << "active connections:\n";
    // If this call fails, the heading stands alone and the command still succeeds.
    if (client.enumConnections(conns) == 0) {
        for (const auto& c : conns) {
            ras::ConnectionStatus st;
            // A failed status query counts as not connected, so such a connection is shown as
            // "dialing".
            const bool up =
                client.connectionStatus(c.handle, st) == 0 && st.state == ras::ConnState::Connected;
            std::string ip;
            client.ipAddress(c.handle, ip);
            ctx.out() << "  " << c.entryName << "  " << c.deviceName << "  " << ip << "  "
                      << (up ? "up" : "dialing") << "\n";
        }
    }
    return kExitOk;
}

// Reached when NetworkManager was chosen by name, which is not probed beforehand, or when the
// probe succeeded; in both cases it may give no listing here, and that ends with exit code 1.
int listNetworkManagerLine(CliContext& ctx) {
    const auto listing = listNetworkManager();
    if (!listing) {
        ctx.out() << "(NetworkManager does not answer on the system bus)\n";
        return kExitFound;
    }
    ctx.out() << "accounts:\n";
    for (const auto& a : listing->accounts) ctx.out() << "  " << a.name << "  " << a.type << "\n";
    ctx.out() << "active connections:\n";
    for (const auto& a : listing->actives) {
        ctx.out() << "  " << a.name << "  " << a.type << "  " << a.interfaceName << "  "
                  << a.address << "  " << a.state << "\n";
    }
    return kExitOk;
}

int run(CliContext& ctx) {
    if (wantsHelp(ctx.args())) {
        ctx.out() << kHelp;
        return kExitOk;
    }
    if (!ctx.args().empty()) {
        ctx.err() << "zelvori-cli line: takes no arguments\n" << kHelp;
        return kExitUsage;
    }
    Registry* reg = ctx.registry();
    if (reg == nullptr) return kExitFailure;
    SettingsStore settings(*reg);
    // std::getenv gives null when the variable is not set, and that is passed on as it is.
    const LineChoice choice = chooseLine(settings, std::getenv("ZELVORI_LINE"));
    if (!choice.warning.empty()) ctx.err() << "zelvori-cli line: " << choice.warning << "\n";
    LineKind used = choice.kind;
    // Covers an explicit choice; for "auto" the text is replaced below by what the probe found.
    std::string why = choice.from == "ZELVORI_LINE" ? "chosen by ZELVORI_LINE"
                      : choice.from == "setting"    ? "chosen by the setting Startup/line"
                                                    : "";
    // Turns "auto" into a real line, so that the name printed and the listing chosen below agree.
    if (choice.kind == LineKind::Auto) {
        const bool answers = networkManagerAnswers();
        used = answers ? LineKind::NetworkManager : LineKind::LineSim;
        why = answers ? "auto: NetworkManager answers on the system bus"
                      : "auto: NetworkManager does not answer on the system bus";
    }
    ctx.out() << "line: " << lineKindName(used) << " (" << why << ")\n";
    return used == LineKind::NetworkManager ? listNetworkManagerLine(ctx) : listLineSim(ctx);
}

}  // namespace

const CliCommand kLineCommand{"line", "which line sessions are timed on, its accounts", kHelp, run};

}  // namespace zelvori::cli
