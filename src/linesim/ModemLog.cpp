/*
 * Keeps the modem's registry values and writes the log that one of them switches on. beginDial()
 * reads the switch once and empties the file, and write() appends only if both went well, so a
 * changed switch counts from the next dial. Without a registry nothing is registered or logged.
 */
#include "linesim/ModemLog.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/RegistryAccess.h"
#include "platform/ras/ModemKeys.h"

namespace zelvori::linesim {
namespace fs = std::filesystem;

namespace {
std::string modemKey(std::string_view classKey) {
    return std::string(classKey) + "\\" + std::string(ras::kModemSubkey);
}
}  // namespace

ModemLog::ModemLog(Registry* registry, const Clock& clock, fs::path file)
    : reg_(registry), clock_(clock), file_(std::move(file)) {}

fs::path ModemLog::defaultPath() {
    // Beside the settings store, in the same per-user folder.
    return Registry::defaultPath().parent_path() / "ModemLog_Linesim.txt";
}

void ModemLog::registerModem() {
    if (reg_ == nullptr) return;
    for (const auto classKey : ras::kModemClassKeys) {
        const std::string key = modemKey(classKey);
        reg_->setValue(RegRoot::HKEY_LOCAL_MACHINE, key, "DriverDesc",
                       RegValue(std::string("Linesim Modem")));
        reg_->setValue(RegRoot::HKEY_LOCAL_MACHINE, key, "LoggingPath", RegValue(file_.string()));
        // Written only when missing, so a command already set survives another registration.
        if (!reg_->value(RegRoot::HKEY_LOCAL_MACHINE, key, "UserInit")) {
            reg_->setValue(RegRoot::HKEY_LOCAL_MACHINE, key, "UserInit", RegValue(std::string()));
        }
    }
}

bool ModemLog::loggingOn() const {
    if (reg_ == nullptr) return false;
    for (const auto classKey : ras::kModemClassKeys) {
        const auto v = reg_->value(RegRoot::HKEY_LOCAL_MACHINE, modemKey(classKey), "logging");
        if (!v) continue;
        // Bytes count as on when the first one is nonzero, a number when it is nonzero; other
        // types count as off. One class key that is on is enough.
        if (const auto* b = std::get_if<RegBytes>(&*v);
            b != nullptr && !b->empty() && (*b)[0] != 0) {
            return true;
        }
        if (const auto* d = std::get_if<std::uint32_t>(&*v); d != nullptr && *d != 0) return true;
    }
    return false;
}

std::string ModemLog::userInit() const {
    if (reg_ == nullptr) return {};
    for (const auto classKey : ras::kModemClassKeys) {
        std::string v =
            ReadRegistryString(*reg_, RegRoot::HKEY_LOCAL_MACHINE, modemKey(classKey), "UserInit");
        // An empty value falls through to the next class key.
        if (!v.empty()) return v;
    }
    return {};
}

std::string ModemLog::stamp(const LocalDateTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d %02d:%02d:%02d.%03d", t.month, t.day, t.year,
                  t.hour, t.minute, t.second, t.millisecond);
    return buf;
}

void ModemLog::beginDial() {
    active_ = loggingOn();
    if (!active_) return;
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    // If the file cannot be opened, the whole dial goes unlogged.
    active_ = static_cast<bool>(out);
}

void ModemLog::write(std::string_view text) {
    if (!active_) return;
    // Opened and closed for each line, so no line waits in a buffer between steps of the dial.
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out << stamp(clock_.localNow()) << " - " << text << "\r\n";
}

}  // namespace zelvori::linesim
