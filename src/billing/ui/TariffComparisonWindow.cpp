/*
 * Shows one month's invoice priced again on each tariff read, and binds the current account to the
 * row the user picks. showMonth reads the month file, then the tariffs, and keeps the comparison
 * in members; fillTable turns those into rows and notes, and showAccount refreshes the account
 * line and the bind button. Rows are added in the order of comparison_.tariffs and the table is
 * not sorted, because bindChosen uses a row number as an index into that vector. The host is held
 * by reference and has to outlive the window.
 */
#include "billing/ui/TariffComparisonWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "billing/ui/BillingHost.h"
#include "common/Text.h"
#include "invoice/InvoiceFiles.h"
#include "tariff/AmountText.h"
#include "tariff/TariffBinding.h"

namespace zelvori {
namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

const QColor kCheapest(0xc8, 0xf0, 0xc8);

// The text goes in brackets after the line number in the set-apart note. A value outside the
// enumeration gives an empty text.
std::string reasonText(SetApartReason r) {
    switch (r) {
        case SetApartReason::Damaged:
            return "linie deteriorata";
        case SetApartReason::NoStartDate:
            return "fara data de inceput";
        case SetApartReason::NoDuration:
            return "fara durata";
        case SetApartReason::NoAmount:
            return "fara suma";
        case SetApartReason::SkippedStart:
            return "ora de inceput sarita la trecerea la ora de vara";
    }
    return {};
}

// A euro amount is rounded as a total before it is formatted; a lei amount is left to leiNumber,
// which also gets the rate.
std::string amountIn(double amount, bool euro, double rate) {
    return euro ? formatGeneral(roundTotal(amount)) + " €" : leiNumber(amount, rate) + " lei";
}

// Gives "-" when the tariff has no difference to show. Rounding comes before the sign is chosen,
// so a difference that rounds to zero is written as a plain zero, without "+" or "-".
std::string differenceText(const TariffRepricing& t, double rate) {
    if (!t.difference) return "-";
    const double d = roundTotal(*t.difference);
    if (d == 0) return amountIn(0.0, t.euro, rate);
    return (d > 0 ? "+" : "") + amountIn(d, t.euro, rate);
}

}  // namespace

// Qt::Window makes this a window of its own even when it has a parent, which then still owns and
// deletes it.
TariffComparisonWindow::TariffComparisonWindow(BillingHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host) {
    setObjectName("tariffComparison");
    setWindowTitle(QStringLiteral("Compara tarifele"));
    resize(560, 320);

    heading_ = new QLabel(this);
    heading_->setObjectName("comparisonHeading");
    table_ = new QTreeWidget(this);
    table_->setObjectName("tariffTable");
    table_->setRootIsDecorated(false);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setHeaderLabels({QStringLiteral("Tarif"), QStringLiteral("Total"),
                             QStringLiteral("Lei cu TVA"), QStringLiteral("Diferenta")});
    // The three widths take 410 of the 560 pixels; the last column stretches over what is left.
    table_->setColumnWidth(0, 190);
    table_->setColumnWidth(1, 110);
    table_->setColumnWidth(2, 110);
    setApart_ = new QLabel(this);
    setApart_->setObjectName("setApartNote");
    setApart_->setWordWrap(true);
    skippedNote_ = new QLabel(this);
    skippedNote_->setObjectName("skippedTariffsNote");
    skippedNote_->setWordWrap(true);
    account_ = new QLabel(this);
    account_->setObjectName("currentAccount");
    bind_ = new QPushButton(QStringLiteral("Leaga contul de tariful ales"), this);
    bind_->setObjectName("bindTariff");
    auto* close = new QPushButton(QStringLiteral("Inchide"), this);
    close->setObjectName("closeComparison");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(account_, 1);
    buttons->addWidget(bind_);
    buttons->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(heading_);
    lay->addWidget(table_, 1);
    lay->addWidget(setApart_);
    lay->addWidget(skippedNote_);
    lay->addLayout(buttons);

    // The connections come after all the widgets are made, since showAccount uses both account_
    // and bind_. Closing only hides the window, so its contents remain until the next showMonth.
    connect(bind_, &QPushButton::clicked, this, &TariffComparisonWindow::bindChosen);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    connect(table_, &QTreeWidget::currentItemChanged, this, [this] { showAccount(); });
}

bool TariffComparisonWindow::showMonth(const std::string& monthFileName, double rate) {
    month_ = RepricingMonth{};
    skipped_.clear();
    comparison_ = TariffComparison{};
    monthName_ = monthFileName;
    rate_ = rate;
    const TimeZone& zone = host_.timeZone();
    // The name is tested before it is joined to the invoice folder: when the test fails, the ||
    // stops there and no file is read.
    if (!isPlainFileName(monthFileName) ||
        !readRepricingMonth(host_.invoiceFolder() / monthFileName, zone, month_)) {
        host_.showMessage("Tarifele se compara pe factura unei luni: factura \"" + monthFileName +
                              "\" nu poate fi citita.",
                          true);
        return false;
    }
    // Prices are read as Zelvori read them when the month's sessions ran.
    const LocalDateTime readDate = month_.sessions.empty()
                                       ? host_.localNow()
                                       : zone.localAt(month_.sessions.front().startUtcMs);
    // One reading date serves the whole month: the start of the first session in the list, or the
    // current time when there are no sessions. Tariff files left out are reported through
    // skipped_.
    const auto tariffs = readEveryTariff(host_.tariffFolders(), readDate, skipped_);
    comparison_ = compareTariffs(month_, tariffs, zone, rate);
    fillTable();
    // Called here as well, because the table signals only a change of current row, and the account
    // or its binding may have changed since the last time.
    showAccount();
    show();
    raise();
    return true;
}

void TariffComparisonWindow::fillTable() {
    heading_->setText(q(monthName_ + ": sesiuni pretuite din nou pe fiecare tarif: " +
                        std::to_string(month_.sessions.size())));
    // Deletes the old items too, as the table owns them.
    table_->clear();
    for (const TariffRepricing& t : comparison_.tariffs) {
        // Constructing the item with the table as parent appends it as the last top-level row,
        // which keeps the rows in the vector's order.
        auto* item = new QTreeWidgetItem(table_);
        item->setText(0, q(t.tariff));
        item->setText(1, q(amountIn(t.total, t.euro, rate_)));
        // A tariff without a lei value still gets its row, with "-" in this column.
        item->setText(2, t.lei ? q(leiNumber(*t.lei, rate_) + " lei") : QStringLiteral("-"));
        item->setText(3, q(differenceText(t, rate_)));
        for (int c = 1; c < 4; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        // This flag is kept per tariff and marks the row; comparison_.cheapest is a single index
        // and decides which row is selected below.
        if (t.cheapest) {
            QFont bold = item->font(0);
            bold.setBold(true);
            for (int c = 0; c < 4; ++c) {
                item->setBackground(c, kCheapest);
                item->setFont(c, bold);
                item->setToolTip(c, QStringLiteral("Cel mai ieftin tarif pentru aceasta luna"));
            }
        }
    }
    // Preselects the cheapest tariff, so the bind button works on it until the user picks another
    // row. Without a cheapest one nothing is selected here.
    if (comparison_.cheapest) {
        table_->setCurrentItem(table_->topLevelItem(static_cast<int>(*comparison_.cheapest)));
    }

    // Joins the lines with commas, for example "linia 12 (fara durata), linia 15 (fara suma)".
    std::string apart;
    for (const SetApartLine& s : month_.setApart) {
        apart += (apart.empty() ? "" : ", ") + std::string("linia ") +
                 std::to_string(s.lineNumber) + " (" + reasonText(s.reason) + ")";
    }
    setApart_->setText(apart.empty() ? QString()
                                     : q("Sesiuni lasate deoparte, nepretuite: " + apart));
    // A hidden label takes no room in the layout, so the table gets the space when there is
    // nothing to report.
    setApart_->setVisible(!apart.empty());

    // The label lists only the names, to stay short; the reasons go in its tooltip, one tariff on
    // each line.
    std::string names, reasons;
    for (const SkippedTariff& s : skipped_) {
        names += (names.empty() ? "" : ", ") + s.tariff;
        reasons += (reasons.empty() ? "" : "\n") + s.tariff + ": " + s.reason;
    }
    skippedNote_->setText(names.empty() ? QString() : q("Fisiere tarif omise: " + names));
    skippedNote_->setToolTip(q(reasons));
    skippedNote_->setVisible(!names.empty());
}

// Gives -1 when no row is current; callers test for that before using the number as an index.
int TariffComparisonWindow::chosenRow() const {
    QTreeWidgetItem* item = table_->currentItem();
    return item ? table_->indexOfTopLevelItem(item) : -1;
}

// Reads the account and its binding afresh from the host on each call, so it also serves to show a
// binding just written. The button needs both an account and a chosen row.
void TariffComparisonWindow::showAccount() {
    const std::string account = host_.currentAccount();
    if (account.empty()) {
        account_->setText(QStringLiteral("Nu este ales niciun cont"));
    } else {
        account_->setText(q("Contul " + account + ": " + boundTariff(host_.settings(), account)));
    }
    bind_->setEnabled(!account.empty() && chosenRow() >= 0);
}

void TariffComparisonWindow::bindChosen() {
    const std::string account = host_.currentAccount();
    const int row = chosenRow();
    // The method is public and can be called without the button, so the button's two conditions
    // are tested again.
    if (account.empty() || row < 0) return;
    const std::string& tariff = comparison_.tariffs[static_cast<std::size_t>(row)].tariff;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Zelvori"),
                    q("Legati contul " + account + " de tariful " + tariff + "?"),
                    QMessageBox::NoButton, this);
    box.setObjectName("questionBox");
    QPushButton* yes = box.addButton(QStringLiteral("Da"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Nu"), QMessageBox::NoRole);
    // Enter answers "Da"; Escape or closing the box counts as "Nu".
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    // Anything but a click on "Da" leaves the settings untouched.
    if (box.clickedButton() != yes) return;
    if (!bindTariff(host_.settings(), account, tariff)) {
        host_.showMessage("Legatura contului " + account + " nu a putut fi scrisa.", true);
        return;
    }
    showAccount();
}

}  // namespace zelvori
