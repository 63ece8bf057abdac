#pragma once

#include <optional>
#include <string>

#include "cli/CliContext.h"
#include "settings/SettingsStore.h"

namespace zelvori::cli {

// The euro rate an invoice command works at: the one given (--rate), else the
// rate kept for the invoice in "Curs Dolar" (none when invoiceName is empty),
// else the "dolar" setting. Each answers to the rule of a rate; a refused one
// is told on the error stream, and nothing is returned.
std::optional<double> chooseEuroRate(CliContext& ctx, const std::optional<std::string>& given,
                                     const SettingsStore& store, const std::string& invoiceName);

}  // namespace zelvori::cli
