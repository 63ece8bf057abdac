/*
 * Keeps non-modal message boxes in a map keyed by title and text, so a repeated message adds its
 * callback to the open box instead of making a second one. Closing a box removes its entry and
 * then runs the callbacks in the order they were added. The destructor disconnects the boxes
 * before deleting them, so no callback runs then.
 */
#include "monitor/ui/NoticeBoxes.h"

namespace zelvori {

NoticeBoxes::~NoticeBoxes() {
    for (auto& [key, open] : open_) {
        if (!open.box) continue;
        // Closed with the program: nobody is left to act on the answer.
        QObject::disconnect(open.box, nullptr, nullptr, nullptr);
        delete open.box;
    }
}

void NoticeBoxes::show(QMessageBox::Icon icon, const QString& title, const QString& text,
                       std::function<void()> answered) {
    const auto key = std::make_pair(title, text);
    if (auto it = open_.find(key); it != open_.end() && it->second.box) {
        if (answered) it->second.answered.push_back(std::move(answered));
        it->second.box->raise();
        return;
    }
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent ? parent() : nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    Open& open = open_[key];
    open.box = box;
    open.answered.clear();
    if (answered) open.answered.push_back(std::move(answered));
    QObject::connect(box, &QMessageBox::finished, box, [this, key] {
        auto it = open_.find(key);
        if (it == open_.end()) return;
        // Moved out and erased before the calls, so a callback may show the same message again and
        // get a new box.
        const std::vector<std::function<void()>> then = std::move(it->second.answered);
        open_.erase(it);
        for (const auto& f : then) f();
    });
    box->show();
}

bool NoticeBoxes::showing(const QString& title, const QString& text) const {
    const auto it = open_.find(std::make_pair(title, text));
    return it != open_.end() && it->second.box;
}

}  // namespace zelvori
