/*
 * Runs the strip window, its panels, the first-run dialog and the application's start-up against
 * fakes, and checks what they show and what they store. A test usually sets the settings store and
 * the fake host first, has the window load them with presenter().reload() and reloadTotals(), then
 * sends mouse or key events and reads labels, geometry and settings back. Places are stored in
 * twips, 15 to a pixel, so the window's pixel positions and the stored numbers differ by that
 * factor. Time moves when a test advances the fake clock or timers, or calls mainTick() itself.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <fstream>

#include <QComboBox>

#include "../../billing/InvoiceFixture.h"
#include "FakeAccountHost.h"
#include "FakeClock.h"
#include "FakeFileTypeAssociations.h"
#include "FakeProcessLauncher.h"
#include "FakeSessionHost.h"
#include "FakeStartupDialogs.h"
#include "FakeTimerService.h"
#include "StripFixture.h"
#include "TempDir.h"
#include "ToolTipProbe.h"
#include "monitor/ui/AccountPanel.h"
#include "monitor/ui/AvertizareDialog.h"
#include "monitor/ui/FriendsFrame.h"
#include "monitor/ui/ImageButton.h"
#include "monitor/ui/OptionsPanel.h"
#include "monitor/ui/StatusPanel.h"
#include "monitor/ui/StripWindow.h"
#include "monitor/ui/ZelvoriApp.h"
#include "settings/SettingsStore.h"

using namespace zelvori;

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one, so no
// window, setting or message passes from one test to the next. The helpers above the slots are
// ordinary methods and are not run as tests.
class StripWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::StripFixture> f_;
    // Title and text of the messages the window reports through its critical callback, in order.
    std::vector<std::pair<QString, QString>> criticals_;

    // Valid between init() and cleanup(), since the store lives in the fixture. A test may drop
    // the window and go on using the store.
    SettingsStore& store() { return f_->store; }

    // The point (2, 2) lies near the target's corner, so even a small button or label gets the
    // press and the release.
    void click(QWidget* target, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(target, b, {}, QPoint(2, 2));
    }

    // A move with the left button held, as the window gets it during a drag.
    void dragMove(QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
        // The event is built by hand so that the test chooses which buttons it reports as held.
        // Qt::NoButton stands for a pointer that moves on after a release the window may not have
        // seen. The global point is taken from where the window stands at the time of the call, so
        // after a first drag step the next one is measured from the new place.
        QWidget* w = f_->window.get();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton,
                         held, {});
        QApplication::sendEvent(w, &move);
    }

private slots:
    void init() {
        f_ = std::make_unique<test::StripFixture>();
        criticals_.clear();
        // Collects the messages, so that tests can count them and read their wording.
        f_->window->critical = [this](const QString& t, const QString& m) {
            criticals_.push_back({t, m});
        };
    }

    void cleanup() { f_.reset(); }

    void theStripHasItsControlsAndSize() {
        QCOMPARE(f_->window->objectName(), QString("frmConnect"));
        // The stored places checked further down rest on this value: 100 pixels are written as
        // 1500.
        QCOMPARE(f_->window->twipsPerPixel(), 15);
        QCOMPARE(f_->window->width(), 333);
        QCOMPARE(f_->window->height(), 49);
        // findChild searches the whole tree, so the names that belong to the statistics panel,
        // such as totsum and primiti, are found here too. The panel therefore has to exist while
        // the strip is still closed.
        for (const char* name :
             {"display", "displaymoney", "totalsumu", "CLOCKU", "ramas", "Label37", "Label26",
              "Label29", "totsum", "tottime", "status_interval", "Label27", "primiti", "trimisi",
              "labeltreceived", "labeltsend"}) {
            QVERIFY2(f_->window->findChild<QLabel*>(name), name);
        }
        for (const char* name : {"conect", "viewlog", "auto", "options", "on1", "Image5", "Image6",
                                 "Image7", "Image17", "Image8", "synk"}) {
            ImageButton* b = f_->window->button(name);
            QVERIFY2(b, name);
            // The fixture puts no pictures into the installation folder, so the buttons must have
            // an image without any there.
            QVERIFY2(!b->pixmap().isNull(), name);
        }
        QVERIFY(f_->window->findChild<QLineEdit*>("IPU"));
        QCOMPARE(f_->window->findChild<QLineEdit*>("IPU")->text(), QString("IP:127.0.0.1"));
        QVERIFY(f_->window->findChild<QWidget*>("status"));
        QCOMPARE(f_->window->label("Label37")->toolTip(),
                 QString("Schimba modul de afisare euro/lei"));
        QCOMPARE(f_->window->button("Image17")->toolTip(), QString("Afiseaza statistici"));
    }

    void closeIsRefusedWhileASessionRuns() {
        QSignalSpy exits(f_->window.get(), &StripWindow::exitRequested);
        std::vector<QString> told;
        f_->window->information = [&told](const QString&, const QString& text) {
            told.push_back(text);
        };
        // running alone is set and line stays false: a session that runs is enough to refuse the
        // exit.
        f_->host.running = true;
        f_->window->show();
        click(f_->window->button("Image6"));
        QCOMPARE(exits.count(), 0);
        // The refusal says why and what to do, instead of seeming broken.
        QCOMPARE(told.size(), std::size_t(1));
        QVERIFY(told[0].contains("in timpul unei conexiuni"));
        QVERIFY(told[0].contains("Deconectati-va intai"));
        // close() returns false when the window turns its close event down.
        QVERIFY(!f_->window->close());  // the window's own close is refused as well
        QVERIFY(f_->window->isVisible());

        f_->host.running = false;
        click(f_->window->button("Image6"));
        // Still one message, so the second click left without a refusal.
        QCOMPARE(told.size(), std::size_t(1));
        QCOMPARE(exits.count(), 1);
        // The signal carries one int, and a click on Image6 sends 1.
        QCOMPARE(exits.at(0).at(0).toInt(), 1);
    }

    void labelClicksToggleAndSaveTheirModes() {
        store().setStartup("displaytipe", "1");
        store().setStartup("state", "$");
        store().setStartup("dolar", "41000");
        // The window was made in init(), before these settings were written, so the presenter and
        // the totals have to load them again.
        f_->window->presenter().reload();
        f_->window->reloadTotals();
        f_->window->show();

        click(f_->window->label("displaymoney"));
        QCOMPARE(QString::fromStdString(store().startup("displaytipe")), QString("0"));
        // Mode 0 shows today's total cost, and the tooltip changes together with the stored mode.
        QCOMPARE(f_->window->label("displaymoney")->toolTip(), QString("Costul total astazi"));
        click(f_->window->label("displaymoney"));
        QCOMPARE(QString::fromStdString(store().startup("displaytipe")), QString("1"));

        // showtotaltime has not been set yet, and the first click writes 1. With nothing timed
        // today the label reads 00:00:00, and the second click brings back the connection state.
        click(f_->window->label("display"));
        QCOMPARE(QString::fromStdString(store().startup("showtotaltime")), QString("1"));
        QCOMPARE(f_->window->label("display")->text(), QString("00:00:00"));
        click(f_->window->label("display"));
        QCOMPARE(QString::fromStdString(store().startup("showtotaltime")), QString("0"));
        QCOMPARE(f_->window->label("display")->text(), QString("NECONECTAT"));

        click(f_->window->label("Label37"));
        QCOMPARE(QString::fromStdString(store().startup("state")), QString("lei"));
        QCOMPARE(f_->window->label("Label37")->text(), QString("lei"));
        QCOMPARE(f_->window->label("displaymoney")->text(), QString("0 lei"));
        click(f_->window->label("Label37"));
        // The setting keeps the dollar sign as its mark for euro, while the label shows the euro
        // sign. Code that reads state must compare with the stored mark, not with the label's
        // text.
        QCOMPARE(QString::fromStdString(store().startup("state")), QString("$"));
        QCOMPARE(f_->window->label("Label37")->text(), QString::fromUtf8("€"));
    }

    // At today's rate a session of one 0.0139 € pulse costs some bani, not
    // "0 lei": the figures shown in lei carry two decimals.
    void leiAtTodaysRateShowBani() {
        store().setStartup("displaytipe", "1");
        store().setStartup("state", "lei");
        store().setStartup("dolar", "5");
        // Both flags are set, as for a session that is connected and being timed; sum is its cost
        // in euro.
        f_->host.line = f_->host.running = true;
        f_->host.figures.sum = 0.0139;
        f_->host.figures.timeText = "0:00:30";
        f_->host.slot = TariffSlotInfo{0.0139, 60};
        f_->window->presenter().reload();
        f_->window->reloadTotals();
        f_->window->show();
        // The amount in lei is the euro sum times the rate times 1.19: 0.0139 * 5 * 1.19 = 0.0827,
        // shown as 0.08. Without the last factor it would be 0.0695 and show as 0.07.
        QCOMPARE(f_->window->label("displaymoney")->text(), QString("0.08 lei"));
        QCOMPARE(f_->window->label("ramas")->text(), QString("0.08 lei/1 min"));
        // The old leu keeps whole lei.
        store().setStartup("dolar", "41000");
        f_->window->reloadTotals();
        // 0.0139 * 41000 * 1.19 = 678.2, shown without decimals. The rate decides the format, as
        // the currency setting is lei in both checks.
        QCOMPARE(f_->window->label("displaymoney")->text(), QString("678 lei"));
    }

    void aDragOnALabelMovesTheWindowWithoutAClick() {
        store().setStartup("displaytipe", "1");
        f_->window->presenter().reload();
        f_->window->move(100, 100);
        f_->window->show();
        QLabel* money = f_->window->label("displaymoney");
        // The press lands on the label, not on the window, so the label has to hand the drag on.
        // From (5, 5) to (45, 25) is 40 right and 20 down, which takes the window from (100, 100)
        // to (140, 120).
        QTest::mousePress(money, Qt::LeftButton, {}, QPoint(5, 5));
        QMouseEvent move(QEvent::MouseMove, QPointF(45, 25), money->mapToGlobal(QPointF(45, 25)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(money, &move);
        QTest::mouseRelease(money, Qt::LeftButton, {}, QPoint(45, 25));
        QCOMPARE(f_->window->pos(), QPoint(140, 120));
        // A release that ends a drag must not count as a click, or this mode would have turned to
        // 0.
        QCOMPARE(QString::fromStdString(store().startup("displaytipe")), QString("1"));
        // The labels cover most of the strip: where they leave it is kept.
        QCOMPARE(QString::fromStdString(store().startup("bigleft")), QString("2100"));
        QCOMPARE(QString::fromStdString(store().startup("bigtop")), QString("1800"));
        // A click on a label moves nothing and keeps nothing.
        store().setStartup("bigleft", "");
        click(money);
        QVERIFY(store().startup("bigleft").empty());
    }

    void aDragOnTheBackgroundStoresThePlaceInTwips() {
        f_->window->move(100, 100);
        f_->window->show();
        const QPoint bg(240, 3);  // above the figures, below no control
        // The press must reach the window itself. If a control is ever laid over this point, the
        // check fails here instead of the drag going wrong further down.
        QVERIFY(f_->window->childAt(bg) == nullptr);
        QTest::mousePress(f_->window.get(), Qt::LeftButton, {}, bg);
        QMouseEvent move(QEvent::MouseMove, QPointF(bg + QPoint(20, 10)),
                         f_->window->mapToGlobal(QPointF(bg + QPoint(20, 10))), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(f_->window.get(), &move);
        QTest::mouseRelease(f_->window.get(), Qt::LeftButton, {}, bg + QPoint(20, 10));
        QCOMPARE(f_->window->pos(), QPoint(120, 110));
        // 120 * 15 = 1800 for the left edge and 110 * 15 = 1650 for the top.
        QCOMPARE(QString::fromStdString(store().startup("bigleft")), QString("1800"));
        QCOMPARE(QString::fromStdString(store().startup("bigtop")), QString("1650"));

        f_->window->placeFromSettings();
        QCOMPARE(f_->window->pos(), QPoint(120, 110));
        // A stored 0 is a real place, unlike an empty value, so the left edge of 120 stays in use.
        store().setStartup("bigtop", "0");  // pulled up to the screen's edge
        f_->window->placeFromSettings();
        QCOMPARE(f_->window->pos(), QPoint(120, 0));
        // One missing half is enough to drop the pair: bigtop still holds 0, yet the window goes
        // to the designed (160, 4) and both values are written, 160 * 15 = 2400 and 4 * 15 = 60.
        store().setStartup("bigleft", "");
        f_->window->placeFromSettings();
        QCOMPARE(f_->window->pos(), QPoint(160, 4));  // the designed place, kept from now on
        QCOMPARE(QString::fromStdString(store().startup("bigleft")), QString("2400"));
        QCOMPARE(QString::fromStdString(store().startup("bigtop")), QString("60"));
    }

    void theFriendsXTakesItsPressAndTheStripStays() {
        f_->window->move(100, 100);
        f_->window->show();
        auto* options = f_->window->findChild<OptionsPanel*>("optiuni");
        QVERIFY(options);
        options->show();
        // A widget counts as visible when its parents are visible too, so the panel and its page
        // have to be shown before the frame's cross can be clicked.
        options->showPage(3);
        auto* frame = options->findChild<FriendsFrame*>("Frame1");
        QVERIFY(frame);
        frame->show();
        auto* x = frame->findChild<QLabel*>("Label40");
        QVERIFY(x && x->isVisible());
        // Emptied so that the last check can tell whether a drag was started and its place saved.
        store().setStartup("bigleft", "");
        // Qt passes a mouse press that a widget ignores on to its parent. The cross must therefore
        // accept it, or the strip underneath would take it as the start of a drag.
        QTest::mouseClick(x, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!frame->isVisible());
        // The pointer goes on, no button held, over the page the frame covered.
        QWidget* page = frame->parentWidget();
        QTest::mouseMove(page, QPoint(20, 20));
        QTest::mouseMove(page, QPoint(120, 60));
        // Sent to the window itself: if a drag had been left open, this move would be the one to
        // show it.
        dragMove(QPoint(200, 150), Qt::NoButton);
        QCOMPARE(f_->window->pos(), QPoint(100, 100));
        QVERIFY(store().startup("bigleft").empty());
    }

    void aDragWhoseReleaseWentElsewhereEnds() {
        f_->window->move(100, 100);
        f_->window->show();
        const QPoint bg(240, 3);
        QVERIFY(f_->window->childAt(bg) == nullptr);
        QTest::mousePress(f_->window.get(), Qt::LeftButton, {}, bg);
        // Moves the strip by (10, 5) while the drag is still good, so there is a place to keep
        // when it ends.
        dragMove(bg + QPoint(10, 5));
        QCOMPARE(f_->window->pos(), QPoint(110, 105));
        QWidget other;
        other.resize(50, 50);
        other.show();
        // The release goes to another window, so the strip never hears that the button came up.
        QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(5, 5));
        // The strip learns it from this move, which reports no button held. It must end the drag
        // where it stood, at (110, 105), and not jump by another (50, 35).
        dragMove(bg + QPoint(60, 40), Qt::NoButton);
        QCOMPARE(f_->window->pos(), QPoint(110, 105));
        // 110 * 15 = 1650: the place reached is saved although no release came.
        QCOMPARE(QString::fromStdString(store().startup("bigleft")), QString("1650"));
    }

    void aDragEndsWhenTheStripIsHidden() {
        f_->window->move(100, 100);
        f_->window->show();
        const QPoint bg(240, 3);
        QTest::mousePress(f_->window.get(), Qt::LeftButton, {}, bg);
        // Hiding must forget the press, because the release may come while the window is not there
        // to get it.
        f_->window->hide();
        f_->window->show();
        // Even a move that says the button is still held moves nothing now.
        dragMove(bg + QPoint(60, 40));
        // A drag still open would have put the window at (160, 140).
        QCOMPARE(f_->window->pos(), QPoint(100, 100));
        // Gives the press its release, so that the next test starts with no button down.
        QTest::mouseRelease(f_->window.get(), Qt::LeftButton, {}, bg);
    }

    void aDragEndsWhenTheStripLosesTheFocus() {
        f_->window->move(100, 100);
        f_->window->show();
        f_->window->activateWindow();
        // The window has to be active first, or there would be no focus for it to lose.
        QVERIFY(QTest::qWaitForWindowActive(f_->window.get()));
        QLabel* money = f_->window->label("displaymoney");
        QTest::mousePress(money, Qt::LeftButton, {}, QPoint(5, 5));
        QWidget other;
        other.resize(50, 50);
        other.show();
        other.activateWindow();
        // Activation changes arrive through the event loop, so the check is repeated until the
        // change has come.
        QTRY_VERIFY(!f_->window->isActiveWindow());
        // The move claims the left button is still held, so it is the loss of focus alone that has
        // ended the drag.
        dragMove(QPoint(200, 40));
        QCOMPARE(f_->window->pos(), QPoint(100, 100));
    }

    void theNextStartOpensWhereTheStripWasLeft() {
        // The application makes its own strip window on the same store, so the fixture's one is
        // closed first.
        f_->window.reset();
        test::FakeTimerService timers(f_->clock);
        test::FakeStartupDialogs dialogs;
        // Does what the user would do in the dialog, which is to store a billing day.
        dialogs.onBillingDay = [&] { store().setStartup("theday", "26"); };
        // Each call builds a new application on the same store, clock and folder, so what one run
        // saved is what the next one reads.
        auto startUp = [&] {
            auto app = std::make_unique<ZelvoriApp>(ZelvoriApp::Services{store(),
                                                                         f_->clock,
                                                                         timers,
                                                                         f_->assoc,
                                                                         f_->launcher,
                                                                         f_->host,
                                                                         f_->folder.path(),
                                                                         {}});
            app->start(false, &dialogs);
            return app;
        };
        auto app = startUp();  // a first run: its defaults are written after the placing
        QCOMPARE(dialogs.shown, (std::vector<std::string>{"advice", "billing-day"}));
        const QPoint first = app->window().pos();
        // The old application is destroyed before the new one is built. Assigning the result of
        // startUp() directly would have both alive at once on the same store.
        app.reset();
        app = startUp();
        QCOMPARE(app->window().pos(), first);

        // Dragged by its time, where a user takes hold of it.
        QLabel* display = app->window().label("display");
        // From (5, 5) to (65, 45) is a drag by (60, 40), sent to the label as in the drag test
        // above.
        QTest::mousePress(display, Qt::LeftButton, {}, QPoint(5, 5));
        QMouseEvent move(QEvent::MouseMove, QPointF(65, 45), display->mapToGlobal(QPointF(65, 45)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(display, &move);
        QTest::mouseRelease(display, Qt::LeftButton, {}, QPoint(65, 45));
        const QPoint dragged = app->window().pos();
        QCOMPARE(dragged, first + QPoint(60, 40));
        app.reset();
        app = startUp();
        QCOMPARE(app->window().pos(), dragged);
    }

    void showmeIsTakenOverByTheMainTick() {
        f_->window->hideToTray();  // no notification area offscreen: the window stays
        QVERIFY(!f_->window->trayAvailable());
        f_->window->hide();
        // showme in the store is a request to show the window. The tick answers it and writes
        // false back, so one request shows the window once.
        store().setStartup("showme", "true");
        f_->window->mainTick();
        QVERIFY(f_->window->isVisible());
        QCOMPARE(QString::fromStdString(store().startup("showme")), QString("false"));
        QCOMPARE(f_->window->label("CLOCKU")->text(), QString("09:05"));
        // 61 seconds after 09:05:00 is 09:06:01. The label keeps the old minute until a tick
        // redraws it.
        f_->clock.advance(61'000);
        f_->window->mainTick();
        QCOMPARE(f_->window->label("CLOCKU")->text(), QString("09:06"));
    }

    void theMainTickPullsTheWindowBackOnScreen() {
        f_->window->show();
        // Out past the left and top edges, so both coordinates are brought back to 0.
        f_->window->move(-60, -30);
        f_->window->mainTick();
        QCOMPARE(f_->window->pos(), QPoint(0, 0));
        const QRect screen = f_->window->screen()->geometry();
        // Leaves 100 of 333 pixels in view across and 10 of 49 down. The tick moves the window
        // just far enough to fit its whole width and height.
        f_->window->move(screen.width() - 100, screen.height() - 10);
        f_->window->mainTick();
        QCOMPARE(f_->window->pos(), QPoint(screen.width() - 333, screen.height() - 49));
    }

    void hoverLightsOneButtonAtATime() {
        f_->window->show();
        ImageButton* conect = f_->window->button("conect");
        ImageButton* viewlog = f_->window->button("viewlog");
        // The hover follows the real order of events: entering the second button has to put out
        // the first, or two would stay lit.
        QTest::mouseMove(conect, QPoint(5, 5));
        QVERIFY(conect->isLit());
        QCOMPARE(f_->window->hoveredTag(), QString("conect"));
        QTest::mouseMove(viewlog, QPoint(5, 5));
        QVERIFY(!conect->isLit());
        QVERIFY(viewlog->isLit());
        QCOMPARE(f_->window->hoveredTag(), QString("viewlog"));
        // Clears the lit image and the remembered tag together, though the pointer has not left
        // the button.
        f_->window->resetButtonImages();
        QVERIFY(!viewlog->isLit());
        QVERIFY(f_->window->hoveredTag().isEmpty());
    }

    void theStatisticsPopUpOpensBelowTheStrip() {
        store().setStartup("state", "$");
        store().setStartup("totaltoday", "0.5");
        store().setStartup("totaltimetoday", "1:00:00");
        f_->window->presenter().reload();
        f_->window->reloadTotals();
        // The host is asked when the pop-up opens, so this can be set after the totals are loaded;
        // 60 is the pulse in seconds, shown as 1 min.
        f_->host.slot = TariffSlotInfo{0.0139, 60};
        f_->window->show();
        click(f_->window->button("Image17"));
        QCOMPARE(f_->host.statisticsOpenings, 1);
        // The strip's 49 pixels and 139 more for the panel below it.
        QCOMPARE(f_->window->height(), 188);
        QVERIFY(f_->window->statusPanel()->isVisible());
        QCOMPARE(f_->window->statusPanel()->label("Label29")->text(), QString("Neconectat"));
        QCOMPARE(f_->window->statusPanel()->label("totsum")->text(), QString::fromUtf8("0.5 €"));
        // Stored as 1:00:00 and shown with two digits for the hours.
        QCOMPARE(f_->window->statusPanel()->label("tottime")->text(), QString("01:00:00"));
        QCOMPARE(f_->window->statusPanel()->label("status_interval")->text(),
                 QString::fromUtf8("0.0139 € la 1 min"));
        // The same button closes the panel and gives the window its strip height back.
        click(f_->window->button("Image17"));
        QCOMPARE(f_->window->height(), 49);
        QVERIFY(!f_->window->statusPanel()->isVisible());
    }

    // The pop-up tells what the billing month will have cost at its end, in
    // the currency the month total is shown in, counting the session being
    // timed; with too little of the month past it says so instead.
    void theStatisticsPopUpTellsWhatTheMonthWillCost() {
        store().setStartup("theday", "1");
        store().setStartup("state", "lei");
        store().setStartup("dolar", "4");
        f_->window->presenter().reload();
        f_->window->reloadTotals();
        // 0.1 € every day of December so far (today is the 14th, 09:05): 0.476 lei a day.
        std::vector<std::string> lines;
        // Stops at the 13th, so today has no cost yet and the days already complete are all alike.
        for (int day = 1; day <= 13; ++day) {
            const auto date = LocalDateTime::fromDate(2026, 12, day, 10, 0, 0);
            lines.push_back(
                test::sessionLine(date.dateTimeText(), "00:10:00", "0.1", "eur", "Acasa"));
        }
        const auto facturi = f_->folder.path() / "Facturi";
        test::writeMonthFile(facturi, "Decembrie 2026", lines);
        f_->window->show();
        StatusPanel* panel = f_->window->statusPanel();
        const auto line = [&] { return panel->label("estimare")->text(); };

        click(f_->window->button("Image17"));
        QVERIFY(panel->isVisible());
        // 0.1 * 4 * 1.19 = 0.476 lei a day, times the 31 days of December, is 14.756, shown as
        // 14.76. As the days cost the same, both ends of the range equal the estimate.
        QCOMPARE(line(), QString("Estimare luna: 14.76 lei (intre 14.76 si 14.76)"));

        // In euro, as the month total then is; the currency sign reopens the pop-up.
        click(f_->window->label("Label37"));
        // 0.1 * 31 = 3.1; the factor 1.19 goes into lei but not into euro.
        QCOMPARE(line(), QString::fromUtf8("Estimare luna: 3.1 € (intre 3.1 si 3.1)"));

        // A session of 0.5 € under way since 08:35 makes today dearer than a day was.
        f_->host.line = f_->host.running = true;
        f_->host.figures.sum = 0.5;
        f_->host.figures.timeText = "0:30:00";
        // The first click closes the open pop-up and the second opens it again, which works the
        // line out anew.
        click(f_->window->button("Image17"));
        click(f_->window->button("Image17"));
        // 13 days at 0.1 make 1.3, today counts 0.5 and the 17 days left add 1.7, which gives 3.5.
        QCOMPARE(line(), QString::fromUtf8("Estimare luna: 3.5 € (intre 3.5 si 3.5)"));

        // Its line is written and the month's totals reloaded: the open pop-up follows.
        f_->host.line = f_->host.running = false;
        lines.push_back(test::sessionLine("14.12.2026 08:35:00", "00:30:00", "0.9", "eur"));
        test::writeMonthFile(facturi, "Decembrie 2026", lines);
        f_->window->reloadTotals();
        // The written line costs 0.9, so that the new figure differs from the last one: 1.3 + 0.9
        // + 1.7 = 3.9. reloadTotals() alone refreshes the open panel, with no click.
        QCOMPARE(line(), QString::fromUtf8("Estimare luna: 3.9 € (intre 3.9 si 3.9)"));

        // Two days into the month there is nothing to judge by.
        f_->clock.setLocal(LocalDateTime::fromDate(2026, 12, 2, 18, 0, 0));
        click(f_->window->button("Image17"));
        click(f_->window->button("Image17"));
        QCOMPARE(line(), QString("Estimare luna: prea putine date"));
    }

    // After a hang-up the pop-up tells of no session: no speed, no session
    // bytes; the month's traffic stays, it includes the session now.
    void afterAHangUpThePopUpKeepsNothingOfTheSession() {
        f_->host.line = f_->host.running = true;
        f_->host.figures.accountName = "Acasa";
        f_->host.figures.connectionSpeed = 45333;
        // The session's received and sent bytes come first, then the month's, then the address.
        f_->host.trafficTexts =
            SessionHost::TrafficTexts{"Primiti: 2.34 KB", "Trimisi: 1.17 KB", "Primiti: 5.5 MB",
                                      "Trimisi: 2.1 MB", "IP: 10.64.0.2"};
        f_->window->show();
        StatusPanel* panel = f_->window->statusPanel();
        click(f_->window->button("Image17"));
        QCOMPARE(panel->label("Label29")->text(), QString("Acasa"));
        QCOMPARE(panel->label("Label27")->text(), QString("Viteza:45333"));
        QCOMPARE(panel->label("primiti")->text(), QString("Primiti: 2.34 KB"));

        // The session side after its end: the address alone, its last speed kept.
        f_->host.line = f_->host.running = false;
        // The fake's connectionSpeed stays at 45333, so the panel has to go by the line being down
        // and not by the number it is handed.
        f_->host.trafficTexts = SessionHost::TrafficTexts{"", "", "", "", "IP:127.0.0.1"};
        f_->window->refreshFigures();
        // The first round checks the pop-up that stayed open through the hang-up. The clicks at
        // its end close and reopen it, and the second round checks that opening it afresh brings
        // nothing of the session back.
        for (int reopened = 0; reopened < 2; ++reopened) {
            QCOMPARE(panel->label("Label29")->text(), QString("Neconectat"));
            QCOMPARE(panel->label("Label27")->text(), QString("Viteza:0"));
            QCOMPARE(panel->label("primiti")->text(), QString("Bytes primiti: 0"));
            QCOMPARE(panel->label("trimisi")->text(), QString("Bytes trimisi: 0"));
            // Empty texts are treated in two ways: the session labels fall back to a zero, while
            // the month's label keeps the last text it had.
            QCOMPARE(panel->label("labeltreceived")->text(), QString("Primiti: 5.5 MB"));
            QCOMPARE(panel->address()->text(), QString("IP:127.0.0.1"));
            click(f_->window->button("Image17"));
            QVERIFY(!panel->isVisible());
            click(f_->window->button("Image17"));
            QVERIFY(panel->isVisible());
        }
    }

    void theConnectButtonGoesToTheSessionSide() {
        f_->window->show();
        click(f_->window->button("conect"));
        // The right button has to reach the session side as well, told apart from the left, so the
        // window may not drop it as a plain click would.
        click(f_->window->button("conect"), Qt::RightButton);
        QCOMPARE(f_->host.connectPresses.size(), std::size_t(2));
        QCOMPARE(f_->host.connectPresses[1], SessionHost::Button::Right);
    }

    void theManualNeedsAPdfReader() {
        f_->window->show();
        click(f_->window->button("Image7"));
        QCOMPARE(criticals_.size(), std::size_t(1));
        QCOMPARE(criticals_[0].first, QString("Zelvori"));
        QVERIFY(criticals_[0].second.startsWith("Nu aveti instalat Adobe Acrobat Reader."));
        // Not even an attempt to start a program may be made when there is none for the manual.
        QVERIFY(f_->launcher.asked.empty());

        // Opening needs both the file in the folder and a program for pdf. The unnamed stream is
        // closed at the end of this statement, so the file is complete before the click.
        std::ofstream(f_->folder.path() / "citeste.pdf") << "%PDF";
        f_->assoc.setProgram("pdf", "evince %U");
        click(f_->window->button("Image7"));
        QCOMPARE(criticals_.size(), std::size_t(1));
        QCOMPARE(f_->launcher.started.size(), std::size_t(1));
        // The first argument is the bare program name; the placeholder of the association is not
        // part of it.
        QCOMPARE(QString::fromStdString(f_->launcher.started[0][0]), QString("evince"));
    }

    void theBillingDayBoxKeepsADayAndWillNotCloseEmpty() {
        AvertizareDialog dlg(store(), AvertizareDialog::Page::BillingDay, f_->folder.path());
        QStringList errors;
        dlg.error = [&](const QString& m) { errors << m; };
        // 7170 / 15 = 478.
        QCOMPARE(dlg.height(), 478);  // 7170 twips
        QVERIFY(dlg.findChild<QWidget*>("Frame1"));
        // No pictures in the folder: the example the text points to is drawn.
        QVERIFY(!dlg.findChild<QLabel*>("AvertizareImage")->pixmap().isNull());
        QVERIFY(dlg.findChild<QLabel*>("Image1")->pixmap().isNull());
        // An empty day box is refused with a message and nothing is confirmed; closing the box is
        // refused for the same reason.
        QVERIFY(!dlg.confirmDay());
        QCOMPARE(errors, QStringList{"Trebuie sa completati ziua !"});
        dlg.show();
        QVERIFY(!dlg.close());
        QVERIFY(dlg.isVisible());

        // The 3 is taken, the letter is dropped, and the 1 makes 31, which is above the highest
        // day of 30 and is replaced by 1.
        QTest::keyClicks(dlg.dayBox(), "3a1");         // letters are not taken
        QCOMPARE(dlg.dayBox()->text(), QString("1"));  // 31 becomes 1
        // Typing saves the day at once, without waiting for the confirmation.
        QCOMPARE(QString::fromStdString(store().startup("theday")), QString("1"));
        dlg.dayBox()->clear();
        QTest::keyClicks(dlg.dayBox(), "0");
        QCOMPARE(QString::fromStdString(store().startup("theday")), QString("0"));
        // Deletes the 0 and leaves the box empty for a moment, which the dialog fills with 1.
        QTest::keyClick(dlg.dayBox(), Qt::Key_Backspace);
        QCOMPARE(dlg.dayBox()->text(), QString("1"));  // an empty box becomes 1
        QVERIFY(dlg.confirmDay());
        QVERIFY(dlg.close());
    }

    // A fresh installation priced lei at the old leu's 41000 for a euro: the
    // first run shows the rate it starts with, says what it is for, and
    // takes the one the user puts in, comma and all.
    void theBillingDayPageAsksTheEuroRateToo() {
        // Must be stored before the dialog is made, since the rate box is expected to start with
        // it.
        store().setStartup("dolar", "5");
        AvertizareDialog dlg(store(), AvertizareDialog::Page::BillingDay, f_->folder.path());
        QStringList errors;
        dlg.error = [&](const QString& m) { errors << m; };
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QLineEdit* rate = dlg.rateBox();
        QVERIFY(rate && rate->isVisible());
        QCOMPARE(rate->text(), QString("5"));
        bool explained = false;
        // The wording may sit in any label of the dialog, but it has to be one the user can see.
        for (const QLabel* l : dlg.findChildren<QLabel*>())
            explained = explained || (l->isVisible() && l->text().contains("cursul euro"));
        QVERIFY(explained);
        // Maps the box's lower right corner into the dialog, to catch a layout in which the box is
        // cut off.
        QVERIFY(dlg.rect().contains(rate->mapTo(&dlg, rate->rect().bottomRight())));

        QTest::keyClicks(dlg.dayBox(), "26");
        rate->setFocus();
        // Selected so that the typed text replaces the old rate instead of being added to it.
        rate->selectAll();
        QTest::keyClicks(rate, "abc");
        auto* ok = dlg.findChild<QPushButton*>("Command2");
        QTest::mouseClick(ok, Qt::LeftButton);
        // One bad field keeps the dialog open and the old rate in the store, even though the day
        // beside it is valid.
        QCOMPARE(errors, QStringList{"\"abc\" nu este un numar."});
        QVERIFY(dlg.isVisible());
        QCOMPARE(QString::fromStdString(store().startup("dolar")), QString("5"));

        rate->selectAll();
        QTest::keyClicks(rate, "4,95");
        QTest::mouseClick(ok, Qt::LeftButton);
        // Still the one message from before, so the second press of the button was accepted.
        QCOMPARE(errors.size(), 1);
        QVERIFY(!dlg.isVisible());
        // The comma is turned into a point before saving, so the stored rate has one form
        // whichever way it was typed.
        QCOMPARE(QString::fromStdString(store().startup("dolar")), QString("4.95"));
        QCOMPARE(QString::fromStdString(store().startup("theday")), QString("26"));
    }

    void theBillingDayBoxSaysWhatItChangedAndWhy() {
        AvertizareDialog dlg(store(), AvertizareDialog::Page::BillingDay, f_->folder.path());
        dlg.show();
        auto* note = dlg.findChild<QLabel*>("dayNote");
        // Present from the start but hidden, as there is nothing to explain yet.
        QVERIFY(note && note->isHidden());
        // The 4 is a valid day by itself; the 5 makes 45, which is over 30 and becomes 1. The note
        // must quote the 45, which the box no longer shows.
        QTest::keyClicks(dlg.dayBox(), "45");
        QCOMPARE(dlg.dayBox()->text(), QString("1"));  // the rule stands
        QCOMPARE(QString::fromStdString(store().startup("theday")), QString("1"));
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QString("Ziua 45 nu se poate folosi: ziua de facturare este cel "
                                       "mult 30, asa ca s-a pus 1."));
        QVERIFY(dlg.rect().contains(note->mapTo(&dlg, note->rect().bottomRight())));
        // The next digit takes the place of the 1, and the note goes.
        QTest::keyClicks(dlg.dayBox(), "2");
        QCOMPARE(dlg.dayBox()->text(), QString("2"));
        QCOMPARE(QString::fromStdString(store().startup("theday")), QString("2"));
        QVERIFY(note->isHidden());
        // Deleting the 2 empties the box, so the same 1 comes back with a different reason in the
        // note.
        QTest::keyClick(dlg.dayBox(), Qt::Key_Backspace);
        QCOMPARE(dlg.dayBox()->text(), QString("1"));
        QCOMPARE(note->text(), QString("Ziua nu poate lipsi, asa ca s-a pus 1."));
        QVERIFY(note->isVisible());
    }

    void startUpRunsItsStepsOnTheTimers() {
        f_->window.reset();
        test::FakeTimerService timers(f_->clock);
        test::FakeStartupDialogs dialogs;
        // Collects the steps in the order they run. The dialog's callback writes into the same
        // list, so its place among the other steps can be checked too.
        std::vector<std::string> order;
        dialogs.onBillingDay = [&] {
            order.emplace_back("billing-day");
            store().setStartup("theday", "26");
        };
        f_->assoc.setProgram("htm", "lynx %u");
        StartupSeams seams;
        seams.lineAndAccounts = [&] { order.emplace_back("line"); };
        seams.firstAccountGuide = [&] { order.emplace_back("guide"); };
        seams.lastAccountTariff = [&] { order.emplace_back("tariff"); };
        seams.regini.firstRunModem = [&] { order.emplace_back("modem"); };
        // Checked inside the step itself, because by the end of start() the session side has been
        // started and the count no longer tells which came first.
        seams.options = [&] {
            order.emplace_back("options");
            QCOMPARE(f_->host.startUps, 0);
        };
        ZelvoriApp app({store(), f_->clock, timers, f_->assoc, f_->launcher, f_->host,
                        f_->folder.path(), seams});
        app.start(false, &dialogs);

        QCOMPARE(dialogs.shown, (std::vector<std::string>{"advice", "billing-day"}));
        QCOMPARE(order, (std::vector<std::string>{"line", "guide", "billing-day", "tariff", "modem",
                                                  "options"}));
        QVERIFY(app.window().isVisible());
        QCOMPARE(QString::fromStdString(store().startup("runed")), QString("1"));
        QCOMPARE(QString::fromStdString(store().startup("online")), QString("false"));
        // Taken from the program set for htm, without its placeholder.
        QCOMPARE(QString::fromStdString(store().startup("explorerpath")), QString("lynx"));
        QCOMPARE(f_->host.startUps, 1);
        // Placed before the first-run defaults exist: the designed place.
        QCOMPARE(app.window().pos(), QPoint(160, 4));
        // Displays of the defaults: the session's cost in euro.
        QCOMPARE(app.window().label("displaymoney")->text(), QString::fromUtf8("0 €"));

        // Idle, the main tick wakes once a second, not a thousand times, and
        // redraws the figures.
        const auto before = timers.firedCount();
        timers.advance(10'000);
        // About one firing a second over ten seconds, with room for one more at the edge of the
        // interval.
        QVERIFY(timers.firedCount() - before <= 11);
        // Changed with no call to the window, so it is the next timer tick that has to fetch the
        // figure and redraw it.
        f_->host.line = true;
        f_->host.figures.sum = 2.5;
        timers.advance(1000);
        QCOMPARE(app.window().label("displaymoney")->text(), QString::fromUtf8("2.5 €"));
        store().setStartup("showme", "true");
        app.window().hide();
        timers.advance(1000);
        QVERIFY(app.window().isVisible());
        QCOMPARE(QString::fromStdString(store().startup("showme")), QString("false"));
    }

    void theAccountPanelOpensBelowTheStripAndFollowsTheCurrency() {
        store().setStartup("state", "$");
        test::FakeAccountHost host(store());
        host.ras.addEntry("Acasa");
        host.euro = false;
        host.slot = TariffSlotInfo{500, 60};
        // A window of its own, because the account panel needs a host that has accounts, and the
        // fixture's window is bound to the plain session fake.
        StripWindow w(store(), host, f_->clock, f_->manual, f_->folder.path());
        w.critical = [this](const QString& t, const QString& m) { criticals_.push_back({t, m}); };
        w.show();
        // Asks for the panel on the dial-up side; the window follows when it refreshes its
        // figures.
        host.accounts.dunshow();
        w.refreshFigures();
        auto* panel = w.accountPanel();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->objectName(), QString("dun"));
        QCOMPARE(w.height(), w.openHeightPx());
        // Starts right under the 49 pixels of the strip and fills its whole width.
        QCOMPARE(panel->geometry(), QRect(0, 49, 333, 139));

        // Choosing an account priced in lei turns the whole display to lei.
        auto* combo = panel->findChild<QComboBox*>("combo");
        QCOMPARE(combo->count(), 1);
        combo->setCurrentIndex(0);
        // setCurrentIndex() does not send activated, so the signal a user's choice would send is
        // sent by hand.
        emit combo->activated(0);
        QCOMPARE(w.label("Label37")->text(), QString("lei"));
        QCOMPARE(panel->findChild<QLabel*>("tarif")->text(), QString(" 500 lei la 1 min"));

        // The currency sign chooses the account again, so its captions follow.
        host.euro = true;
        host.slot = TariffSlotInfo{0.0139, 60};
        w.clickCurrency();
        QCOMPARE(w.label("Label37")->text(), QString("€"));
        // The second 0 comes from the currency click, which selects the same account again to
        // renew the tariff caption.
        QCOMPARE(host.selections, (std::vector<int>{0, 0}));
        QCOMPARE(panel->findChild<QLabel*>("tarif")->text(), QString(" 0.0139 € la 1 min"));

        // The dial button hides the panel through the dial-up side.
        host.view.panelVisible = false;
        w.refreshFigures();
        QVERIFY(!panel->isVisible());
        QCOMPARE(w.height(), w.stripHeightPx());
    }

    // The strip is shown without taking the focus: its tooltips must not wait
    // for it to become the active window.
    void tooltipsShowWhileAnotherWindowIsActive() {
        f_->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f_->window.get()));
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        // Makes sure the strip is inactive, or the tooltips would prove nothing.
        QVERIFY(!f_->window->isActiveWindow());

        test::restPointerOn(f_->window->button("Image5"));
        // Qt shows a tooltip after the pointer has rested for a while, so the text is polled.
        QTRY_COMPARE(QToolTip::text(), QString("Minimizeaza"));
        test::restPointerOn(f_->window->label("Label37"));
        QTRY_COMPARE(QToolTip::text(), QString("Schimba modul de afisare euro/lei"));
        // The tooltip is shared by the whole application, so it is taken away before the test
        // ends.
        QToolTip::hideText();
    }
};

// Makes the main function, with a QApplication for the widgets. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(StripWindowTest)
#include "StripWindowTest.moc"
