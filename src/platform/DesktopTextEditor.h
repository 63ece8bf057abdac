#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/FileTypeAssociations.h"
#include "platform/ProcessLauncher.h"
#include "platform/TextEditor.h"
#include "platform/TimerService.h"

namespace zelvori {

// The desktop's default application for plain text, started with an argument
// vector built from its desktop file, never through a shell. When there is
// none, or it wants a terminal, xdg-open is asked instead.
class DesktopTextEditor : public TextEditor {
public:
    static constexpr std::string_view kNoEditorMessage =
        "Nu este ales un editor de text implicit (xdg-mime, text/plain)";
    // How often, and for how long, a program just started is asked whether it
    // has ended: xdg-open gives up within a second when it finds no way to
    // start the editor, and an editor that cannot open its window ends as fast.
    static constexpr std::int64_t kWatchEveryMs = 250;
    static constexpr std::int64_t kWatchForMs = 10000;

    // Without `timers` nothing is watched after the start.
    DesktopTextEditor(FileTypeAssociations& assoc, ProcessLauncher& launcher,
                      TimerService* timers = nullptr)
        : assoc_(assoc), launcher_(launcher), timers_(timers) {}
    ~DesktopTextEditor() override;
    DesktopTextEditor(const DesktopTextEditor&) = delete;
    DesktopTextEditor& operator=(const DesktopTextEditor&) = delete;

    bool open(const std::filesystem::path& file, std::string& error) override;
    bool openEmpty(std::string& error) override;
    void watchLastStart(LateFailure onFailure) override;

private:
    // The command line of the editor `id` (a desktop file id), for one file or
    // (null) for none; empty when it is not a usable editor, with the reason
    // in `why` when there is one worth telling.
    std::vector<std::string> editorArguments(const std::string& id, const std::string* file,
                                             std::string* why = nullptr) const;
    bool startEditor(const std::vector<std::string>& args, std::string& error);

    struct Watch {
        TimerService::TimerId timer = 0;
        int pid = -1;
        std::int64_t left = 0;
        std::string program;  // argv[0] of what was started
        std::string note;     // why xdg-open was asked instead of the editor, if it was
        LateFailure onFailure;
    };
    void check(const std::shared_ptr<Watch>& watch);
    void stop(Watch& watch);

    FileTypeAssociations& assoc_;
    ProcessLauncher& launcher_;
    TimerService* timers_;
    int lastPid_ = -1;
    std::string lastProgram_;
    std::string lastNote_;
    std::vector<std::shared_ptr<Watch>> watches_;
};

}  // namespace zelvori
