/*
 * Shows one invoice listing at a time: a month file, an interval over several months or one
 * account of what is loaded. Records go into store_, the totals go to the strip's labels and the
 * rows to model_, which feeds list1_. caption_ is more than a title: it is the month's file name
 * and the key its euro rate is stored under, while interval_ keeps the last interval request so it
 * can be listed again. Amounts are computed from goodRate_, the last valid rate, so an accepted
 * change of the rate box leads to a new listing. Printing and CSV export read back what the labels
 * and the model hold.
 */
#include "billing/ui/InvoiceWindow.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "billing/AccountView.h"
#include "billing/InvoiceOpening.h"
#include "billing/InvoicePrintout.h"
#include "billing/ListingCsv.h"
#include "billing/MonthlyStatistics.h"
#include "billing/ui/ArrowStrip.h"
#include "billing/ui/BillingHost.h"
#include "billing/ui/IntervalPanel.h"
#include "billing/ui/MenuArt.h"
#include "billing/ui/SessionListModel.h"
#include "billing/ui/StatisticsMenu.h"
#include "billing/ui/TariffComparisonWindow.h"
#include "billing/ui/Twips.h"
#include "common/Text.h"
#include "invoice/InvoiceFiles.h"
#include "platform/TextEditor.h"
#include "tariff/EuroRate.h"

namespace zelvori {
namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The caption of an interval must begin with this text: listMonth and showTariffComparison use it,
// together with interval_, to tell an interval from a month file.
constexpr std::string_view kIntervalPrefix = "Intervalul ";

// A rate typed by the user follows the one rule zelvori-cli applies to its --rate.
bool isRateText(std::string_view text) {
    return readEuroRate(text).rate.has_value();
}

}  // namespace

// The order matters: buildStrip creates the labels that the event filter loop and the date text
// use further down, and the model must exist before the list takes it.
InvoiceWindow::InvoiceWindow(BillingHost& host, TextEditor& editor, InvoicePrinter printer,
                             QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      host_(host),
      editor_(editor),
      printer_(std::move(printer)) {
    setObjectName("factura");
    setFixedSize(twips(13725), twips(6045));

    frame_ = new QWidget(this);
    frame_->setObjectName("Frame1");
    frame_->setAutoFillBackground(true);
    QPalette pal = frame_->palette();
    pal.setColor(QPalette::Window, QColor(0xc8, 0xc8, 0xc8));
    frame_->setPalette(pal);
    buildStrip(frame_);

    model_ = new SessionListModel(this);
    list1_ = new QTreeView(this);
    list1_->setObjectName("ListView1");
    list1_->setModel(model_);
    list1_->setRootIsDecorated(false);
    list1_->setUniformRowHeights(true);
    list1_->setAlternatingRowColors(true);
    list1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list1_->header()->setStretchLastSection(false);
    for (int c = 0; c < model_->columnCount(); ++c) {
        list1_->setColumnWidth(c, twips(SessionListModel::columnWidthTwips(c)));
    }
    // The selection is not shown while the list has no focus.
    QPalette lp = list1_->palette();
    lp.setColor(QPalette::Inactive, QPalette::Highlight,
                lp.color(QPalette::Inactive, QPalette::Base));
    lp.setColor(QPalette::Inactive, QPalette::HighlightedText,
                lp.color(QPalette::Inactive, QPalette::Text));
    list1_->setPalette(lp);

    list2_ = new QTreeWidget(this);
    list2_->setObjectName("ListView2");
    list2_->setRootIsDecorated(false);
    list2_->setHeaderLabels({QStringLiteral("Luna"), QStringLiteral("Suma"),
                             QStringLiteral("Timpul"), QStringLiteral("Curs dolar")});
    list2_->setColumnWidth(0, twips(1440));
    list2_->setColumnWidth(1, twips(3000));
    list2_->setColumnWidth(2, twips(1440));
    list2_->hide();

    // Both lists share one grid cell, so the statistics list covers the session list when it is
    // shown and raised.
    auto* stack = new QGridLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(list1_, 0, 0);
    stack->addWidget(list2_, 0, 0);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(frame_);
    lay->addLayout(stack, 1);

    // The panel is in no layout, since it floats over the lists; placePanel gives it its size and
    // position.
    panel_ = new IntervalPanel(this);
    panel_->hide();
    connect(panel_, &IntervalPanel::listRequested, this, &InvoiceWindow::listInterval);

    // The account choices are passed as a function, so the menu gets the host's present account
    // names when it asks, not those from construction. With a null parent, menu_ alone owns the
    // menu.
    menu_ = std::make_unique<StatisticsMenu>(
        [this] { return accountChoices(host_.accountNames()); }, nullptr);
    connect(menu_.get(), &StatisticsMenu::sortChosen, this, &InvoiceWindow::sortSessionsBy);
    connect(menu_.get(), &StatisticsMenu::intervalChosen, this, &InvoiceWindow::showIntervalPanel);
    connect(menu_.get(), &StatisticsMenu::accountChosen, this, &InvoiceWindow::showAccount);
    connect(menu_.get(), &StatisticsMenu::statisticsChosen, this, &InvoiceWindow::showStatistics);
    connect(menu_.get(), &StatisticsMenu::compareChosen, this,
            &InvoiceWindow::showTariffComparison);
    connect(menu_.get(), &StatisticsMenu::closeChosen, this, &InvoiceWindow::closeInvoice);

    // The lists are watched through their viewports, because a scroll area receives its mouse
    // events there and not on the view itself.
    for (QObject* o :
         {static_cast<QObject*>(frame_), static_cast<QObject*>(a_), static_cast<QObject*>(a1_),
          static_cast<QObject*>(b_), static_cast<QObject*>(b1_), static_cast<QObject*>(label1_),
          static_cast<QObject*>(list1_->viewport()), static_cast<QObject*>(list2_->viewport())}) {
        o->installEventFilter(this);
    }

    const LocalDateTime now = host_.localNow();
    char today[8];
    // Day 5 of month 3 gives "05.03". The remainders keep each number to two digits and a possible
    // sign, so the longest text, "-99.-99", just fits the 8 bytes with its end mark.
    std::snprintf(today, sizeof today, "%02d.%02d", now.day % 100, now.month % 100);
    label1_->setText(QString::fromLatin1(today));
    // An empty caption means that no month has been opened yet; showTariffComparison checks for
    // it.
    setCaption("");
}

InvoiceWindow::~InvoiceWindow() {
    // The list and its model are children, deleted by QWidget after store_ is
    // gone; the list still asks the model for cells while it is taken down.
    model_->clear();
}

QToolButton* InvoiceWindow::stripButton(QWidget* parent, const char* name, int, const char* tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(QString::fromUtf8(tip));
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Builds the strip over the lists. It runs before model_ and the lists exist, so nothing in here
// may cause a listing.
void InvoiceWindow::buildStrip(QWidget* frame) {
    const auto label = [frame](const char* name, const QString& text) {
        auto* l = new QLabel(text, frame);
        l->setObjectName(name);
        return l;
    };
    a_ = label("a", QStringLiteral("Suma totala"));
    a1_ = label("a1(1)", {});
    QFont bold = a1_->font();
    bold.setBold(true);
    a1_->setFont(bold);
    label9_ = label("Label9", {});
    label10_ = label("Label10", {});
    label10_->hide();
    auto* label11 = label("Label11", QString::fromUtf8("1€"));
    text1_ = new QLineEdit(QStringLiteral("56000"), frame);
    text1_->setObjectName("Text1");
    text1_->setAlignment(Qt::AlignCenter);
    text1_->setFixedWidth(70);
    rateNote_ = label("rateNote", {});
    // Wrapping at a fixed width lets a long note grow downwards instead of pushing the buttons
    // aside.
    rateNote_->setWordWrap(true);
    rateNote_->setFixedWidth(twips(3600));
    QPalette notePal = rateNote_->palette();
    notePal.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
    rateNote_->setPalette(notePal);
    QFont noteFont = rateNote_->font();
    noteFont.setPointSizeF(noteFont.pointSizeF() * 0.85);
    rateNote_->setFont(noteFont);
    rateNote_->hide();
    b_ = label("b", QStringLiteral("Timp total"));
    b1_ = label("b1", {});
    b1_->setFont(bold);
    label1_ = label("Label1", {});
    label1_->setToolTip(QStringLiteral("Data de azi"));
    label1_->setFont(bold);

    auto* image3 = stripButton(frame, "Image3", 0, "Salveaza cursul euro pentru aceasta factura");
    image3->setIcon(MenuArt::button(MenuArt::Button::SaveRate));
    auto* image1 = stripButton(frame, "Image1", 0, "Tipareste factura la imprimanta");
    image1->setIcon(MenuArt::button(MenuArt::Button::Print));
    auto* csv = stripButton(frame, "ImageCsv", 0,
                            "Salveaza lista afisata intr-un fisier CSV (pentru calcul tabelar)");
    csv->setIcon(MenuArt::button(MenuArt::Button::Csv));
    auto* image5 = stripButton(frame, "Image5", 0, "Editeaza fisierul factura");
    image5->setIcon(MenuArt::button(MenuArt::Button::Edit));
    auto* image2 = stripButton(frame, "Image2", 0, "Inchide factura");
    image2->setIcon(MenuArt::button(MenuArt::Button::Close));

    auto* amounts = new QGridLayout;
    amounts->setHorizontalSpacing(6);
    amounts->setVerticalSpacing(2);
    amounts->addWidget(a_, 0, 0);
    amounts->addWidget(a1_, 0, 1);
    amounts->addWidget(label9_, 1, 0, 1, 2);
    amounts->addWidget(label10_, 1, 2);
    amounts->addWidget(b_, 0, 3);
    amounts->addWidget(b1_, 0, 4);

    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(8, 4, 8, 4);
    row->addLayout(amounts);
    row->addStretch(1);
    // The rate box with its save button, and under them what is wrong with
    // a rate that is not one.
    auto* rateRow = new QHBoxLayout;
    rateRow->setSpacing(4);
    rateRow->addWidget(label11);
    rateRow->addWidget(text1_);
    rateRow->addWidget(image3);
    rateRow->addStretch(1);
    auto* rateBox = new QVBoxLayout;
    rateBox->setSpacing(0);
    rateBox->addLayout(rateRow);
    rateBox->addWidget(rateNote_);
    row->addLayout(rateBox);
    row->addSpacing(16);
    row->addWidget(image1);
    row->addWidget(csv);
    row->addWidget(image5);
    row->addWidget(image2);
    row->addSpacing(8);
    row->addWidget(label1_);

    // Connected after the box has its first text, so that text does not reach onRateChanged, which
    // needs the model.
    connect(text1_, &QLineEdit::textChanged, this, [this] { onRateChanged(); });
    connect(image3, &QToolButton::clicked, this, &InvoiceWindow::saveRate);
    connect(image1, &QToolButton::clicked, this, [this] { print(); });
    connect(csv, &QToolButton::clicked, this, &InvoiceWindow::exportCsvChosen);
    connect(image5, &QToolButton::clicked, this, &InvoiceWindow::editInvoiceFile);
    connect(image2, &QToolButton::clicked, this, &InvoiceWindow::closeInvoice);
}

// Keeps the title and caption_ the same, so the name the user reads is the one used for the file,
// the stored rate and the export names.
void InvoiceWindow::setCaption(std::string caption) {
    caption_ = std::move(caption);
    setWindowTitle(q(caption_));
}

// Reads goodRate_ and not the box, so a half-typed or wrong text does not change the amounts.
double InvoiceWindow::rate() const {
    return Val(goodRate_);
}

// Sets the box without a new listing. The flag makes onRateChanged return at once, so the text has
// to be checked here by hand; the caller does the listing.
void InvoiceWindow::setRateText(const std::string& text) {
    settingRate_ = true;
    text1_->setText(q(text));
    settingRate_ = false;
    checkRateText();
}

// A valid text becomes goodRate_, without the spaces around it, and hides the note. Any other text
// leaves goodRate_ as it was, and the note names the rate that stays in force.
void InvoiceWindow::checkRateText() {
    const std::string typed = text1_->text().toStdString();
    if (isRateText(typed)) {
        goodRate_ = std::string(trim(typed));
        rateNote_->hide();
        return;
    }
    rateNote_->setText(
        q("Cursul euro trebuie sa fie un numar, de exemplu 41000 sau 4.1; "
          "ramane " +
          goodRate_ + " lei."));
    rateNote_->show();
}

// interval_ must be empty before listMonth, which would otherwise still have a request to look at.
// If the text found for the month is not a rate, the earlier goodRate_ stays in use and the note
// is shown.
void InvoiceWindow::openMonth(const std::string& monthFileName) {
    setCaption(monthFileName);
    interval_.reset();
    // Setting the rate would list the month once more; it is listed once below.
    setRateText(invoiceRateText(host_.settings(), monthFileName, host_.dolarText()));
    listMonth();
}

// Lists again whatever the caption stands for, at the present rate. It serves both openMonth and
// each rate change that onRateChanged lets through.
void InvoiceWindow::listMonth() {
    if (interval_ && caption_.starts_with(kIntervalPrefix)) {
        // An interval caption names no file: the interval is listed again at
        // the new rate instead.
        interval_->rate = rate();
        InvoiceListing l = intervalListing(store_, host_.invoiceFolder(), *interval_);
        apply(l);
    } else {
        // The month file is read on each call, so a change of rate also picks up lines written to
        // it since the last listing.
        loadMonthFile(store_, host_.invoiceFolder(), caption_, host_.billingYear());
        // The totals now; the rows' texts only as the list shows them.
        fillMonthSummary(listing_, store_, rate(), caption_);
        applyLabels(listing_);
        model_->showStore(store_, true, rate());
    }
    show();
}

// Does not touch caption_: a caller whose listing has a new name, as listInterval does, sets it
// itself.
void InvoiceWindow::apply(InvoiceListing& l) {
    applyLabels(l);
    showRows(l.rows);
}

// Labels follow different rules. Empty a and b keep the text already shown, while a1, label9 and
// b1 are overwritten even by an empty text. label10 changes only when the listing says it is set.
void InvoiceWindow::applyLabels(const InvoiceListing& l) {
    if (!l.a.empty()) a_->setText(q(l.a));
    if (!l.b.empty()) b_->setText(q(l.b));
    a1_->setText(q(l.a1));
    label9_->setText(q(l.label9));
    b1_->setText(q(l.b1));
    if (l.label10Set) {
        label10_->setText(q(l.label10));
        label10_->setVisible(l.label10Visible);
    }
    // Kept for onRateChanged, which recomputes label9 from it; a listing without a euro total
    // leaves the earlier value.
    if (l.listedEuroTotal) listedEuroTotal_ = *l.listedEuroTotal;
}

void InvoiceWindow::showRows(std::vector<ListingRow>& rows) {
    model_->setRows(rows);
}

// Runs on each change of the box, so also on each key typed. A text that is no rate still leads to
// a listing, but at the old goodRate_.
void InvoiceWindow::onRateChanged() {
    if (settingRate_) return;
    if (rateTooLarge(text1_->text().toStdString())) {
        host_.showMessage("Valoarea introdusa este prea mare", false);
        std::string kept = host_.settings().get(SettingsStore::kCursDolar, caption_);
        // A refused value must not come back from the store.
        if (rateTooLarge(kept)) kept.clear();
        // This setText calls the method again, with settingRate_ off, and that inner call does the
        // check and the listing; hence the return. Were a stored value that is too large put back,
        // the message would come up again and again.
        text1_->setText(q(kept));  // handled as a change of its own
        return;
    }
    checkRateText();
    listMonth();
    // Comes after listMonth, because applyLabels writes label9 too and listedEuroTotal_ may have
    // just changed.
    label9_->setText(q(label9Text(listedEuroTotal_, rate())));
}

// The box is tested and not goodRate_, which always holds the earlier valid rate: otherwise a
// wrong text would quietly save that old one.
void InvoiceWindow::saveRate() {
    if (!isRateText(text1_->text().toStdString())) {
        // Only a rate is kept; the note beside the box already says why.
        rateNote_->setText(
            q("Nu s-a salvat: cursul euro trebuie sa fie un numar, de exemplu "
              "41000 sau 4.1; ramane " +
              goodRate_ + " lei."));
        rateNote_->show();
        return;
    }
    // The box passed the test, so goodRate_ is its trimmed text: checkRateText ran when it last
    // changed. The key is the caption, the same one onRateChanged reads from.
    host_.settings().set(SettingsStore::kCursDolar, caption_, goodRate_);
}

// Any empty day or month box makes the command just close the panel, with the listing unchanged.
// The account may be left unchosen; the request then carries nullopt.
void InvoiceWindow::listInterval() {
    const auto text = [](QLineEdit* e) { return e->text().toStdString(); };
    if (text(panel_->startDay()).empty() || text(panel_->startMonth()).empty() ||
        text(panel_->stopDay()).empty() || text(panel_->stopMonth()).empty()) {
        panel_->hide();
        return;
    }
    IntervalRequest req;
    req.startDay = static_cast<int>(Val(text(panel_->startDay())));
    req.startMonth = static_cast<int>(Val(text(panel_->startMonth())));
    req.stopDay = static_cast<int>(Val(text(panel_->stopDay())));
    req.stopMonth = static_cast<int>(Val(text(panel_->stopMonth())));
    req.billingDay = host_.billingDay();
    req.billingYear = host_.billingYear();
    req.rate = rate();
    req.accounts = host_.accountNames();
    req.choice = panel_->accountChoice();
    panel_->hide();
    InvoiceListing l = intervalListing(store_, host_.invoiceFolder(), req);
    setCaption(l.caption);
    // Moved only after intervalListing has used it. From here on listMonth can repeat the interval
    // when the rate changes.
    interval_ = std::move(req);
    apply(l);
    show();
    panel_->hide();
}

// Refilling the choices clears the account chosen earlier, while the day and month boxes keep
// their texts.
void InvoiceWindow::showIntervalPanel() {
    panel_->setAccountChoices(accountChoices(host_.accountNames()));
    hideMenus();
    placePanel();
    panel_->show();
    // Raised because the panel is a sibling of the lists, and the statistics list may have been
    // raised over it.
    panel_->raise();
    panel_->startDay()->setFocus();
}

// Sized first, since the centring needs the final width: a window 915 wide and a panel 415 wide
// give x = 250. The top edge is 30 pixels below the strip.
void InvoiceWindow::placePanel() {
    panel_->adjustSize();
    panel_->move((width() - panel_->width()) / 2, frame_->height() + 30);
}

void InvoiceWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The constructor fixes the window's size before it creates the panel, so a resize must not
    // count on one.
    if (panel_ != nullptr) placePanel();
}

// The model is emptied before the records move, because it reads its cells from store_ and would
// otherwise show rows in the middle of the sort. The labels stay, as totals do not depend on the
// order.
void InvoiceWindow::sortSessionsBy(SortKey key, bool ascending) {
    model_->clear();
    menu_->hideAll();
    sortSessions(store_, key, ascending);
    model_->showStore(store_, false, rate());
}

// Works on the records already in store_, with no folder to read from. caption_ and interval_ stay
// as they are, so the next rate change brings back the whole month or interval. A negative choice
// only closes the menu.
void InvoiceWindow::showAccount(int choice) {
    menu_->hideAll();
    if (choice < 0) return;
    InvoiceListing l =
        accountView(store_, host_.accountNames(), static_cast<std::size_t>(choice), rate());
    apply(l);
}

// Fills the second list with a row for each month found for the billing year and lays it over the
// session list, which keeps its contents. A double click on it, handled in eventFilter, uncovers
// the sessions again.
void InvoiceWindow::showStatistics() {
    list2_->clear();
    menu_->hideAll();
    const auto months =
        monthlyStatistics(host_.invoiceFolder(), host_.billingYear(), host_.settings());
    for (const auto& m : months) {
        auto* item = new QTreeWidgetItem(list2_);
        item->setText(0, q(m.name));
        item->setText(1, q(m.suma()));
        item->setText(2, q(m.time));
        item->setText(3, q(m.rateText()));
    }
    // The "Suma" cell holds the euro, lei and lei-priced parts: keep it whole.
    list2_->resizeColumnToContents(1);
    // Fitting to the contents may also shrink the column, so its starting width of 3000 twips is
    // kept as the minimum.
    if (list2_->columnWidth(1) < twips(3000)) list2_->setColumnWidth(1, twips(3000));
    list2_->show();
    list2_->raise();
}

void InvoiceWindow::showTariffComparison() {
    menu_->hideAll();
    // An interval may span months billed on different tariffs: the
    // comparison is of one month's invoice.
    if (caption_.empty() || (interval_ && caption_.starts_with(kIntervalPrefix))) {
        host_.showMessage("Tarifele se compara pe factura unei luni: deschideti factura lunii.",
                          false);
        return;
    }
    // Created at the first comparison and then reused, which is why closeInvoice tests it before
    // hiding it.
    if (!comparison_) comparison_ = std::make_unique<TariffComparisonWindow>(host_, this);
    comparison_->showMonth(caption_, rate());
}

// Only joins the folder and the caption. For an empty or interval caption the result is no invoice
// file, so editInvoiceFile checks before using it.
std::filesystem::path InvoiceWindow::invoiceFile() const {
    return host_.invoiceFolder() / caption_;
}

// Collects the listing from the labels and the model instead of computing it anew, so a printout
// or CSV has the rows, order and account now on display.
InvoiceListing InvoiceWindow::shownListing() const {
    InvoiceListing l;
    l.caption = caption_;
    l.rows = model_->rows();
    l.a = a_->text().toStdString();
    l.b = b_->text().toStdString();
    l.a1 = a1_->text().toStdString();
    l.label9 = label9_->text().toStdString();
    l.label10 = label10_->text().toStdString();
    // isHidden tells the label's own state. isVisible would also be false whenever the window
    // itself is closed, and the line would be lost from the output.
    l.label10Visible = !label10_->isHidden();
    l.b1 = b1_->text().toStdString();
    l.totalTime = l.b1;
    return l;
}

PrintOutcome InvoiceWindow::print() {
    const auto lines = invoicePrintout(shownListing(), goodRate_);
    // A caption that can serve as a file name gives its own PDF name, such as "x" giving "x.pdf";
    // any other falls back to "factura.pdf".
    const std::string pdfName = isPlainFileName(caption_) ? caption_ + ".pdf" : "factura.pdf";
    std::error_code ec;
    // The PDF goes into the invoice folder, which may not exist before the first invoice; an
    // existing one is left as it is.
    std::filesystem::create_directories(host_.invoiceFolder(), ec);
    const PrintOutcome out = printer_.print(
        lines, QString::fromStdString((host_.invoiceFolder() / pdfName).string()), q(caption_));
    if (!out.ok) {
        host_.showMessage("Nu se poate tipari", true);
    } else if (out.toPdf) {
        host_.showMessage(
            "Nu este instalata nicio imprimanta. Factura a fost salvata in fisierul:\n" +
                out.pdfPath.toStdString(),
            false);
    }
    return out;
}

void InvoiceWindow::editInvoiceFile() {
    const std::filesystem::path file = invoiceFile();
    std::error_code ec;
    // The name is tested first, so a caption that is no plain file name never leads to a file
    // outside the invoice folder being opened.
    if (!isPlainFileName(caption_) || !std::filesystem::is_regular_file(file, ec)) {
        host_.showMessage("Nu exista fisierul factura " + file.string(), true);
        return;
    }
    std::string error;
    if (!editor_.open(file, error)) {
        host_.showMessage(error, true);
        return;
    }
    // The editor may report a late failure after this window has been deleted. QPointer turns null
    // then, and the message is dropped without touching the host pointer.
    QPointer<InvoiceWindow> window(this);
    BillingHost* host = &host_;
    editor_.watchLastStart([window, host](const std::string& late) {
        if (window) host->showMessage(late, true);
    });
}

// A chooser set here replaces the file dialog. It is given the suggested path, and an empty answer
// counts as cancelling.
void InvoiceWindow::setCsvPathChooser(std::function<QString(const QString&)> chooser) {
    chooseCsvPath_ = std::move(chooser);
}

void InvoiceWindow::exportCsvChosen() {
    const std::string base = isPlainFileName(caption_) ? caption_ : std::string("factura");
    const QString suggested =
        QString::fromStdString((host_.invoiceFolder() / (base + ".csv")).string());
    QString path;
    if (chooseCsvPath_) {
        path = chooseCsvPath_(suggested);
    } else {
        QFileDialog dialog(this, QStringLiteral("Salveaza lista ca CSV"), suggested,
                           QStringLiteral("CSV (*.csv)"));
        dialog.setObjectName("csvDialog");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets one: "lista" becomes "lista.csv".
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        // The desktop's own dialog would bypass the program's Romanian texts.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    // Cancelling is not a failure, so it ends without a message.
    if (path.isEmpty()) return;
    if (!exportCsv(path)) {
        host_.showMessage("Nu se poate salva fisierul " + path.toStdString(), true);
        return;
    }
    host_.showMessage("Lista a fost salvata in fisierul:\n" + path.toStdString(), false);
}

bool InvoiceWindow::exportCsv(const QString& path) {
    // Written beside the target and renamed over it, so a failed export never
    // leaves half a file where a good one was.
    const std::filesystem::path target = path.toStdString();
    std::filesystem::path tmp = target;
    // Added to the whole name, so "luna.csv" is written as "luna.csv.part" in the same folder; the
    // rename then stays within one file system.
    tmp += ".part";
    {
        // The stream lives in a block of its own, so the file is closed before it is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        writeListingCsv(out, shownListing(), CsvHeader::ColumnTitles);
        // The stream buffers its output, so a full disk may show only when it is flushed; the test
        // below would miss that error without this line.
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, target, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

// Hides the window and what belongs to it, but deletes nothing: the records, the caption and the
// rate are still there afterwards. The menu has no parent, so hiding this window alone would leave
// it open.
void InvoiceWindow::closeInvoice() {
    menu_->hideAll();
    panel_->hide();
    if (comparison_) comparison_->hide();
    hide();
}

void InvoiceWindow::showMenuAt(QPoint global) {
    menu_->showAt(global);
}

void InvoiceWindow::hideMenus() {
    menu_->arrows()->hide();
    menu_->hide();
}

// Handles presses on the strip, its labels and both lists in a fixed order: the right button for
// the menu, then the date label, then everything else, which just closes the menu. Other events
// pass through, except the double click that closes the statistics.
bool InvoiceWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == list2_->viewport()) {
        list2_->hide();
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress) return QWidget::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    const bool list = watched == list1_->viewport() || watched == list2_->viewport();
    // On the strip only its bare background opens the menu; a right press on one of the watched
    // labels is treated like a left one.
    if (me->button() == Qt::RightButton && (watched == frame_ || list)) {
        // Over a list the menu opens a little right of and below the pointer.
        const QPoint at =
            me->globalPosition().toPoint() + (list ? QPoint(twips(150), twips(340)) : QPoint());
        showMenuAt(at);
        return true;
    }
    // The date label also serves to close the window, with any mouse button that gets this far.
    if (watched == label1_) {
        hideMenus();
        hide();
        return true;
    }
    hideMenus();
    // A press on the strip or its labels ends here; one on a list goes on to
    // select its row.
    return !list;
}

void InvoiceWindow::changeEvent(QEvent* event) {
    // Only becoming active closes the menu; when the window loses activation, an open menu is left
    // alone.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) menu_->hideAll();
    QWidget::changeEvent(event);
}

// Qt passes a press that a child ignores on to its parent, so arriving here does not prove the
// click was on the bare window; childAt settles it.
void InvoiceWindow::mousePressEvent(QMouseEvent* event) {
    // Only a click on the window itself closes it, not one a child let pass.
    if (event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr) {
        closeInvoice();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace zelvori
