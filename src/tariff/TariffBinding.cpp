/*
 * Keeps the link between an account and its tariff file in the settings. boundTariff only
 * substitutes the default in its answer, while settleBinding writes it to the store and also
 * replaces the obsolete name, ignoring case.
 */
#include "tariff/TariffBinding.h"

#include "common/Text.h"

namespace zelvori {

std::string boundTariff(const SettingsStore& store, std::string_view account) {
    std::string name = store.get(SettingsStore::kConturi, account);
    if (name.empty()) return std::string(kDefaultTariff);
    return name;
}

bool bindTariff(SettingsStore& store, std::string_view account, std::string_view fileName) {
    return store.set(SettingsStore::kConturi, account, fileName);
}

void settleBinding(SettingsStore& store, std::string_view account) {
    const std::string name = store.get(SettingsStore::kConturi, account);
    if (name.empty() || equalsNoCase(name, kObsoleteTariff)) {
        bindTariff(store, account, kDefaultTariff);
    }
}

}  // namespace zelvori
