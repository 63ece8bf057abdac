// The friends' frame on the page "Online", by real clicks and keys: the
// entry box in its two modes, the rows, the frame's close mark, the line
// shown while the presence service has no address, and the interval box.

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "FakeHttpFetcher.h"
#include "FileText.h"
#include "StripFixture.h"
#include "extras/FriendsOnline.h"
#include "monitor/ui/FriendsFrame.h"
#include "monitor/ui/ImageButton.h"
#include "monitor/ui/OptionsPanel.h"

using namespace zelvori;

// Drives a StripWindow from StripFixture with simulated mouse and key events, while a
// FriendsOnline on a fake fetcher holds the list behind the frame. Qt Test runs init() before and
// cleanup() after each test slot, so strip, list and store are built anew each time. Tests reach
// widgets by object name, usually open the frame with openFrame(), and then compare the rows, the
// entry mode, the saved file or the URLs asked for. No query leaves the process: a test either
// answers it through fetcher_ or leaves it for cleanup() to cancel.
class FriendsFrameTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::StripFixture> f_;
    test::FakeHttpFetcher fetcher_;
    std::unique_ptr<FriendsOnline> friends_;
    // The lambda given to FriendsOnline in init() reads this member at each call, so a test can
    // start or end the session midway by assigning it.
    bool session_ = true;

    StripWindow& strip() { return *f_->window; }
    OptionsPanel& panel() { return *strip().optionsPanel(); }
    FriendsFrame& frame() { return *panel().friendsFrame(); }
    std::filesystem::path file() const { return f_->folder.path() / FriendsOnline::kFileName; }
    template <typename T>
    T* control(const QString& name) {
        T* c = strip().findChild<T*>(name);
        // A missing control aborts the whole run here, which is why callers use the result without
        // a null check.
        if (!c) qFatal("no control %s", qPrintable(name));
        return c;
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4)); }
    // The panel open on "Online" and the frame brought up by `Image26`.
    void openFrame() {
        // The strip must be on screen first, since isVisible() is false for a child while one of
        // its parents is hidden. A failed QVERIFY normally returns only from this helper, not from
        // the calling test.
        strip().show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip()));
        click(strip().button("options"));
        auto* tab = control<QLabel>(OptionsPanel::kTabNames[3]);
        QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
        click(control<QWidget>("Image26"));
        QVERIFY(frame().isVisible());
    }
    // The names in the rows shown, top to bottom.
    QStringList rowsShown() {
        // Each name gets "+" if its state label's tooltip is exactly "ONLINE" and "-" otherwise,
        // so ana online and bob not give {"ana+", "bob-"}. With the frame hidden the list is
        // empty, whatever friends there are.
        QStringList out;
        for (int i = 0; i < FriendsFrame::kRows; ++i) {
            auto* user = control<QLabel>(QString("user(%1)").arg(i));
            auto* state = control<QLabel>(QString("ystate(%1)").arg(i));
            if (user->isVisible() != state->isVisible()) qFatal("row %d half shown", i);
            if (user->isVisible()) out << user->text() + (state->toolTip() == "ONLINE" ? "+" : "-");
        }
        return out;
    }
    void typeAndEnter(const QString& text) {
        auto* entry = control<QLineEdit>("Text7");
        QVERIFY(entry->isVisible());
        // QTest sends the keys straight to the widget it is given, so they would arrive even
        // without focus. This check is what shows that the box is ready for a user's typing.
        QVERIFY(entry->hasFocus());
        QTest::keyClicks(entry, text);
        QTest::keyClick(entry, Qt::Key_Return);
    }

private slots:
    void init() {
        f_ = std::make_unique<test::StripFixture>();
        f_->store.setStartup(FriendsOnline::kAddressKey, "http://127.0.0.1:9");
        session_ = true;
        fetcher_.urls.clear();
        friends_ = std::make_unique<FriendsOnline>(
            FriendsOnline::Services{f_->store, &fetcher_, file(), [this] { return session_; }});
        frame().attach(*friends_, f_->clock);
        friends_->load();
    }
    void cleanup() {
        // Some tests end with a query unanswered, and fetcher_ outlives them, so the transfer is
        // cancelled while friends_ still exists. friends_ then goes before f_, whose store it was
        // built with.
        fetcher_.cancel();
        friends_.reset();
        f_.reset();
    }

    void image26BringsTheFrameUpAndLabel40PutsItAway() {
        QVERIFY(frame().isHidden());
        openFrame();
        QTest::mouseClick(control<QLabel>("Label40"), Qt::LeftButton);
        QVERIFY(frame().isHidden());
        // isVisible() needs the parents shown too, so this also tells that only the frame went and
        // not the page with it.
        QVERIFY(control<QWidget>("Image26")->isVisible());
    }

    void theXKeepsItsPressAndClosesOnAReleaseOverIt() {
        openFrame();
        // What of the press reaches the page below the frame, and the strip.
        struct PressCount : QObject {
            int presses = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::MouseButtonPress) ++presses;
                return false;
            }
        } below;
        // Qt passes a mouse press that a widget ignores on to its parent, so a press the X did not
        // keep would be counted here. The filters go in after openFrame(), whose own clicks would
        // otherwise count.
        frame().parentWidget()->installEventFilter(&below);
        strip().installEventFilter(&below);
        auto* x = control<QLabel>("Label40");
        QTest::mousePress(x, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(below.presses, 0);
        // Let go away from the X: no click, the frame stays.
        QTest::mouseRelease(x, Qt::LeftButton, {}, QPoint(-40, 30));
        // The release at x = -40 lies left of the label whatever its size.
        QVERIFY(frame().isVisible());
        QTest::mouseClick(x, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(below.presses, 0);
        QVERIFY(frame().isHidden());
    }

    void friendsAreAddedAndRemovedThroughText7() {
        openFrame();
        session_ = false;  // the list alone: no queries in the way
        click(control<QWidget>("Image27"));
        QCOMPARE(frame().entryMode(), FriendsFrame::EntryMode::Adding);
        typeAndEnter("Ana");
        QVERIFY(control<QLineEdit>("Text7")->isHidden());
        QVERIFY(control<QLineEdit>("Text7")->text().isEmpty());
        QCOMPARE(frame().entryMode(), FriendsFrame::EntryMode::Hidden);
        for (const char* name : {"bob", "a,b"}) {
            click(control<QWidget>("Image27"));
            typeAndEnter(name);
        }
        // The rows keep the order of entry and the case as typed. In the file each name ends in CR
        // LF, and only "a,b" is quoted, because of its comma.
        QCOMPARE(rowsShown(), (QStringList{"Ana-", "bob-", "a,b-"}));
        QCOMPARE(QString::fromStdString(test::fileText(file())),
                 QString("Ana\r\nbob\r\n\"a,b\"\r\n"));

        // Removing ignores letter case; the box sits lower, beside `Image28`.
        click(control<QWidget>("Image28"));
        QCOMPARE(frame().entryMode(), FriendsFrame::EntryMode::Removing);
        QVERIFY(control<QLineEdit>("Text7")->y() > control<QWidget>("Image27")->y());
        typeAndEnter("ANA");
        QCOMPARE(rowsShown(), (QStringList{"bob-", "a,b-"}));
        QCOMPARE(QString::fromStdString(test::fileText(file())), QString("bob\r\n\"a,b\"\r\n"));
    }

    void aSecondClickOnTheSameButtonPutsText7Away() {
        openFrame();
        // Image28 does nothing on an empty list, so one friend is needed before the box can change
        // to Removing.
        friends_->add("x");
        click(control<QWidget>("Image27"));
        QCOMPARE(frame().entryMode(), FriendsFrame::EntryMode::Adding);
        click(control<QWidget>("Image28"));
        QCOMPARE(frame().entryMode(), FriendsFrame::EntryMode::Removing);
        click(control<QWidget>("Image28"));
        QCOMPARE(frame().entryMode(), FriendsFrame::EntryMode::Hidden);
        QVERIFY(control<QLineEdit>("Text7")->isHidden());
    }

    void image27DoesNothingWithSixFriendsAndImage28NothingWithNone() {
        openFrame();
        session_ = false;
        // This click has to come before the adds, while the list is still empty.
        click(control<QWidget>("Image28"));
        QCOMPARE(frame().entryMode(), FriendsFrame::EntryMode::Hidden);
        for (const char* n : {"a", "b", "c", "d", "e", "f"}) friends_->add(n);
        QCOMPARE(rowsShown().size(), 6);
        click(control<QWidget>("Image27"));
        QCOMPARE(frame().entryMode(), FriendsFrame::EntryMode::Hidden);
        QVERIFY(control<QLineEdit>("Text7")->isHidden());
    }

    void theRowsShowEachFriendsStateAndTheBusyPictureWhileAsking() {
        openFrame();
        // With the session on, adding a friend could itself start a query. Keeping it off leaves
        // the click on Image29 to start the only check, answered in list order.
        session_ = false;
        friends_->add("ana");
        friends_->add("bob");
        session_ = true;
        click(control<QWidget>("Image29"));
        QVERIFY(control<QLabel>("Image30")->isVisible());
        QVERIFY(fetcher_.answerOk("ONLINE"));
        // "NOT ONLINE" contains "ONLINE", so bob's "-" below also shows that the answer is not
        // judged by finding that word in it.
        QVERIFY(fetcher_.answerOk("NOT ONLINE"));
        QVERIFY(control<QLabel>("Image30")->isHidden());
        QCOMPARE(rowsShown(), (QStringList{"ana+", "bob-"}));
        // The session ends: every row goes grey.
        session_ = false;
        // Changing session_ notifies nobody; this call is what makes the rows grey.
        friends_->sessionEnded();
        QCOMPARE(rowsShown(), (QStringList{"ana-", "bob-"}));
    }

    void anEmptyAddressShowsOneLineSayingTheCheckIsOff() {
        f_->store.setStartup(FriendsOnline::kAddressKey, "");
        openFrame();
        auto* line = control<QLabel>("presenceStatus");
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), FriendsFrame::serviceLine(FriendsOnline::Service::NoAddress));
        QVERIFY(line->text().contains("adresa"));
        friends_->add("ana");
        // session_ is true here, so the empty address alone holds the query back.
        QVERIFY(fetcher_.urls.empty());
        // With an address the line goes.
        f_->store.setStartup(FriendsOnline::kAddressKey, "http://127.0.0.1:9");
        click(control<QWidget>("Image29"));
        QVERIFY(line->isHidden());
        // One friend on the list makes one query.
        QCOMPARE(fetcher_.urls.size(), size_t(1));
    }

    void theIntervalBoxTakesTheStoredValueAndKeepsItInRange() {
        f_->store.setStartup("checktime", "5");
        // The stored value was changed after the panel was built, so it has to be loaded again.
        // The 5 is in minutes: 5 * 60 * 1000 = 300,000 ms.
        panel().load();
        auto* box = control<QLineEdit>("Text8");
        QCOMPARE(box->text(), QString("5"));
        QCOMPARE(friends_->intervalMs(), std::int64_t(300'000));
        openFrame();
        box->setFocus();
        // With the old text selected, "1" replaces the "5" and "2" follows it, giving "12". The
        // "0" typed later is appended and makes 120, which the box turns into "0", leaving no next
        // check due.
        box->selectAll();
        QTest::keyClicks(box, "1x2");  // the letter is not taken
        QCOMPARE(box->text(), QString("12"));
        QCOMPARE(QString::fromStdString(f_->store.startup("checktime")), QString("12"));
        QTest::keyClicks(box, "0");  // 120 minutes is too long: off
        QCOMPARE(box->text(), QString("0"));
        QVERIFY(!friends_->nextCheckTick());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(FriendsFrameTest)
#include "FriendsFrameTest.moc"
