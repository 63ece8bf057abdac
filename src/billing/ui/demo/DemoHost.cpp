/*
 * Gives the billing windows the demo's tariff folders and messages, and ties the settings to the
 * store it owns.
 */
#include "billing/ui/demo/DemoHost.h"

#include <iostream>

#include <QMessageBox>

#include "platform/InstallDir.h"

namespace zelvori {

// settings_ is built on *registry_, so the pointer must not be null and registry_ has to stay
// declared before settings_.
DemoHost::DemoHost(std::filesystem::path home, std::unique_ptr<Registry> registry)
    : home_(std::move(home)), registry_(std::move(registry)), settings_(*registry_) {}

std::vector<std::filesystem::path> DemoHost::tariffFolders() const {
    return {home_ / "Tarife", installDir() / "Tarife"};
}

void DemoHost::showMessage(const std::string& text, bool error) {
    std::cerr << (error ? "error: " : "message: ") << text << '\n';
    // Even when quiet, the text has already gone to standard error.
    if (quiet) return;
    if (error)
        QMessageBox::critical(nullptr, QStringLiteral("Zelvori"), QString::fromStdString(text));
    else
        QMessageBox::information(nullptr, QStringLiteral("Zelvori"), QString::fromStdString(text));
}

}  // namespace zelvori
