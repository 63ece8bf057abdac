#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "billing/SessionSort.h"

namespace zelvori {

class AccountListWindow;
class ArrowStrip;
class PictureItem;

// The picture menu `meniu` of the invoice window: sort by date, duration or
// amount (with the arrow strip `arow`), the interval panel, the per-account
// list `contul`, the monthly statistics, the month priced again on every
// tariff ("Compara tarifele") and closing the invoice.
class StatisticsMenu : public QWidget {
    Q_OBJECT
public:
    // `accountChoices` gives the account list's entries when it is opened.
    StatisticsMenu(std::function<std::vector<std::string>()> accountChoices, QWidget* parent);

    // Shows the menu with its top left at `global`, kept on the screen.
    void showAt(QPoint global);
    // Hides the menu, the arrow strip and the account list.
    void hideAll();

    ArrowStrip* arrows() const { return arrows_; }
    AccountListWindow* accountList() const { return accounts_; }
    PictureItem* item(const QString& objectName) const;
    const QString& lastHighlighted() const { return last_; }
    SortKey sortKey() const { return key_; }
    bool ascending() const { return ascending_; }

signals:
    void sortChosen(zelvori::SortKey key, bool ascending);
    void intervalChosen();
    void accountChosen(int index);
    void statisticsChosen();
    void compareChosen();
    void closeChosen();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    PictureItem* addItem(const char* objectName, const char* recorded, int normal, int y);
    void hover(PictureItem* item);
    void restoreLast();
    void openArrows(PictureItem* item, SortKey key);
    void openAccounts();

    std::function<std::vector<std::string>()> choices_;
    std::vector<PictureItem*> items_;
    PictureItem* band_;
    ArrowStrip* arrows_;
    AccountListWindow* accounts_;
    QString last_;
    SortKey key_ = SortKey::Date;
    bool ascending_ = true;
};

}  // namespace zelvori
