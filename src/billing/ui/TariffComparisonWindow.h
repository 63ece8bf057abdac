#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "billing/Repricing.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace zelvori {

class BillingHost;

// "Compara tarifele": the month shown in the invoice window priced again on
// every tariff file, one row a tariff (its total in its currency, in lei
// with VAT at the invoice window's rate, and the difference from what the
// lines say was paid), the cheapest highlighted; the current account can be
// bound to the tariff chosen in the table, after a question.
class TariffComparisonWindow : public QWidget {
    Q_OBJECT
public:
    TariffComparisonWindow(BillingHost& host, QWidget* parent = nullptr);

    // Prices the month file again on every tariff and shows the table.
    // False (with a message) when the file cannot be read.
    bool showMonth(const std::string& monthFileName, double rate);

    const TariffComparison& comparison() const { return comparison_; }
    const RepricingMonth& month() const { return month_; }

    // `bindTariff` clicked: asks, and on "Da" binds the current account to
    // the tariff chosen in the table.
    void bindChosen();

private:
    void fillTable();
    void showAccount();
    int chosenRow() const;

    BillingHost& host_;
    std::string monthName_;
    double rate_ = 0.0;
    RepricingMonth month_;
    std::vector<SkippedTariff> skipped_;
    TariffComparison comparison_;

    QLabel* heading_ = nullptr;
    QTreeWidget* table_ = nullptr;
    QLabel* setApart_ = nullptr;
    QLabel* skippedNote_ = nullptr;
    QLabel* account_ = nullptr;
    QPushButton* bind_ = nullptr;
};

}  // namespace zelvori
