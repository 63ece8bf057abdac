#pragma once

#include <string>
#include <vector>

#include <QWidget>

class QListWidget;

namespace zelvori {

// The per-account list `contul`: the account box's entries, one click
// choosing one of them.
class AccountListWindow : public QWidget {
    Q_OBJECT
public:
    explicit AccountListWindow(QWidget* parent);

    // " " + each account, " Toate conturile", " ".
    void setChoices(const std::vector<std::string>& choices);
    // Moves the list to `topLeft`, kept inside `area` (the screen): a list
    // taller than the screen gets the screen's height and scrolls.
    void placeWithin(QPoint topLeft, const QRect& area);
    QListWidget* list() const { return list_; }

signals:
    void chosen(int index);

private:
    QListWidget* list_;
    int fullHeight_ = 0;  // every entry in sight
};

}  // namespace zelvori
