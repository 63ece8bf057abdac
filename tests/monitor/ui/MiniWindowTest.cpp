#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "FakeClock.h"
#include "FakeSessionHost.h"
#include "FakeShell.h"
#include "TempDir.h"
#include "monitor/SettingsStore.h"
#include "monitor/ui/MiniWindow.h"
#include "monitor/ui/StripWindow.h"
#include "platform/Registry.h"

using namespace zelvori;

class MiniWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempConfigHome> home_;
    std::unique_ptr<test::TempDir> folder_;
    std::unique_ptr<Registry> reg_;
    std::unique_ptr<SettingsStore> store_;
    test::FakeClock clock_{LocalDateTime::fromDate(2026, 12, 14, 9, 5, 0)};
    test::FakeSessionHost host_;
    test::FakeFileTypeLookup lookup_;
    test::FakeProgramStarter starter_;
    std::unique_ptr<ManualOpener> manual_;
    std::unique_ptr<StripWindow> w_;

    SettingsStore& store() { return *store_; }

    // A session 1:05:07 long that cost 0.139 €, on a day that had cost 0.5 €.
    void runSession() {
        host_.line = true;
        host_.running = true;
        host_.figures.sum = 0.139;
        host_.figures.timeText = "1:05:07";
    }

    static QString texts(MiniWindow* m) {
        return m->timeLabel(0)->text() + ":" + m->timeLabel(1)->text() + ":" +
               m->timeLabel(2)->text() + " " + m->costLabel()->text();
    }

    static void drag(QWidget* target, QPoint from, QPoint to) {
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), target->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        QTest::mouseRelease(target, Qt::LeftButton, {}, to);
    }

private slots:
    void init() {
        home_ = std::make_unique<test::TempConfigHome>();
        folder_ = std::make_unique<test::TempDir>();
        reg_ = Registry::openDefault().registry;
        store_ = std::make_unique<SettingsStore>(*reg_);
        store().setStartup("state", "$");
        store().setStartup("totaltoday", "0.5");
        store().setStartup("totaltimetoday", "1:55:30");
        host_ = test::FakeSessionHost{};
        manual_ = std::make_unique<ManualOpener>(lookup_, starter_);
        w_ = std::make_unique<StripWindow>(store(), host_, clock_, *manual_, folder_->path());
        w_->reloadTotals();
        w_->show();
    }

    void cleanup() {
        w_.reset();
        store_.reset();
        reg_.reset();
        home_.reset();
        folder_.reset();
    }

    void theTrayIconsRightButtonShowsItOnlyWhileASessionIsTimed() {
        w_->trayRightButtonDown();
        QVERIFY(!w_->miniWindow());
        QVERIFY(w_->isVisible());

        runSession();
        w_->trayRightButtonDown();
        MiniWindow* m = w_->miniWindow();
        QVERIFY(m);
        QVERIFY(m->isVisible());
        QVERIFY(!w_->isVisible());
        QCOMPARE(m->objectName(), QString("small"));
        QCOMPARE(m->size(), QSize(137, 24));  // 2055 x 360 twips
        QVERIFY(m->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(m->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(m->windowFlags() & Qt::WindowType_Mask, Qt::Tool);  // not in the task bar
        QCOMPARE(m->findChildren<QLabel*>("label1").size(), 3);
        QVERIFY(m->findChild<QLabel*>("Image7"));
        QVERIFY(!m->redMark()->isVisible());
        QVERIFY(m->showsRunningSession());
    }

    void itShowsTheFiguresItsClicksChooseAndKeepsTheChoice() {
        store().setStartup("displaytipemic", "1");
        w_->presenter().reload();
        runSession();
        w_->showMiniWindow();
        MiniWindow* m = w_->miniWindow();
        QCOMPARE(texts(m), QString("01:05:07 0.139"));
        QCOMPARE(m->costLabel()->palette().color(QPalette::WindowText), QColor(255, 128, 0));
        QCOMPARE(m->timeLabel(1)->toolTip(), QString("Timpul sesiunii curente"));

        QTest::mouseClick(m->timeLabel(2), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(QString::fromStdString(store().startup("displaytipemic")), QString("0"));
        QCOMPARE(texts(m), QString("03:00:37 0.639"));
        QCOMPARE(m->timeLabel(0)->palette().color(QPalette::WindowText), QColor(0, 64, 64));
        QCOMPARE(m->costLabel()->toolTip(), QString("Costul de azi"));

        // The figures follow the session as it changes.
        host_.figures.timeText = "1:05:08";
        host_.figures.sum = 0.1529;
        w_->refreshFigures();
        QCOMPARE(texts(m), QString("03:00:38 0.6529"));

        QTest::mouseClick(m->costLabel(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(QString::fromStdString(store().startup("displaytipemic")), QString("1"));
        QCOMPARE(texts(m), QString("01:05:08 0.1529"));
        QCOMPARE(m->costLabel()->toolTip(), QString("Costul sesiunii curente"));
    }

    void itSitsWhereItWasLeftAndADragMovesAndKeepsIt() {
        store().setStartup("smallleft", "3000");
        store().setStartup("smalltop", "1500");
        runSession();
        w_->showMiniWindow();
        MiniWindow* m = w_->miniWindow();
        QCOMPARE(m->pos(), QPoint(200, 100));

        const QString before = texts(m);
        const bool session = m->model().showsSession();
        drag(m->timeLabel(0), QPoint(5, 5), QPoint(45, 25));
        QCOMPARE(m->pos(), QPoint(240, 120));
        QCOMPARE(m->model().showsSession(), session);  // a drag is no click
        QCOMPARE(texts(m), before);
        QCOMPARE(QString::fromStdString(store().startup("smallleft")), QString("3600"));
        QCOMPARE(QString::fromStdString(store().startup("smalltop")), QString("1800"));
    }

    void theTickPullsItBackOnScreenAndKeepsThatPlace() {
        runSession();
        w_->showMiniWindow();
        MiniWindow* m = w_->miniWindow();
        const QRect screen = m->screen()->geometry();
        m->move(screen.right() - m->width() / 2, -10);  // half off the right edge, above the top
        w_->mainTick();
        QCOMPARE(m->pos(), QPoint(screen.x() + screen.width() - m->width(), screen.y()));
        QCOMPARE(QString::fromStdString(store().startup("smallleft")),
                 QString::number((screen.width() - m->width()) * 15));
    }

    void aDoubleClickBringsBackTheStripOnTopWhenSoSet() {
        store().setStartup("stayontop", "true");
        runSession();
        w_->showMiniWindow();
        MiniWindow* m = w_->miniWindow();
        QTest::mouseDClick(m, Qt::LeftButton, {}, QPoint(130, 20));
        QVERIFY(!m->isVisible());
        QVERIFY(w_->isVisible());
        QVERIFY(w_->windowFlags() & Qt::WindowStaysOnTopHint);

        // The red mark takes a double click too; without the option the strip is not on top.
        store().setStartup("stayontop", "false");
        w_->setStayOnTopSetting("false");
        w_->showMiniWindow();
        m->setDisconnectArmed(true);
        QVERIFY(m->redMark()->isVisible());
        QTest::mouseDClick(m->redMark(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!m->isVisible());
        QVERIFY(w_->isVisible());
        QVERIFY(!(w_->windowFlags() & Qt::WindowStaysOnTopHint));
    }

    void theMinimiseButtonShowsItDuringASession() {
        runSession();
        w_->minimiseButton(Qt::LeftButton);
        QVERIFY(w_->miniWindowShown());
        QVERIFY(!w_->isVisible());
    }

    void aConfirmedConnectionAndTheSessionEndChangeTheWindowsForm() {
        runSession();
        w_->applyWindowForm(WindowForm::MiniWindow);
        MiniWindow* m = w_->miniWindow();
        QVERIFY(m->isVisible());
        QVERIFY(!w_->isVisible());
        m->setDisconnectArmed(true);

        host_.line = false;
        host_.running = false;
        host_.figures = {};
        w_->sessionEnded();
        QCOMPARE(m->costLabel()->text(), QString("0"));
        QVERIFY(!m->redMark()->isVisible());
        // Nothing left to time: this desktop has no notification area, so the strip returns.
        QVERIFY(!m->isVisible());
        QVERIFY(w_->isVisible());
        QVERIFY(!w_->inTray());

        // With the strip shown, a session end leaves it alone.
        w_->sessionEnded();
        QVERIFY(w_->isVisible());
        QVERIFY(!m->isVisible());
    }
};

QTEST_MAIN(MiniWindowTest)
#include "MiniWindowTest.moc"
