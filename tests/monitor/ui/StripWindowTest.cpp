#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <fstream>

#include <QComboBox>

#include "FakeAccountHost.h"
#include "FakeClock.h"
#include "FakeSessionHost.h"
#include "FakeFileTypeAssociations.h"
#include "FakeProcessLauncher.h"
#include "FakeStartupDialogs.h"
#include "FakeTimerService.h"
#include "TempDir.h"
#include "monitor/SettingsStore.h"
#include "monitor/ui/AccountPanel.h"
#include "monitor/ui/AvertizareDialog.h"
#include "monitor/ui/ImageButton.h"
#include "monitor/ui/StatusPanel.h"
#include "monitor/ui/StripWindow.h"
#include "monitor/ui/ZelvoriApp.h"

using namespace zelvori;

class StripWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempConfigHome> home_;
    std::unique_ptr<test::TempDir> folder_;
    std::unique_ptr<Registry> reg_;
    std::unique_ptr<SettingsStore> store_;
    test::FakeClock clock_{LocalDateTime::fromDate(2026, 12, 14, 9, 5, 0)};
    test::FakeSessionHost host_;
    test::FakeFileTypeAssociations assoc_;
    test::FakeProcessLauncher launcher_;
    std::unique_ptr<ManualOpener> manual_;
    std::unique_ptr<StripWindow> w_;
    std::vector<std::pair<QString, QString>> criticals_;

    SettingsStore& store() { return *store_; }

    void click(QWidget* target, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(target, b, {}, QPoint(2, 2));
    }

private slots:
    void init() {
        home_ = std::make_unique<test::TempConfigHome>();
        folder_ = std::make_unique<test::TempDir>();
        reg_ = Registry::openDefault().registry;
        store_ = std::make_unique<SettingsStore>(*reg_);
        host_ = test::FakeSessionHost{};
        assoc_ = test::FakeFileTypeAssociations{};
        launcher_ = test::FakeProcessLauncher{};
        manual_ = std::make_unique<ManualOpener>(assoc_, launcher_);
        w_ = std::make_unique<StripWindow>(store(), host_, clock_, *manual_, folder_->path());
        criticals_.clear();
        w_->critical = [this](const QString& t, const QString& m) { criticals_.push_back({t, m}); };
    }

    void cleanup() {
        w_.reset();
        store_.reset();
        reg_.reset();
        home_.reset();
        folder_.reset();
    }

    void theStripHasItsControlsAndSize() {
        QCOMPARE(w_->objectName(), QString("frmConnect"));
        QCOMPARE(w_->twipsPerPixel(), 15);
        QCOMPARE(w_->width(), 333);
        QCOMPARE(w_->height(), 49);
        for (const char* name : {"display", "displaymoney", "totalsumu", "CLOCKU", "ramas",
                                 "Label37", "Label26", "Label29", "totsum", "tottime",
                                 "status_interval", "Label27", "primiti", "trimisi",
                                 "labeltreceived", "labeltsend"}) {
            QVERIFY2(w_->findChild<QLabel*>(name), name);
        }
        for (const char* name : {"conect", "viewlog", "auto", "options", "on1", "Image5",
                                 "Image6", "Image7", "Image17", "Image8", "synk"}) {
            ImageButton* b = w_->button(name);
            QVERIFY2(b, name);
            QVERIFY2(!b->pixmap().isNull(), name);
        }
        QVERIFY(w_->findChild<QLineEdit*>("IPU"));
        QCOMPARE(w_->findChild<QLineEdit*>("IPU")->text(), QString("IP:127.0.0.1"));
        QVERIFY(w_->findChild<QWidget*>("status"));
        QCOMPARE(w_->label("Label37")->toolTip(), QString("Schimba modul de afisare euro/lei"));
        QCOMPARE(w_->button("Image17")->toolTip(), QString("Afiseaza statistici"));
    }

    void closeIsRefusedWhileASessionRuns() {
        QSignalSpy exits(w_.get(), &StripWindow::exitRequested);
        host_.running = true;
        w_->show();
        click(w_->button("Image6"));
        QCOMPARE(exits.count(), 0);
        QVERIFY(!w_->close());  // the window's own close is refused as well
        QVERIFY(w_->isVisible());

        host_.running = false;
        click(w_->button("Image6"));
        QCOMPARE(exits.count(), 1);
        QCOMPARE(exits.at(0).at(0).toInt(), 1);
    }

    void labelClicksToggleAndSaveTheirModes() {
        store().setStartup("displaytipe", "1");
        store().setStartup("state", "$");
        store().setStartup("dolar", "41000");
        w_->presenter().reload();
        w_->reloadTotals();
        w_->show();

        click(w_->label("displaymoney"));
        QCOMPARE(QString::fromStdString(store().startup("displaytipe")), QString("0"));
        QCOMPARE(w_->label("displaymoney")->toolTip(), QString("Costul total astazi"));
        click(w_->label("displaymoney"));
        QCOMPARE(QString::fromStdString(store().startup("displaytipe")), QString("1"));

        click(w_->label("display"));
        QCOMPARE(QString::fromStdString(store().startup("showtotaltime")), QString("1"));
        QCOMPARE(w_->label("display")->text(), QString("00:00:00"));
        click(w_->label("display"));
        QCOMPARE(QString::fromStdString(store().startup("showtotaltime")), QString("0"));
        QCOMPARE(w_->label("display")->text(), QString("NECONECTAT"));

        click(w_->label("Label37"));
        QCOMPARE(QString::fromStdString(store().startup("state")), QString("lei"));
        QCOMPARE(w_->label("Label37")->text(), QString("lei"));
        QCOMPARE(w_->label("displaymoney")->text(), QString("0 lei"));
        click(w_->label("Label37"));
        QCOMPARE(QString::fromStdString(store().startup("state")), QString("$"));
        QCOMPARE(w_->label("Label37")->text(), QString::fromUtf8("€"));
    }

    void aDragOnALabelMovesTheWindowWithoutAClick() {
        store().setStartup("displaytipe", "1");
        w_->presenter().reload();
        w_->move(100, 100);
        w_->show();
        QLabel* money = w_->label("displaymoney");
        QTest::mousePress(money, Qt::LeftButton, {}, QPoint(5, 5));
        QMouseEvent move(QEvent::MouseMove, QPointF(45, 25), money->mapToGlobal(QPointF(45, 25)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(money, &move);
        QTest::mouseRelease(money, Qt::LeftButton, {}, QPoint(45, 25));
        QCOMPARE(w_->pos(), QPoint(140, 120));
        QCOMPARE(QString::fromStdString(store().startup("displaytipe")), QString("1"));
        QVERIFY(store().startup("bigleft").empty());  // a label drag does not store the place
    }

    void aDragOnTheBackgroundStoresThePlaceInTwips() {
        w_->move(100, 100);
        w_->show();
        const QPoint bg(240, 3);  // above the figures, below no control
        QVERIFY(w_->childAt(bg) == nullptr);
        QTest::mousePress(w_.get(), Qt::LeftButton, {}, bg);
        QMouseEvent move(QEvent::MouseMove, QPointF(bg + QPoint(20, 10)),
                         w_->mapToGlobal(QPointF(bg + QPoint(20, 10))), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(w_.get(), &move);
        QTest::mouseRelease(w_.get(), Qt::LeftButton, {}, bg + QPoint(20, 10));
        QCOMPARE(w_->pos(), QPoint(120, 110));
        QCOMPARE(QString::fromStdString(store().startup("bigleft")), QString("1800"));
        QCOMPARE(QString::fromStdString(store().startup("bigtop")), QString("1650"));

        w_->placeFromSettings();
        QCOMPARE(w_->pos(), QPoint(120, 110));
        store().setStartup("bigtop", "0");
        w_->placeFromSettings();
        QCOMPARE(w_->pos(), QPoint(160, 4));  // the designed place
    }

    void showmeIsTakenOverByTheMainTick() {
        w_->hideToTray();  // no notification area offscreen: the window stays
        QVERIFY(!w_->trayAvailable());
        w_->hide();
        store().setStartup("showme", "true");
        w_->mainTick();
        QVERIFY(w_->isVisible());
        QCOMPARE(QString::fromStdString(store().startup("showme")), QString("false"));
        QCOMPARE(w_->label("CLOCKU")->text(), QString("09:05"));
        clock_.advance(61'000);
        w_->mainTick();
        QCOMPARE(w_->label("CLOCKU")->text(), QString("09:06"));
    }

    void theMainTickPullsTheWindowBackOnScreen() {
        w_->show();
        w_->move(-60, -30);
        w_->mainTick();
        QCOMPARE(w_->pos(), QPoint(0, 0));
        const QRect screen = w_->screen()->geometry();
        w_->move(screen.width() - 100, screen.height() - 10);
        w_->mainTick();
        QCOMPARE(w_->pos(), QPoint(screen.width() - 333, screen.height() - 49));
    }

    void hoverLightsOneButtonAtATime() {
        w_->show();
        ImageButton* conect = w_->button("conect");
        ImageButton* viewlog = w_->button("viewlog");
        QTest::mouseMove(conect, QPoint(5, 5));
        QVERIFY(conect->isLit());
        QCOMPARE(w_->hoveredTag(), QString("conect"));
        QTest::mouseMove(viewlog, QPoint(5, 5));
        QVERIFY(!conect->isLit());
        QVERIFY(viewlog->isLit());
        QCOMPARE(w_->hoveredTag(), QString("viewlog"));
        w_->resetButtonImages();
        QVERIFY(!viewlog->isLit());
        QVERIFY(w_->hoveredTag().isEmpty());
    }

    void theStatisticsPopUpOpensBelowTheStrip() {
        store().setStartup("state", "$");
        store().setStartup("totaltoday", "0.5");
        store().setStartup("totaltimetoday", "1:00:00");
        w_->presenter().reload();
        w_->reloadTotals();
        host_.slot = TariffSlotInfo{0.0139, 60};
        w_->show();
        click(w_->button("Image17"));
        QCOMPARE(host_.statisticsOpenings, 1);
        QCOMPARE(w_->height(), 188);
        QVERIFY(w_->statusPanel()->isVisible());
        QCOMPARE(w_->statusPanel()->label("Label29")->text(), QString("Neconectat"));
        QCOMPARE(w_->statusPanel()->label("totsum")->text(), QString::fromUtf8("0.5 €"));
        QCOMPARE(w_->statusPanel()->label("tottime")->text(), QString("01:00:00"));
        QCOMPARE(w_->statusPanel()->label("status_interval")->text(),
                 QString::fromUtf8("0.0139 € la 1 min"));
        click(w_->button("Image17"));
        QCOMPARE(w_->height(), 49);
        QVERIFY(!w_->statusPanel()->isVisible());
    }

    void theConnectButtonGoesToTheSessionSide() {
        w_->show();
        click(w_->button("conect"));
        click(w_->button("conect"), Qt::RightButton);
        QCOMPARE(host_.connectPresses.size(), std::size_t(2));
        QCOMPARE(host_.connectPresses[1], SessionHost::Button::Right);
    }

    void theManualNeedsAPdfReader() {
        w_->show();
        click(w_->button("Image7"));
        QCOMPARE(criticals_.size(), std::size_t(1));
        QCOMPARE(criticals_[0].first, QString("Zelvori"));
        QVERIFY(criticals_[0].second.startsWith("Nu aveti instalat Adobe Acrobat Reader."));
        QVERIFY(launcher_.asked.empty());

        std::ofstream(folder_->path() / "citeste.pdf") << "%PDF";
        assoc_.setProgram("pdf", "evince %U");
        click(w_->button("Image7"));
        QCOMPARE(criticals_.size(), std::size_t(1));
        QCOMPARE(launcher_.started.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(launcher_.started[0][0]), QString("evince"));
    }

    void theBillingDayBoxKeepsADayAndWillNotCloseEmpty() {
        AvertizareDialog dlg(store(), AvertizareDialog::Page::BillingDay, folder_->path());
        QStringList errors;
        dlg.error = [&](const QString& m) { errors << m; };
        QCOMPARE(dlg.height(), 442);  // 6630 twips
        QVERIFY(dlg.findChild<QWidget*>("Frame1"));
        QVERIFY(!dlg.confirmDay());
        QCOMPARE(errors, QStringList{"Trebuie sa completati ziua !"});
        dlg.show();
        QVERIFY(!dlg.close());
        QVERIFY(dlg.isVisible());

        QTest::keyClicks(dlg.dayBox(), "3a1");  // letters are not taken
        QCOMPARE(dlg.dayBox()->text(), QString("1"));  // 31 becomes 1
        QCOMPARE(QString::fromStdString(store().startup("theday")), QString("1"));
        dlg.dayBox()->clear();
        QTest::keyClicks(dlg.dayBox(), "0");
        QCOMPARE(QString::fromStdString(store().startup("theday")), QString("0"));
        QTest::keyClick(dlg.dayBox(), Qt::Key_Backspace);
        QCOMPARE(dlg.dayBox()->text(), QString("1"));  // an empty box becomes 1
        QVERIFY(dlg.confirmDay());
        QVERIFY(dlg.close());
    }

    void startUpRunsItsStepsOnTheTimers() {
        w_.reset();
        test::FakeTimerService timers(clock_);
        test::FakeStartupDialogs dialogs;
        std::vector<std::string> order;
        dialogs.onBillingDay = [&] {
            order.emplace_back("billing-day");
            store().setStartup("theday", "26");
        };
        assoc_.setProgram("htm", "lynx %u");
        StartupSeams seams;
        seams.lineAndAccounts = [&] { order.emplace_back("line"); };
        seams.firstAccountGuide = [&] { order.emplace_back("guide"); };
        seams.lastAccountTariff = [&] { order.emplace_back("tariff"); };
        seams.regini.firstRunModem = [&] { order.emplace_back("modem"); };
        seams.options = [&] {
            order.emplace_back("options");
            QCOMPARE(host_.startUps, 0);
        };
        ZelvoriApp app({store(), clock_, timers, assoc_, launcher_, host_, folder_->path(), seams});
        app.start(false, &dialogs);

        QCOMPARE(dialogs.shown, (std::vector<std::string>{"billing-day"}));
        QCOMPARE(order, (std::vector<std::string>{"line", "guide", "billing-day", "tariff", "modem",
                                                  "options"}));
        QVERIFY(app.window().isVisible());
        QCOMPARE(QString::fromStdString(store().startup("runed")), QString("1"));
        QCOMPARE(QString::fromStdString(store().startup("online")), QString("false"));
        QCOMPARE(QString::fromStdString(store().startup("explorerpath")), QString("lynx"));
        QCOMPARE(host_.startUps, 1);
        // Placed before the first-run defaults exist: the designed place.
        QCOMPARE(app.window().pos(), QPoint(160, 4));
        // Displays of the defaults: the session's cost in euro.
        QCOMPARE(app.window().label("displaymoney")->text(), QString::fromUtf8("0 €"));

        // Idle, the main tick wakes once a second, not a thousand times, and
        // redraws the figures.
        const auto before = timers.firedCount();
        timers.advance(10'000);
        QVERIFY(timers.firedCount() - before <= 11);
        host_.line = true;
        host_.figures.sum = 2.5;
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
        StripWindow w(store(), host, clock_, *manual_, folder_->path());
        w.critical = [this](const QString& t, const QString& m) { criticals_.push_back({t, m}); };
        w.show();
        host.accounts.dunshow();
        w.refreshFigures();
        auto* panel = w.accountPanel();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->objectName(), QString("dun"));
        QCOMPARE(w.height(), w.openHeightPx());
        QCOMPARE(panel->geometry(), QRect(0, 49, 333, 139));

        // Choosing an account priced in lei turns the whole display to lei.
        auto* combo = panel->findChild<QComboBox*>("combo");
        QCOMPARE(combo->count(), 1);
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        QCOMPARE(w.label("Label37")->text(), QString("lei"));
        QCOMPARE(panel->findChild<QLabel*>("tarif")->text(), QString(" 500 lei la 1 min"));

        // The currency sign chooses the account again, so its captions follow.
        host.euro = true;
        host.slot = TariffSlotInfo{0.0139, 60};
        w.clickCurrency();
        QCOMPARE(w.label("Label37")->text(), QString("€"));
        QCOMPARE(host.selections, (std::vector<int>{0, 0}));
        QCOMPARE(panel->findChild<QLabel*>("tarif")->text(), QString(" 0.0139 € la 1 min"));

        // The dial button hides the panel through the dial-up side.
        host.view.panelVisible = false;
        w.refreshFigures();
        QVERIFY(!panel->isVisible());
        QCOMPARE(w.height(), w.stripHeightPx());
    }
};

QTEST_MAIN(StripWindowTest)
#include "StripWindowTest.moc"
