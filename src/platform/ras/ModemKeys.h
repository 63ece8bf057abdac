#pragma once

#include <string_view>

namespace zelvori::ras {

// The modem class keys under HKEY_LOCAL_MACHINE. The readers choose one by
// the system's product name; the simulated modem registers itself under all
// of them, as subkey "0000", so that each choice finds it.
inline constexpr std::string_view kModemClassKeys[] = {
    "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}",
    "SYSTEM\\ControlSet001\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}",
    "SYSTEM\\ControlSet002\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}",
    "SYSTEM\\ControlSet\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}",
    "System\\currentcontrolset\\SERVICES\\class\\modem",
};
inline constexpr std::string_view kModemSubkey = "0000";

}  // namespace zelvori::ras
