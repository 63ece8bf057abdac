// The notification-area icon on a real X server (run under Xvfb): the test
// owns the tray selection, so Qt docks its own icon window and the clicks take
// Qt's whole path from the window system to the icon's signal.
#include <QApplication>
#include <QTest>
#include <QWindow>
#include <string>

#include "FakeNotificationArea.h"
#include "StripFixture.h"
#include "monitor/ui/ImageButton.h"
#include "monitor/ui/MiniWindow.h"
#include "monitor/ui/StripWindow.h"

using namespace zelvori;

namespace {

// Qt's own window for the icon once it is shown.
QWidget* trayIconWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "QSystemTrayIconSys" && w->isVisible()) return w;
    }
    return nullptr;
}

}  // namespace

class TrayIconTest : public QObject {
    Q_OBJECT

    test::FakeNotificationArea tray_;
    std::unique_ptr<test::StripFixture> f_;

    // A press as the X server delivers it: to the icon's window, through Qt's
    // window-system queue.
    static void pressIcon(QWidget* icon, Qt::MouseButton b) {
        QWindow* w = icon->windowHandle();
        QVERIFY(w);
        QTest::mousePress(w, b, {}, QPoint(icon->width() / 2, icon->height() / 2));
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QVERIFY2(tray_.claim(), "the X server refused the tray selection");
    }

    void init() {
        f_ = std::make_unique<test::StripFixture>();
        QVERIFY(f_->window->trayAvailable());
        f_->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f_->window.get()));
    }

    void cleanup() { f_.reset(); }

    // The strip gives way to the icon by the minimise button's right click
    // during a session; a right click on the icon then brings the mini window.
    void aRightClickOnTheIconDuringASessionShowsTheMiniWindow() {
        f_->host.line = true;
        f_->host.running = true;
        f_->host.figures.timeText = "0:01:15";
        QTest::mousePress(f_->window->button("Image5"), Qt::RightButton, {}, QPoint(2, 2));
        QVERIFY(f_->window->inTray());
        QVERIFY(!f_->window->isVisible());
        QWidget* icon = nullptr;
        QTRY_VERIFY((icon = trayIconWindow()) != nullptr);

        pressIcon(icon, Qt::RightButton);
        QTRY_VERIFY(f_->window->miniWindowShown());
        QVERIFY(!f_->window->inTray());
        QVERIFY(!f_->window->isVisible());
        QTRY_VERIFY(trayIconWindow() == nullptr);
        // The program goes on: the strip comes back from the mini window.
        f_->window->showFromMiniWindow();
        QVERIFY(f_->window->isVisible());
    }

    // The left button brings the strip back and takes the icon away.
    void aLeftClickOnTheIconShowsTheStrip() {
        f_->window->hideToTray();
        QWidget* icon = nullptr;
        QTRY_VERIFY((icon = trayIconWindow()) != nullptr);
        pressIcon(icon, Qt::LeftButton);
        QTRY_VERIFY(f_->window->isVisible());
        QVERIFY(!f_->window->inTray());
        QTRY_VERIFY(trayIconWindow() == nullptr);
    }

    // Without a session the right button leaves the icon where it is.
    void aRightClickOnTheIconWhenIdleKeepsTheIcon() {
        f_->window->hideToTray();
        QWidget* icon = nullptr;
        QTRY_VERIFY((icon = trayIconWindow()) != nullptr);
        pressIcon(icon, Qt::RightButton);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(f_->window->inTray());
        QVERIFY(!f_->window->miniWindowShown());
        QVERIFY(trayIconWindow() != nullptr);
    }
};

QTEST_MAIN(TrayIconTest)
#include "TrayIconTest.moc"
