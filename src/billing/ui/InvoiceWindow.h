#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "billing/IntervalListing.h"
#include "billing/InvoiceListing.h"
#include "billing/SessionSort.h"
#include "billing/ui/InvoicePrinter.h"
#include "invoice/SessionStore.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QTreeView;
class QTreeWidget;

namespace zelvori {

class BillingHost;
class IntervalPanel;
class SessionListModel;
class StatisticsMenu;
class TariffComparisonWindow;
class TextEditor;

// The invoice window `factura`: the sessions of a month file or of an
// interval, the totals and the rate strip above them, printing, editing and
// CSV export; its right-click menu is the statistics menu.
class InvoiceWindow : public QWidget {
    Q_OBJECT
public:
    InvoiceWindow(BillingHost& host, TextEditor& editor, InvoicePrinter printer = InvoicePrinter(),
                  QWidget* parent = nullptr);
    ~InvoiceWindow() override;

    // afis_factura: caption and rate of the month file, then its listing.
    void openMonth(const std::string& monthFileName);
    // The month listing of the file named by the caption (`Image6`).
    void listMonth();
    // The interval listing of the panel's boxes (`Command1`).
    void listInterval();
    // The statistics menu's interval command: fill the account box, show the panel.
    void showIntervalPanel();
    void sortSessionsBy(SortKey key, bool ascending);
    // An entry of the per-account list, as an index into the account choices.
    void showAccount(int choice);
    void showStatistics();
    // "Compara tarifele": the month shown priced again on every tariff file.
    void showTariffComparison();
    // `Image3`: keep the rate box's text for this caption.
    void saveRate();
    // `Image1`: print, or with no printer write the PDF beside the invoice.
    PrintOutcome print();
    // `Image5`: the invoice file in the user's text editor.
    void editInvoiceFile();
    // The CSV export button: asks for the file, then writes it.
    void exportCsvChosen();
    bool exportCsv(const QString& path);
    // Closes the invoice with its menus (`Image2`, `close_fact`).
    void closeInvoice();

    void showMenuAt(QPoint global);
    void hideMenus();

    // Asks the user where to save the CSV; replaced by tests.
    void setCsvPathChooser(std::function<QString(const QString& suggested)> chooser);

    const std::string& caption() const { return caption_; }
    // The rate in use: the box's number, or the last good one while the box
    // holds something that is not a rate.
    double rate() const;
    SessionStore& store() { return store_; }
    // What the window shows now, labels as displayed.
    InvoiceListing shownListing() const;
    SessionListModel* model() const { return model_; }
    StatisticsMenu* menu() const { return menu_.get(); }
    IntervalPanel* intervalPanel() const { return panel_; }
    // Null until "Compara tarifele" was first chosen.
    TariffComparisonWindow* tariffComparison() const { return comparison_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildStrip(QWidget* frame);
    QToolButton* stripButton(QWidget* parent, const char* name, int picture, const char* tip);
    void setCaption(std::string caption);
    void setRateText(const std::string& text);
    // Takes the box's text as the rate when it is one; otherwise says why
    // beside the box and keeps the last good rate.
    void checkRateText();
    void onRateChanged();
    void apply(InvoiceListing& listing);
    void applyLabels(const InvoiceListing& listing);
    void showRows(std::vector<ListingRow>& rows);
    void placePanel();
    std::filesystem::path invoiceFile() const;

    BillingHost& host_;
    TextEditor& editor_;
    InvoicePrinter printer_;
    SessionStore store_;
    InvoiceListing listing_;
    double listedEuroTotal_ = 0.0;
    std::string caption_;
    std::optional<IntervalRequest> interval_;
    bool settingRate_ = false;
    std::string goodRate_ = "56000";
    std::function<QString(const QString&)> chooseCsvPath_;

    QWidget* frame_ = nullptr;
    QLabel* a_ = nullptr;
    QLabel* a1_ = nullptr;
    QLabel* label9_ = nullptr;
    QLabel* label10_ = nullptr;
    QLabel* b_ = nullptr;
    QLabel* b1_ = nullptr;
    QLabel* label1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLabel* rateNote_ = nullptr;
    QTreeView* list1_ = nullptr;
    QTreeWidget* list2_ = nullptr;
    SessionListModel* model_ = nullptr;
    IntervalPanel* panel_ = nullptr;
    std::unique_ptr<StatisticsMenu> menu_;
    std::unique_ptr<TariffComparisonWindow> comparison_;
};

}  // namespace zelvori
