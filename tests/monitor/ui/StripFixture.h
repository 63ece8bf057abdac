#pragma once

#include <memory>

#include "FakeClock.h"
#include "FakeFileTypeAssociations.h"
#include "FakeProcessLauncher.h"
#include "FakeSessionHost.h"
#include "TempDir.h"
#include "monitor/ManualOpener.h"
#include "monitor/ui/StripWindow.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"

namespace zelvori::test {

// A strip window on a settings store and an installation folder of its own,
// with a session side and a desktop the test sets by hand. Members go in the
// order they must be made; the store closes before the folders are removed.
struct StripFixture {
    TempConfigHome home;
    TempDir folder;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
    FakeClock clock{LocalDateTime::fromDate(2026, 12, 14, 9, 5, 0)};
    FakeSessionHost host;
    FakeFileTypeAssociations assoc;
    FakeProcessLauncher launcher;
    ManualOpener manual{assoc, launcher};
    // A pointer, so that a test can close the window and open its own.
    std::unique_ptr<StripWindow> window =
        std::make_unique<StripWindow>(store, host, clock, manual, folder.path());
};

}  // namespace zelvori::test
