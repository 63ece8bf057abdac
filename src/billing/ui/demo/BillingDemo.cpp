// zelvori-billing-demo: opens the billing windows on an installation folder
// without the main window, to look at them and to take screenshots.
#include <cstdlib>
#include <iostream>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include "billing/IntervalListing.h"
#include "billing/ui/ArrowStrip.h"
#include "billing/ui/BillingViews.h"
#include "billing/ui/IntervalPanel.h"
#include "billing/ui/InvoiceButton.h"
#include "billing/ui/InvoiceWindow.h"
#include "billing/ui/PictureItem.h"
#include "billing/ui/RomanianQtTexts.h"
#include "billing/ui/StatisticsMenu.h"
#include "billing/ui/TariffComparisonWindow.h"
#include "billing/ui/demo/DemoHost.h"
#include "billing/ui/demo/SampleInvoices.h"
#include "common/Text.h"
#include "invoice/InvoiceLine.h"
#include "platform/DesktopTextEditor.h"
#include "platform/PosixProcessLauncher.h"
#include "platform/XdgFileTypeAssociations.h"

namespace {

using namespace zelvori;

// Written to standard error when parse refuses the command line. The list is plain text with no
// link to parse or to the --show branches in main, so a new option has to be added in each place.
const char* kUsage =
    "usage: zelvori-billing-demo --home DIR [options]\n"
    "  --home DIR          installation folder (invoices in DIR/Facturi)\n"
    "  --make-sample       write a sample Facturi folder first\n"
    "  --year Y --day D --month NAME   billing year, start day, month name\n"
    "  --accounts A,B,...  the main window's account list\n"
    "  --show WHAT         month (default) | interval | panel | menu | accounts | stats |\n"
    "                      picker | compare (\"Compara tarifele\") |\n"
    "                      csv (the save dialog of the CSV button) | message (a question)\n"
    "  --interval DD.MM-DD.MM   the interval for --show interval\n"
    "  --sort KEY:DIR      sort the month listing (data|timp|suma : up|down)\n"
    "  --print             print the invoice shown (PDF beside it when no printer)\n"
    "  --quiet             messages to standard error, not dialogs\n"
    "  --quit-after MS     end by itself after MS milliseconds\n";

// The defaults let the demo run with --home alone. An empty sort leaves the listing in its own
// order, and a quitAfter of 0 means that no quit timer is started.
struct Options {
    std::string home, show = "month", interval = "01.03-15.04", sort;
    bool makeSample = false, print = false, quiet = false;
    int year = 2005, day = 1, quitAfter = 0;
    std::string month = "Mai",
                accounts =
                    "Dialnet,Xnet Prepaid,Rdsnet,Conexiunea de rezerva prin modemul din birou";
};

// Reads the options in whatever order they come; when one is repeated, the last value stays.
// Returns false for an unknown option, for a missing value and when no home folder was given.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument as the option's value and moves i past it, so that the loop
        // does not read the value as an option. At the end of the line it fails and leaves the
        // target as it was.
        const auto next = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--home") {
            if (!next(o.home)) return false;
        } else if (a == "--make-sample")
            o.makeSample = true;
        else if (a == "--print")
            o.print = true;
        else if (a == "--quiet")
            o.quiet = true;
        else if (a == "--year") {
            if (!next(v)) return false;
            o.year = static_cast<int>(Val(v));
        } else if (a == "--day") {
            if (!next(v)) return false;
            o.day = static_cast<int>(Val(v));
        } else if (a == "--quit-after") {
            if (!next(v)) return false;
            o.quitAfter = static_cast<int>(Val(v));
        } else if (a == "--month") {
            if (!next(o.month)) return false;
        } else if (a == "--accounts") {
            if (!next(o.accounts)) return false;
        } else if (a == "--show") {
            if (!next(o.show)) return false;
        } else if (a == "--interval") {
            if (!next(o.interval)) return false;
        } else if (a == "--sort") {
            if (!next(o.sort)) return false;
        } else
            return false;
    }
    return !o.home.empty();
}

}  // namespace

// Returns 2 for a wrong command line and 1 when the settings store cannot be opened or printing
// fails; otherwise the event loop's result. QApplication is made first and takes Qt's own options
// out of argc and argv, so parse does not meet them.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Missing texts are reported but do not stop the demo.
    if (!installRomanianQtTexts(app))
        std::cerr << "the Romanian texts of the dialogs are missing\n";
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << kUsage;
        return 2;
    }
    auto opened = Registry::openDefault();
    if (!opened.registry) {
        std::cerr << "cannot open the settings store: " << opened.error << '\n';
        return 1;
    }
    // The host takes over the settings store. It is declared before the views that refer to it and
    // is therefore destroyed after them.
    DemoHost host(o.home, std::move(opened.registry));
    host.year = o.year;
    host.day = o.day;
    host.monthName = o.month;
    host.quiet = o.quiet;
    // Empty names are left out, so "Dialnet,,Rdsnet" gives two accounts. Order matters, because
    // the host reports the first one as the current account.
    for (auto& a : split(o.accounts, ',')) {
        if (!a.empty()) host.accounts.push_back(a);
    }
    // Has to come before the views open a month, so that the files and their rates are already
    // there to be read.
    if (o.makeSample) writeSampleInvoices(o.home, o.year, host.settings());

    XdgFileTypeAssociations fileTypes;
    PosixProcessLauncher launcher;
    DesktopTextEditor editor(fileTypes, launcher);
    BillingViews views(host, editor);
    InvoiceWindow& w = views.invoiceWindow();
    const std::string monthFile = invoiceFileName(o.month, o.year);

    // The picker runs its own event loop and returns from here, so the invoice window is not
    // opened and --sort and --print have no effect with it.
    if (o.show == "picker") {
        host.settings().setStartup("all", "true");
        // A local is enough for the strip, because the event loop that needs it runs inside this
        // block.
        QWidget strip;
        strip.setWindowTitle(QStringLiteral("Zelvori"));
        auto* button = views.createInvoiceButton(&strip);
        button->move(8, 8);
        strip.resize(260, 60);
        strip.show();
        views.invoiceButtonClicked();
        if (o.quitAfter > 0) QTimer::singleShot(o.quitAfter, &app, &QApplication::quit);
        return app.exec();
    }

    // The month is opened whatever --show says; the branches below then change what is seen. An
    // unknown --show value matches none of them and leaves the month on view.
    views.openInvoice(monthFile);
    w.move(40, 40);
    // "timp:down" splits into the key "timp" and the direction "down", which sorts descending.
    // With no direction, or with another word, the order is ascending; an unknown key leaves the
    // listing unsorted.
    if (!o.sort.empty()) {
        const auto parts = split(o.sort, ':');
        const auto key = sortKeyFromName(parts.empty() ? "" : parts[0]);
        if (key) w.sortSessionsBy(*key, parts.size() < 2 || parts[1] != "down");
    }
    if (o.show == "interval") {
        // "01.03-15.04" is cut at "-" into "01.03" and "15.04", and each of those at "." into day
        // and month. A part that is missing becomes an empty field instead of an index past the
        // end.
        const auto ends = split(o.interval, '-');
        const auto start = split(ends.empty() ? "" : ends[0], '.');
        const auto stop = split(ends.size() > 1 ? ends[1] : "", '.');
        w.showIntervalPanel();
        IntervalPanel* p = w.intervalPanel();
        p->startDay()->setText(QString::fromStdString(start.empty() ? "" : start[0]));
        p->startMonth()->setText(QString::fromStdString(start.size() > 1 ? start[1] : ""));
        p->stopDay()->setText(QString::fromStdString(stop.empty() ? "" : stop[0]));
        p->stopMonth()->setText(QString::fromStdString(stop.size() > 1 ? stop[1] : ""));
        // Lists only after all four fields are filled, as a user would do it.
        w.listInterval();
    } else if (o.show == "stats") {
        w.showStatistics();
    } else if (o.show == "compare") {
        // "Compara tarifele" of the statistics menu, as a click would choose it.
        QTimer::singleShot(300, &w, [&w] {
            // The delay lets the window reach the screen first, since the menu's place is worked
            // out from the window's global position. With w as the timer's context, the call is
            // dropped if the window is gone.
            w.showMenuAt(w.mapToGlobal(QPoint(380, 40)));
            auto* item = w.menu()->item("compareTariffs");
            // The two signals stand for the pointer coming over the item and then the press, in
            // the order a real mouse gives them.
            emit item->moved();
            emit item->clicked();
            // The comparison window may not exist, hence the test. It is moved 120 right and 90
            // down from the invoice window, so that both can be seen.
            if (auto* c = w.tariffComparison()) c->move(w.x() + 120, w.y() + 90);
        });
    } else if (o.show == "panel") {
        w.showIntervalPanel();
    } else if (o.show == "accounts") {
        // The per-account list of the statistics menu, as a click would open it.
        QTimer::singleShot(300, &w, [&w] {
            w.showMenuAt(w.mapToGlobal(QPoint(380, 40)));
            auto* item = w.menu()->item("Image2");
            emit item->moved();
            emit item->clicked();
        });
    } else if (o.show == "csv") {
        QTimer::singleShot(300, &w, [&w] {
            // The button is found by its object name; if that name changes, this does nothing.
            if (auto* b = w.findChild<QToolButton*>("ImageCsv")) b->click();
        });
    } else if (o.show == "message") {
        QTimer::singleShot(300, &w, [&w] {
            // The answer is dropped, as only the look of the dialog matters. Its own event loop
            // still runs timers, so --quit-after works while it is open.
            QMessageBox::question(&w, QStringLiteral("Zelvori"),
                                  QStringLiteral("Salvati lista afisata?"),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        });
    } else if (o.show == "menu") {
        // Open the menu over the list and its arrow strip beside "by amount",
        // as a right click and a click on the item would.
        QTimer::singleShot(300, &w, [&w] {
            w.showMenuAt(w.mapToGlobal(QPoint(380, 110)));
            // The strip is hidden first, so that what shows afterwards comes from the click on the
            // item.
            w.menu()->arrows()->hide();
            auto* item = w.menu()->item("dsuma");
            emit item->moved();
            emit item->clicked();
        });
    }
    // When this is called, sorting and the interval or statistics listing are already done, but
    // the delayed branches above have not yet run.
    if (o.print) {
        const PrintOutcome out = w.print();
        // The path goes alone to standard output, where a script can pick it up; the host's
        // messages go to standard error.
        if (out.toPdf) std::cout << out.pdfPath.toStdString() << '\n';
        if (!out.ok) return 1;
    }
    if (o.quitAfter > 0) QTimer::singleShot(o.quitAfter, &app, &QApplication::quit);
    return app.exec();
}
