#pragma once

#include <QFrame>
#include <array>
#include <functional>

#include "extras/FriendsOnline.h"
#include "platform/Clock.h"

class QLabel;
class QLineEdit;

namespace zelvori {

class ImageButton;

// The friends' frame `Frame1` on the page "Online": a row per friend (his
// state picture `ystate(i)` and his name `user(i)`), the buttons to check
// (`Image29`), add (`Image27`) and remove (`Image28`) with the entry box
// `Text7`, the busy picture `Image30`, the interval box `Text8` and `Label40`,
// which puts the frame away. Until attached to the friends it shows nothing.
class FriendsFrame : public QFrame {
    Q_OBJECT
public:
    // scale: pixels per 96-dpi pixel of the layout.
    FriendsFrame(double scale, QWidget* parent);

    void attach(FriendsOnline& friends, const Clock& clock);

    // `Image26`: the frame comes up and the friends are checked.
    void open();
    // The settings load: the interval box takes "checktime"; a changed value
    // acts as typing it would.
    void loadInterval();

    // What `Text7` is placed for.
    enum class EntryMode { Hidden, Adding, Removing };
    EntryMode entryMode() const { return mode_; }

    static constexpr int kRows = FriendsOnline::kMaxFriends;
    // Why no query can be made, for the line in the frame; empty when they can.
    static QString serviceLine(FriendsOnline::Service service);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect scaled(QRect r) const;
    void refresh();
    void addClicked();
    void removeClicked();
    void placeEntry(EntryMode mode);
    void entryConfirmed();
    void intervalEdited(const QString& text);

    double scale_;
    FriendsOnline* friends_ = nullptr;
    const Clock* clock_ = nullptr;
    EntryMode mode_ = EntryMode::Hidden;
    // What went wrong with the last change of the list, until the next one.
    QString problem_;
    std::array<QLabel*, kRows> states_{};
    std::array<QLabel*, kRows> names_{};
    ImageButton* check_ = nullptr;
    ImageButton* add_ = nullptr;
    ImageButton* remove_ = nullptr;
    QLabel* busy_ = nullptr;
    QLabel* close_ = nullptr;
    QLabel* status_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QLineEdit* interval_ = nullptr;
};

}  // namespace zelvori
