/*
 * Drives the mini window and the strip it stands in for through the calls and mouse events a user
 * would cause, against a fake session host and a settings store. Qt Test runs init() before and
 * cleanup() after each test slot, so every slot starts from a new fixture with the strip visible
 * and the day's totals loaded. A slot usually puts a session into the host, opens the mini window
 * through the strip, then checks labels, positions and visibility. Choices and positions that must
 * be remembered are read back from the store, where positions are in twips, 15 to the pixel.
 */
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "FakeClock.h"
#include "FakeFileTypeAssociations.h"
#include "FakeProcessLauncher.h"
#include "FakeSessionHost.h"
#include "StripFixture.h"
#include "TempDir.h"
#include "ToolTipProbe.h"
#include "monitor/ui/MiniWindow.h"
#include "monitor/ui/StripWindow.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"

using namespace zelvori;

// f_ is the only state carried from init() to cleanup(). A MiniWindow pointer taken from the strip
// is borrowed and should not be kept past the slot that took it.
class MiniWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::StripFixture> f_;

    SettingsStore& store() { return f_->store; }

    // A session 1:05:07 long that cost 0.139 €, on a day that had cost 0.5 €.
    void runSession() {
        // Only the fake host changes here. The figures reach the labels when the mini window is
        // shown or refreshFigures() runs, so the tests call this before they open the window.
        f_->host.line = true;
        f_->host.running = true;
        f_->host.figures.sum = 0.139;
        f_->host.figures.timeText = "1:05:07";
    }

    static QString texts(MiniWindow* m) {
        return m->timeLabel(0)->text() + ":" + m->timeLabel(1)->text() + ":" +
               m->timeLabel(2)->text() + " " + m->costLabel()->text();
    }

    static void drag(QWidget* target, QPoint from, QPoint to) {
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        // The move is built by hand so that it carries the left button as held down, which is what
        // makes it a drag; QTest::mouseMove has no parameter for the buttons.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), target->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        // The widget has moved with its window by now, so the same local point lies further along
        // on the screen. The positions the tests expect count the move alone, not this release.
        QTest::mouseRelease(target, Qt::LeftButton, {}, to);
    }

private slots:
    void init() {
        f_ = std::make_unique<test::StripFixture>();
        // The totals have to be in the store before reloadTotals(), because the fixture has
        // already built the window by then.
        store().setStartup("state", "$");
        store().setStartup("totaltoday", "0.5");
        store().setStartup("totaltimetoday", "1:55:30");
        f_->window->reloadTotals();
        f_->window->show();
    }

    // Qt Test calls this after a failed check as well, so a slot that stops halfway leaves no
    // window or settings behind for the next one.
    void cleanup() { f_.reset(); }

    void theTrayIconsRightButtonShowsItOnlyWhileASessionIsTimed() {
        f_->window->trayRightButtonDown();
        QVERIFY(!f_->window->miniWindow());
        QVERIFY(f_->window->isVisible());

        runSession();
        f_->window->trayRightButtonDown();
        MiniWindow* m = f_->window->miniWindow();
        QVERIFY(m);
        QVERIFY(m->isVisible());
        QVERIFY(!f_->window->isVisible());
        QCOMPARE(m->objectName(), QString("small"));
        QCOMPARE(m->size(), QSize(137, 24));  // 2055 x 360 twips
        QVERIFY(m->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(m->windowFlags() & Qt::WindowStaysOnTopHint);
        // The type bits are masked out and compared whole: Qt::Tool shares bits with other window
        // types such as Qt::Dialog, so a plain bit test would accept those too.
        QCOMPARE(m->windowFlags() & Qt::WindowType_Mask, Qt::Tool);  // not in the task bar
        // The three time labels share one object name, so they are counted with findChildren.
        QCOMPARE(m->findChildren<QLabel*>("label1").size(), 3);
        QVERIFY(m->findChild<QLabel*>("Image7"));
        QVERIFY(!m->redMark()->isVisible());
        QVERIFY(m->showsRunningSession());
    }

    void itShowsTheFiguresItsClicksChooseAndKeepsTheChoice() {
        store().setStartup("displaytipemic", "1");
        f_->window->presenter().reload();
        runSession();
        f_->window->showMiniWindow();
        MiniWindow* m = f_->window->miniWindow();
        QCOMPARE(texts(m), QString("01:05:07 0.139"));
        QCOMPARE(m->costLabel()->palette().color(QPalette::WindowText), QColor(255, 128, 0));
        QCOMPARE(m->timeLabel(1)->toolTip(), QString("Timpul sesiunii curente"));

        QTest::mouseClick(m->timeLabel(2), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(QString::fromStdString(store().startup("displaytipemic")), QString("0"));
        // The choice "0" adds the session to the day's totals from init(): 1:55:30 + 1:05:07 =
        // 3:00:37 and 0.5 + 0.139 = 0.639. One click on a time label switches the cost as well.
        QCOMPARE(texts(m), QString("03:00:37 0.639"));
        QCOMPARE(m->timeLabel(0)->palette().color(QPalette::WindowText), QColor(0, 64, 64));
        QCOMPARE(m->costLabel()->toolTip(), QString("Costul de azi"));

        // The figures follow the session as it changes.
        f_->host.figures.timeText = "1:05:08";
        f_->host.figures.sum = 0.1529;
        f_->window->refreshFigures();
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
        f_->window->showMiniWindow();
        MiniWindow* m = f_->window->miniWindow();
        QCOMPARE(m->pos(), QPoint(200, 100));

        const QString before = texts(m);
        const bool session = m->model().showsSession();
        // Moving 40 right and 20 down takes the window from (200, 100) to (240, 120), stored as
        // 240 * 15 = 3600 and 120 * 15 = 1800.
        drag(m->timeLabel(0), QPoint(5, 5), QPoint(45, 25));
        QCOMPARE(m->pos(), QPoint(240, 120));
        QCOMPARE(m->model().showsSession(), session);  // a drag is no click
        QCOMPARE(texts(m), before);
        QCOMPARE(QString::fromStdString(store().startup("smallleft")), QString("3600"));
        QCOMPARE(QString::fromStdString(store().startup("smalltop")), QString("1800"));
    }

    void theTickPullsItBackOnScreenAndKeepsThatPlace() {
        runSession();
        f_->window->showMiniWindow();
        MiniWindow* m = f_->window->miniWindow();
        const QRect screen = m->screen()->geometry();
        // On a screen 800 pixels wide starting at 0, this puts the left edge at 799 - 68 = 731, so
        // the right edge would be at 868. The tick has to bring it back to 800 - 137 = 663, stored
        // as 663 * 15 = 9945.
        m->move(screen.right() - m->width() / 2, -10);  // half off the right edge, above the top
        f_->window->mainTick();
        QCOMPARE(m->pos(), QPoint(screen.x() + screen.width() - m->width(), screen.y()));
        QCOMPARE(QString::fromStdString(store().startup("smallleft")),
                 QString::number((screen.width() - m->width()) * 15));
    }

    void aDoubleClickBringsBackTheStripOnTopWhenSoSet() {
        store().setStartup("stayontop", "true");
        runSession();
        f_->window->showMiniWindow();
        MiniWindow* m = f_->window->miniWindow();
        QTest::mouseDClick(m, Qt::LeftButton, {}, QPoint(130, 20));
        QVERIFY(!m->isVisible());
        QVERIFY(f_->window->isVisible());
        QVERIFY(f_->window->windowFlags() & Qt::WindowStaysOnTopHint);

        // The red mark takes a double click too; without the option the strip is not on top.
        store().setStartup("stayontop", "false");
        f_->window->setStayOnTopSetting("false");
        // The pointer m from the first showing is used to the end of this test, which relies on
        // the strip showing the same mini window again and not building another.
        f_->window->showMiniWindow();
        m->setDisconnectArmed(true);
        QVERIFY(m->redMark()->isVisible());
        QTest::mouseDClick(m->redMark(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!m->isVisible());
        QVERIFY(f_->window->isVisible());
        QVERIFY(!(f_->window->windowFlags() & Qt::WindowStaysOnTopHint));

        // The time and cost labels cover most of the window: a double click
        // there brings the strip back too and leaves the figures' choice alone.
        for (QLabel* l : {m->timeLabel(1), m->costLabel()}) {
            f_->window->showMiniWindow();
            const QString shown = m->timeLabel(0)->toolTip();
            // Qt delivers a real double click as press, release, double click, release. The first
            // click has therefore already been handled when the double click comes, and its switch
            // of the figures must be undone by the end.
            QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(3, 3));
            QTest::mouseDClick(l, Qt::LeftButton, {}, QPoint(3, 3));
            QTest::mouseRelease(l, Qt::LeftButton, {}, QPoint(3, 3));
            QVERIFY(!m->isVisible());
            QVERIFY(f_->window->isVisible());
            QCOMPARE(m->timeLabel(0)->toolTip(), shown);
            // The stored choice has to agree with what the label says: "1" exactly when the
            // tooltip names the current session.
            QCOMPARE(store().startup("displaytipemic") == "1", shown == "Timpul sesiunii curente");
        }
    }

    void theMinimiseButtonShowsItDuringASession() {
        runSession();
        f_->window->minimiseButton(Qt::LeftButton);
        QVERIFY(f_->window->miniWindowShown());
        QVERIFY(!f_->window->isVisible());
    }

    void aConfirmedConnectionAndTheSessionEndChangeTheWindowsForm() {
        runSession();
        f_->window->applyWindowForm(WindowForm::MiniWindow);
        MiniWindow* m = f_->window->miniWindow();
        QVERIFY(m->isVisible());
        QVERIFY(!f_->window->isVisible());
        m->setDisconnectArmed(true);

        f_->host.line = false;
        f_->host.running = false;
        // The host is emptied before sessionEnded() is called, so the window finds no session and
        // no figures when it looks.
        f_->host.figures = {};
        f_->window->sessionEnded();
        QCOMPARE(m->costLabel()->text(), QString("0"));
        QVERIFY(!m->redMark()->isVisible());
        // Nothing left to time: this desktop has no notification area, so the strip returns.
        QVERIFY(!m->isVisible());
        QVERIFY(f_->window->isVisible());
        QVERIFY(!f_->window->inTray());

        // With the strip shown, a session end leaves it alone.
        f_->window->sessionEnded();
        QVERIFY(f_->window->isVisible());
        QVERIFY(!m->isVisible());
    }

    // The mini window is never activated: its tooltips show all the same.
    void itsTooltipsShowThoughItIsNeverActive() {
        runSession();
        f_->window->trayRightButtonDown();
        MiniWindow* m = f_->window->miniWindow();
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QWidget other;
        other.show();
        other.activateWindow();
        // Activation is granted by the window system some time after the request, so it is waited
        // for. Only then does the next check prove that the mini window is inactive.
        QTRY_VERIFY(other.isActiveWindow());
        QVERIFY(!m->isActiveWindow());

        test::restPointerOn(m->timeLabel(1));
        QTRY_COMPARE(QToolTip::text(), QString("Timpul de astazi"));
        test::restPointerOn(m->costLabel());
        QTRY_COMPARE(QToolTip::text(), m->costLabel()->toolTip());
        // The comparison above would also hold if both texts were empty; this rules that out.
        QVERIFY(!QToolTip::text().isEmpty());
        // The tooltip belongs to the application and not to the fixture, so it is taken down here
        // before the next test.
        QToolTip::hideText();
    }
};

QTEST_MAIN(MiniWindowTest)
#include "MiniWindowTest.moc"
