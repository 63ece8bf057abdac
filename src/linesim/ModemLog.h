#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/Registry.h"

namespace zelvori::linesim {

// The simulated modem as the registry knows it, and its diagnostic log. The
// log is written only while the modem's "logging" value is switched on, in
// the layout of a modem log: "MM-DD-YYYY hh:mm:ss.mmm - text", lines ended by
// CR LF. Like a modem that does not append, each dial starts a fresh log.
class ModemLog {
public:
    ModemLog(Registry* registry, const Clock& clock, std::filesystem::path file);
    // $XDG_CONFIG_HOME/Halvenic/ModemLog_Linesim.txt.
    static std::filesystem::path defaultPath();

    // Registers the modem under every modem class key: "DriverDesc", "LoggingPath"
    // and, when missing, an empty "UserInit". Logging itself is left as it is.
    void registerModem();
    bool loggingOn() const;
    // The extra initialisation command a dial sends ("UserInit").
    std::string userInit() const;

    // Starts the log of a new dial.
    void beginDial();
    void write(std::string_view text);

    static std::string stamp(const LocalDateTime& t);
    const std::filesystem::path& file() const { return file_; }

private:
    Registry* reg_;
    const Clock& clock_;
    std::filesystem::path file_;
    bool active_ = false;
};

}  // namespace zelvori::linesim
