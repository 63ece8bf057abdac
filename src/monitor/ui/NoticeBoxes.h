#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace zelvori {

// Message boxes that tell the user something without holding up whoever
// raised them: the box is shown and the caller goes on at once. A box waiting
// in its own event loop would stop the program's timers, and a session's
// start would stand half-done while its call ended unseen. One box per
// message: a message whose box is still up raises that box again.
class NoticeBoxes {
public:
    NoticeBoxes() = default;
    ~NoticeBoxes();
    NoticeBoxes(const NoticeBoxes&) = delete;
    NoticeBoxes& operator=(const NoticeBoxes&) = delete;

    // `answered` runs once the user has closed the box (also the one already up).
    void show(QMessageBox::Icon icon, const QString& title, const QString& text,
              std::function<void()> answered = {});
    // The window the boxes belong to; the window manager puts a box over it,
    // not at a corner of the screen.
    std::function<QWidget*()> parent;
    // Whether the box of this message is up.
    bool showing(const QString& title, const QString& text) const;

private:
    struct Open {
        QPointer<QMessageBox> box;
        std::vector<std::function<void()>> answered;
    };
    std::map<std::pair<QString, QString>, Open> open_;
};

}  // namespace zelvori
