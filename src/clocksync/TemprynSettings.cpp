#include "clocksync/TemprynSettings.h"

#include <charconv>

namespace zelvori {
namespace {

std::optional<long long> wholeNumber(const std::string& text, long long lo, long long hi) {
    long long v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || text.empty() || v < lo || v > hi) return std::nullopt;
    return v;
}

}  // namespace

std::string temprynUsage() {
    return "Utilizare: Tempryn [opțiuni]\n"
           "Sincronizează ceasul sistemului cu un server de timp (protocolul TIME, RFC 868).\n"
           "\n"
           "  --server NUME         serverul de timp (implicit " +
           std::string(TemprynSettings::kDefaultServer) +
           ")\n"
           "  --port N              portul TCP al serverului (implicit 37)\n"
           "  --limit-seconds N     după câte secunde renunță (implicit 59)\n"
           "  --max-change-seconds N  refuză o oră care diferă de ceasul sistemului cu mai\n"
           "                        mult de N secunde (implicit " +
           std::to_string(TemprynSettings::kDefaultMaxChangeSeconds) +
           ", o zi)\n"
           "  --force               schimbă ceasul oricât de departe ar fi ora primită\n"
           "  --dry-run             doar afișează ora primită (UTC), fără a schimba ceasul\n"
           "  --help                acest text\n"
           "\n"
           "Coduri de ieșire: 0 ceas sincronizat, 1 ceasul nu a putut fi schimbat,\n"
           "2 răspuns greșit de la server, 3 niciun răspuns în timpul limită,\n"
           "4 o altă copie rulează deja, 5 ora primită este prea departe de ceasul\n"
           "sistemului (vezi --max-change-seconds, --force), 64 opțiuni greșite.\n";
}

TemprynCommandLine parseTemprynCommandLine(const std::vector<std::string>& args) {
    TemprynCommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const bool takesValue = name == "--server" || name == "--port" ||
                                name == "--limit-seconds" || name == "--max-change-seconds";
        if (takesValue && !value) {
            if (i + 1 >= args.size()) {
                cl.error = "Lipsește valoarea pentru " + name;
                return cl;
            }
            value = args[++i];
        }
        if (name == "--help" || name == "-h") {
            cl.help = true;
        } else if (name == "--dry-run" && !value) {
            cl.settings.dryRun = true;
        } else if (name == "--force" && !value) {
            cl.settings.force = true;
        } else if (name == "--max-change-seconds") {
            // Up to a century: past that no reply could be refused anyway.
            const auto secs = wholeNumber(*value, 1, 100LL * 366 * 86400);
            if (!secs) {
                cl.error = "Abatere maximă greșită: " + *value;
                return cl;
            }
            cl.settings.maxChangeSeconds = *secs;
        } else if (name == "--server") {
            if (value->empty()) {
                cl.error = "Numele serverului este gol";
                return cl;
            }
            cl.settings.server = *value;
        } else if (name == "--port") {
            const auto port = wholeNumber(*value, 1, 65535);
            if (!port) {
                cl.error = "Port greșit: " + *value;
                return cl;
            }
            cl.settings.port = static_cast<std::uint16_t>(*port);
        } else if (name == "--limit-seconds") {
            const auto secs = wholeNumber(*value, 1, 86400);
            if (!secs) {
                cl.error = "Limită greșită: " + *value;
                return cl;
            }
            cl.settings.limitMs = *secs * 1000;
        } else {
            cl.error = "Opțiune necunoscută: " + args[i];
            return cl;
        }
    }
    return cl;
}

}  // namespace zelvori
