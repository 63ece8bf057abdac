#include "platform/DesktopTextEditor.h"

#include <algorithm>

#include "platform/DesktopEntry.h"

namespace zelvori {

DesktopTextEditor::~DesktopTextEditor() {
    for (const auto& w : watches_) {
        if (timers_ && w->timer != 0) timers_->stop(w->timer);
    }
}

std::vector<std::string> DesktopTextEditor::editorArguments(const std::string& id,
                                                            const std::string* file,
                                                            std::string* why) const {
    if (id.empty()) return {};
    const auto path = DesktopEntry::find(id, assoc_.applicationDirs());
    if (!path) return {};
    const auto entry = DesktopEntry::load(*path);
    if (!entry) return {};
    if (entry->terminal()) {
        if (why) *why = "editorul de text implicit (" + id + ") cere un terminal";
        return {};
    }
    const auto args = file ? entry->commandFor(*file) : entry->command();
    return args.value_or(std::vector<std::string>{});
}

bool DesktopTextEditor::startEditor(const std::vector<std::string>& args, std::string& error) {
    const ProcessLauncher::Result r = launcher_.start(args);
    if (!r.started) {
        error = "Nu se poate porni editorul de text (" + args[0] + ")";
        lastPid_ = -1;
        return false;
    }
    lastPid_ = r.pid;
    lastProgram_ = args[0];
    return true;
}

bool DesktopTextEditor::open(const std::filesystem::path& file, std::string& error) {
    // With no application at all for plain text, xdg-open would find none
    // either: it would start, fail on its own stderr, and the user would see
    // nothing happen. An editor that wants a terminal is left to xdg-open,
    // which knows the desktop's terminal.
    lastPid_ = -1;
    lastNote_.clear();
    const std::string id = assoc_.defaultApplication("text/plain");
    if (id.empty()) {
        error = std::string(kNoEditorMessage);
        return false;
    }
    const std::string name = file.string();
    std::vector<std::string> args = editorArguments(id, &name, &lastNote_);
    if (args.empty()) args = {"xdg-open", name};
    return startEditor(args, error);
}

bool DesktopTextEditor::openEmpty(std::string& error) {
    // xdg-open needs something to open, so without a usable default editor
    // there is nothing to start.
    lastPid_ = -1;
    lastNote_.clear();
    std::string why;
    const std::vector<std::string> args =
        editorArguments(assoc_.defaultApplication("text/plain"), nullptr, &why);
    if (args.empty()) {
        error =
            why.empty() ? std::string(kNoEditorMessage) : "Nu se poate porni un editor gol: " + why;
        return false;
    }
    return startEditor(args, error);
}

void DesktopTextEditor::watchLastStart(LateFailure onFailure) {
    if (!timers_ || lastPid_ < 0 || !onFailure) return;
    auto watch = std::make_shared<Watch>();
    watch->pid = lastPid_;
    watch->left = kWatchForMs;
    watch->program = lastProgram_;
    watch->note = lastNote_;
    watch->onFailure = std::move(onFailure);
    lastPid_ = -1;
    std::weak_ptr<Watch> weak = watch;
    watch->timer = timers_->start(kWatchEveryMs, [this, weak] {
        if (auto w = weak.lock()) check(w);
    });
    watches_.push_back(std::move(watch));
}

void DesktopTextEditor::check(const std::shared_ptr<Watch>& watch) {
    const ProcessLauncher::Status s = launcher_.status(watch->pid);
    watch->left -= kWatchEveryMs;
    if (s.state == ProcessLauncher::Status::State::running) {
        // Still running when the watch ends: the editor is up, or xdg-open
        // waits on it.
        if (watch->left <= 0) stop(*watch);
        return;
    }
    const bool failed = s.state == ProcessLauncher::Status::State::ended && s.exitCode != 0;
    const LateFailure tell = failed ? watch->onFailure : LateFailure{};
    std::string text;
    if (failed) {
        const std::string code = std::to_string(s.exitCode);
        if (watch->program == "xdg-open") {
            text = "xdg-open nu a putut porni editorul de text (codul " + code + ")";
            if (!watch->note.empty()) text += ": " + watch->note + ", dar nu s-a gasit niciunul";
        } else {
            text = "Editorul de text (" + watch->program + ") s-a oprit cu codul " + code;
        }
    }
    stop(*watch);  // gone from here on; the callback may start another
    if (tell) tell(text);
}

void DesktopTextEditor::stop(Watch& watch) {
    if (timers_) timers_->stop(watch.timer);
    watches_.erase(std::remove_if(watches_.begin(), watches_.end(),
                                  [&watch](const auto& w) { return w.get() == &watch; }),
                   watches_.end());
}

}  // namespace zelvori
