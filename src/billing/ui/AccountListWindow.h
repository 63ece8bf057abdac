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
    QListWidget* list() const { return list_; }

signals:
    void chosen(int index);

private:
    QListWidget* list_;
};

}  // namespace zelvori
