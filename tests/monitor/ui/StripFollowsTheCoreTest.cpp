// Every figure and dial-up field the session side gives the strip drives a
// widget: each step sets the session side's state, the strip refreshes, and
// the widget (by its objectName) shows it. The steps run in order on one strip,
// so each also shows that a later state replaces an earlier one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <functional>
#include <ostream>
#include <string>

#include "QtTestApp.h"
#include "StripFixture.h"
#include "monitor/ui/AccountPanel.h"
#include "monitor/ui/ImageButton.h"
#include "monitor/ui/StripWindow.h"

// Failures name the texts, not their bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace zelvori {
namespace {

// One row of the table. The setter gets the host and its dial-up view together, so a single step
// can change session figures and dial fields at once. The reader turns a text, a position, a font
// size or a flag into a QString, so one comparison in the loop serves them.
struct Step {
    const char* field;   // what the session side computes
    const char* widget;  // the objectName and the property it drives
    std::function<void(test::FakeSessionHost&, DialUpView&)> set;
    std::function<QString(StripWindow&)> read;
    QString shown;
};

QString text(StripWindow& w, const char* name) {
    return w.label(name)->text();
}
// Joins both coordinates, relative to the parent widget, so that one comparison covers a move in
// either direction.
QString place(QWidget* w) {
    return QString("%1,%2").arg(w->x()).arg(w->y());
}
// Gives null when no child has both this type and this objectName. The steps use the result
// directly, so the two must agree with the widgets the window builds.
template <typename T>
T* child(StripWindow& w, const char* name) {
    return w.findChild<T*>(name);
}

TEST(StripFollowsTheCore, EachFieldDrivesItsWidget) {
    test::qtApp();
    test::StripFixture f;
    StripWindow& w = *f.window;
    // Positions below are in pixels of the designed strip: one twip in 15.
    ASSERT_EQ(w.twipsPerPixel(), 15);
    f.store.setStartup("displaytipe", "1");  // the cost shown is the session's
    // The fixture built the window before the setting above was written, so the presenter has to
    // read the store again.
    w.presenter().reload();
    // The loop hands the dereferenced view to each step, so it must hold a value before the first
    // one runs.
    f.host.dial = DialUpView{};
    // A child widget counts as visible only while its window is shown, and the account panel steps
    // ask for isVisible().
    w.show();
    w.refreshFigures();

    // A step with an empty setter checks one more effect of the state left by the steps before it,
    // so rows cannot be reordered or removed without looking at their neighbours.
    const std::vector<Step> steps = {
        // The dial-up controls while a dial is under way.
        {"label26", "Label26 text",
         [](auto&, DialUpView& v) { v.label26 = "Portul de comunicare se deschide..."; },
         [](StripWindow& s) { return text(s, "Label26"); }, "Portul de comunicare se deschide..."},
        {"display", "display text", [](auto&, DialUpView& v) { v.display = "Se conecteaza"; },
         [](StripWindow& s) { return text(s, "display"); }, "Se conecteaza"},
        {"displayLeft, displayTop", "display pos",
         [](auto&, DialUpView& v) {
             v.displayLeft = 134;
             v.displayTop = 14;
         },
         [](StripWindow& s) { return place(s.label("display")); }, "134,14"},
        // The designed 16 points are 14 on this strip; 12 are scaled alike.
        {"displayFontPt", "display font", [](auto&, DialUpView& v) { v.displayFontPt = 12; },
         [](StripWindow& s) { return QString::number(s.label("display")->font().pointSizeF()); },
         "10.5"},
        {"conectTooltip (dialing)", "conect toolTip",
         [](auto&, DialUpView& v) { v.conectTooltip = "Deconecteaza"; },
         [](StripWindow& s) { return s.button("conect")->toolTip(); }, "Deconecteaza"},

        // A session is timed.
        {"conectTooltip (session)", "conect toolTip",
         [](test::FakeSessionHost& h, DialUpView& v) {
             // Sets up the whole session at once; the three steps after it read the other fields.
             // The display text is left at "Se conecteaza" on purpose for the time step: once the
             // host has a timeText, that is what the label shows, with the hour padded from
             // "0:01:05" to "00:01:05".
             h.line = h.running = true;
             v.label26.clear();
             v.displayLeft = 136;
             v.displayTop = 10;
             // In the 14 for 16 ratio 18 points would give 15.75, but the font step below expects
             // 14, so this size does not follow the plain proportion.
             v.displayFontPt = 18;
             v.conectTooltip = "Deconecteaza";
         },
         [](StripWindow& s) { return s.button("conect")->toolTip(); }, "Deconecteaza"},
        {"label26 (cleared)", "Label26 text", [](auto&, DialUpView&) {},
         [](StripWindow& s) { return text(s, "Label26"); }, ""},
        {"displayLeft, displayTop (session)", "display pos", [](auto&, DialUpView&) {},
         [](StripWindow& s) { return place(s.label("display")); }, "136,10"},
        {"displayFontPt (session)", "display font", [](auto&, DialUpView&) {},
         [](StripWindow& s) { return QString::number(s.label("display")->font().pointSizeF()); },
         "14"},
        {"session timeText", "display text",
         [](test::FakeSessionHost& h, DialUpView&) { h.figures.timeText = "0:01:05"; },
         [](StripWindow& s) { return text(s, "display"); }, "00:01:05"},
        {"session sum", "displaymoney text",
         [](test::FakeSessionHost& h, DialUpView&) { h.figures.sum = 0.25; },
         [](StripWindow& s) { return text(s, "displaymoney"); }, QString::fromUtf8("0.25 €")},
        {"currentSlot", "ramas text",
         [](test::FakeSessionHost& h, DialUpView&) {
             // The 60 is shown as "1 min" and the 0.02 as the price in front of it.
             h.slot = TariffSlotInfo{0.02, 60};
         },
         [](StripWindow& s) { return text(s, "ramas"); }, QString::fromUtf8("0.02 €/1 min")},

        // The session has ended.
        {"conectTooltip (after the session)", "conect toolTip",
         [](test::FakeSessionHost& h, DialUpView& v) {
             h.line = h.running = false;
             // Clearing the figures takes the sum back to "0 €" and lets the view's own display
             // text show again in place of the session time.
             h.figures = {};
             v.display = "NECONECTAT";
             v.displayFontPt = 16;
             v.conectTooltip = "Alege contul";
         },
         [](StripWindow& s) { return s.button("conect")->toolTip(); }, "Alege contul"},
        {"display (idle)", "display text", [](auto&, DialUpView&) {},
         [](StripWindow& s) { return text(s, "display"); }, "NECONECTAT"},
        {"session sum (idle)", "displaymoney text", [](auto&, DialUpView&) {},
         [](StripWindow& s) { return text(s, "displaymoney"); }, QString::fromUtf8("0 €")},

        // The account panel.
        {"panelVisible", "dun visible",
         [](auto&, DialUpView& v) {
             // Opening the panel makes the window taller: 49 pixels of strip and 139 of panel give
             // the 188 expected below.
             v.panelVisible = true;
             v.combo = {"Acasa", "Birou"};
         },
         [](StripWindow& s) { return QVariant(s.accountPanel()->isVisible()).toString(); }, "true"},
        {"panelVisible", "frmConnect height", [](auto&, DialUpView&) {},
         [](StripWindow& s) { return QString::number(s.height()); }, "188"},
        {"combo", "combo items", [](auto&, DialUpView&) {},
         [](StripWindow& s) { return QString::number(child<QComboBox>(s, "combo")->count()); },
         "2"},
        {"selected", "combo currentText", [](auto&, DialUpView& v) { v.selected = 1; },
         [](StripWindow& s) { return child<QComboBox>(s, "combo")->currentText(); }, "Birou"},
        {"tariffOptionsEnabled", "normal enabled",
         [](auto&, DialUpView& v) { v.tariffOptionsEnabled = true; },
         [](StripWindow& s) {
             // QVariant writes a bool as "true" or "false", which lets a flag go through the same
             // text comparison.
             return QVariant(child<QRadioButton>(s, "normal")->isEnabled()).toString();
         },
         "true"},
        {"panelVisible (hidden)", "frmConnect height",
         [](auto&, DialUpView& v) { v.panelVisible = false; },
         [](StripWindow& s) { return QString::number(s.height()); }, "49"},
        {"panelVisible (hidden)", "dun visible", [](auto&, DialUpView&) {},
         [](StripWindow& s) { return QVariant(s.accountPanel()->isVisible()).toString(); },
         "false"},
    };

    for (const Step& s : steps) {
        // The view is changed in place and never reset between steps, so what a step does not
        // touch carries over to the next.
        s.set(f.host, *f.host.dial);
        // One refresh has to be enough for a change to reach its widget; no step gets a second
        // one.
        w.refreshFigures();
        // An EXPECT lets the later steps run after a mismatch, and the message names the field and
        // widget concerned.
        EXPECT_EQ(s.read(w), s.shown) << s.field << " -> " << s.widget;
    }
}

}  // namespace
}  // namespace zelvori
