/*
 * Builds a fixed-size modal window with one of two pages, and on the billing page writes the
 * answers into the settings store. Both pages share the pictures at the top; the advice page then
 * adds text and an OK button, while the billing page adds a frame with a day box and a rate box.
 * The day is stored on every keystroke, the rate when its box is finished or OK is pressed. OK
 * goes through confirmDay, and closing by other means goes through mayClose, so the billing page
 * stays open while its day box is empty.
 */
#include "monitor/ui/AvertizareDialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>

#include "common/Text.h"
#include "monitor/FirstRunDefaults.h"
#include "monitor/OptionValues.h"
#include "monitor/WindowGeometry.h"
#include "settings/SettingsStore.h"

namespace zelvori {

namespace {

// Sizes are in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips, so the width is 583 px and
// the two heights are 545 and 478 px.
constexpr int kWidthTwips = 8745;
constexpr int kAdviceHeightTwips = 8175;
// Taller by the euro rate's row than the page that asked the day alone.
constexpr int kBillingHeightTwips = 7170;

// Returns a label even when the file can't be loaded; its pixmap is then null, which the
// constructor uses to tell whether a picture was found. The parent owns the label.
QLabel* picture(QWidget* parent, const char* name, const std::filesystem::path& file, QRect g) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(g);
    QPixmap pm;
    // Missing pictures are simply not shown.
    if (pm.load(QString::fromStdString(file.string()))) {
        // The picture keeps its proportions inside the box: one of 400x300 in a box of 276x150
        // becomes 200x150.
        l->setPixmap(pm.scaled(g.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return l;
}

// Drawn when the program folder has no picture of its own: the top of a
// telephone bill, its billing period starting on the 26th, as the text says.
QPixmap exampleBill(QSize size) {
    QPixmap pm(size);
    // A new QPixmap has undefined contents, so it is cleared before the page is drawn on part of
    // it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect page(size.width() / 6, 4, size.width() * 2 / 3, size.height() - 8);
    p.setPen(QColor(150, 150, 150));
    p.setBrush(Qt::white);
    p.drawRect(page);
    QFont f = p.font();
    f.setBold(true);
    f.setPointSize(11);
    p.setFont(f);
    p.setPen(QColor(20, 40, 110));
    const int x = page.left() + 14;
    p.drawText(x, page.top() + 24, "FACTURA  telefon si Internet");
    f.setBold(false);
    f.setPointSize(9);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(x, page.top() + 48, "Client: 0123 456 789");
    const QString before = "Perioada de facturare: ";
    p.drawText(x, page.top() + 70, before + "26.11 - 25.12");
    const QFontMetrics fm(f);
    // The ring's place is measured from the text before the day, so it stays around the "26"
    // whatever font is in use. drawText takes the baseline, hence the ascent is subtracted to
    // reach the top of the digits.
    const int dayX = x + fm.horizontalAdvance(before);
    const QRect day(dayX - 2, page.top() + 70 - fm.ascent() - 3, fm.horizontalAdvance("26") + 5,
                    fm.height() + 6);
    p.setPen(QPen(QColor(220, 30, 30), 2));
    // The white brush of the page is still set; without this the ellipse would be filled and cover
    // the day just written.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(day);
    p.setPen(QColor(120, 120, 120));
    for (int y = page.top() + 88; y < page.bottom() - 6; y += 10) {
        p.drawLine(x, y, page.right() - 14, y);
    }
    return pm;
}

QLabel* text(QWidget* parent, const QString& t, QRect g) {
    auto* l = new QLabel(t, parent);
    l->setGeometry(g);
    l->setWordWrap(true);
    return l;
}

}  // namespace

// On the advice page the constructor returns early and frame1_, text1_, rate_ and dayNote_ stay
// null, so dayBox and rateBox give null there and confirmDay must not be called.
AvertizareDialog::AvertizareDialog(SettingsStore& store, Page page,
                                   const std::filesystem::path& folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), store_(store), page_(page) {
    setObjectName("Avertizare");
    setWindowTitle("A T E N T I E !");
    setModal(true);
    const QScreen* scr = QGuiApplication::primaryScreen();
    const int tpp = twipsPerPixel(scr ? scr->logicalDotsPerInchX() : 96.0);
    const int w = twipsToPx(kWidthTwips, tpp);
    const int h = twipsToPx(page == Page::Advice ? kAdviceHeightTwips : kBillingHeightTwips, tpp);
    setFixedSize(w, h);
    error = [this](const QString& m) { QMessageBox::critical(this, "Zelvori", m); };

    const QLabel* image1 =
        picture(this, "Image1", folder / "dial-up.jpg", {10, 10, w / 2 - 15, 150});
    const QLabel* image2 =
        picture(this, "Image2", folder / "romtelecom.jpg", {w / 2 + 5, 10, w / 2 - 15, 150});
    QLabel* example =
        picture(this, "AvertizareImage", folder / "conexiune.jpg", {10, 170, w - 20, 120});
    // One loaded picture is enough to suppress the drawn bill. The label is enlarged first because
    // the bill is drawn to its size; it then ends at y 280, above the frame that starts at 300.
    if (page == Page::BillingDay && image1->pixmap().isNull() && image2->pixmap().isNull() &&
        example->pixmap().isNull()) {
        example->setGeometry(10, 20, w - 20, 260);
        example->setPixmap(exampleBill(example->size()));
    }

    if (page == Page::Advice) {
        // The advice of the Windows version pointed at its Dial-Up Networking
        // folder; here the same settings live with the connection's PPP options.
        text(this,
             "Pentru ca Zelvori sa functioneze si pentru ca timpul de conectare la ISP sa se "
             "reduca este necesar sa deschideti setarile de retea ale desktopului "
             "(NetworkManager: Setari > Retea), sa alegeti contul/conturile dvs dial-up si sa "
             "deschideti setarile PPP ale acestuia......",
             {10, 300, w - 20, 90});
        text(this,
             "Aici lasati bifate numai urmatoarele optiuni:   -Compresia datelor (Deflate / "
             "BSD)     -IPv4        Conturile liniei simulate de Zelvori sunt gata setate. "
             "Procedati la fel pentru toate conturile pe care le aveti!",
             {10, 395, w - 20, 90});
        auto* ok = new QPushButton("OK", this);
        ok->setObjectName("Command1");
        ok->setGeometry(w / 2 - 50, h - 50, 100, 30);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        return;
    }

    frame1_ = new QFrame(this);
    frame1_->setObjectName("Frame1");
    // Positions inside the frame count from its own corner. At 96 dpi it is 178 px high and the
    // note at the bottom ends at 174, so another row needs a larger kBillingHeightTwips.
    frame1_->setGeometry(0, 300, w, h - 300);
    text(frame1_,
         QString::fromUtf8("Pentru  a sincroniza factura  Zelvori cu cea Romtelecom este necesar "
                           "sa introduceti  ziua din lună in care incepe perioada de facturare! "
                           "Pe exemplul de mai jos aceasta zi este 26"),
         {10, 5, w - 20, 60});
    text(frame1_, "Introduceti ziua ", {10, 75, 130, 24});
    text1_ = new QLineEdit(frame1_);
    text1_->setObjectName("Text1");
    text1_->setGeometry(140, 73, 50, 26);
    // Digits alone can be typed, so no sign or decimal point reaches dayEdited. The pattern also
    // matches an empty box, which is dealt with there and in confirmDay.
    text1_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), text1_));
    // textEdited fires for the user's edits but not for setText, so the correction made in
    // dayEdited does not call it again.
    connect(text1_, &QLineEdit::textEdited, this, &AvertizareDialog::dayEdited);
    auto* ok = new QPushButton("OK", frame1_);
    ok->setObjectName("Command2");
    ok->setGeometry(w / 2 - 50, 73, 100, 30);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (confirmDay()) accept();
    });
    // A fresh installation would otherwise price lei at whatever rate it
    // defaults to; the user sees it and puts in the day's.
    text(frame1_, QString::fromUtf8("Cursul  1€="), {10, 111, 90, 24});
    // With no stored rate the default is merely shown here; it reaches the store once takeRate
    // accepts it.
    const std::string stored = store_.startup("dolar");
    rate_ = new QLineEdit(
        QString::fromStdString(stored.empty() ? std::string(kDefaultEuroRate) : stored), frame1_);
    rate_->setObjectName("dolar");
    rate_->setGeometry(100, 109, 70, 26);
    connect(rate_, &QLineEdit::editingFinished, this, [this] { takeRate(); });
    // Tab goes from the day to the rate, then to OK.
    setTabOrder(text1_, rate_);
    setTabOrder(rate_, ok);
    text(frame1_,
         "lei: cursul euro, cu care Zelvori arata in lei sumele tarifelor in euro "
         "(il puteti schimba oricand din Optiuni)",
         {178, 104, w - 188, 36});
    // Says what the box changed and why, so a day put right is never a surprise.
    dayNote_ = text(frame1_, {}, {10, 142, w - 20, 32});
    dayNote_->setObjectName("dayNote");
    QPalette np = dayNote_->palette();
    np.setColor(QPalette::WindowText, QColor(190, 20, 20));
    dayNote_->setPalette(np);
    dayNote_->hide();
    text1_->setFocus();
}

// Typing 31 first stores "3"; the second digit makes 31, so the box turns to a selected "1", the
// note appears and "1" is stored. Typing 5 next replaces it, hides the note and stores "5".
void AvertizareDialog::dayEdited(const QString& t) {
    // An empty box or a day past 30 becomes 1; the value is kept at once.
    QString note;
    if (t.isEmpty()) {
        note = "Ziua nu poate lipsi, asa ca s-a pus 1.";
    } else if (Val(t.toStdString()) >= 31) {
        note = "Ziua " + t +
               " nu se poate folosi: ziua de facturare este cel mult 30, "
               "asa ca s-a pus 1.";
    }
    if (!note.isEmpty()) {
        text1_->setText("1");
        // The next digit typed replaces the 1 put there.
        text1_->selectAll();
    }
    dayNote_->setText(note);
    dayNote_->setVisible(!note.isEmpty());
    // Reads the box rather than t, which still holds the rejected text after a correction.
    store_.setStartup("theday", text1_->text().toStdString());
}

// On a rejected rate both the box and the store keep what they had and no message appears;
// confirmDay does the telling. An accepted rate is written back as readRateBox returns it, so box
// and store agree.
bool AvertizareDialog::takeRate() {
    const RateBoxReading r = readRateBox(rate_->text().toStdString());
    if (!r.accepted) return false;
    rate_->setText(QString::fromStdString(r.text));
    store_.setStartup("dolar", r.text);
    return true;
}

// The day is only checked for presence, as dayEdited has already stored it. The rate is taken
// again here so that a prefilled value nobody touched is stored too.
bool AvertizareDialog::confirmDay() {
    if (text1_->text().isEmpty()) {
        error("Trebuie sa completati ziua !");
        return false;
    }
    if (!takeRate()) {
        // takeRate returns just a bool, so the text is read a second time to get the reason.
        error(QString::fromStdString(readRateBox(rate_->text().toStdString()).problem));
        rate_->setFocus();
        rate_->selectAll();
        return false;
    }
    frame1_->hide();
    return true;
}

// The page is tested first because text1_ is null on the advice page. The rate plays no part:
// closing without OK is possible once a day is in the box.
bool AvertizareDialog::mayClose() const {
    return page_ != Page::BillingDay || !text1_->text().isEmpty();
}

void AvertizareDialog::closeEvent(QCloseEvent* e) {
    if (!mayClose()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Escape arrives here without a close event, so it needs the same test as closeEvent.
void AvertizareDialog::reject() {
    if (mayClose()) QDialog::reject();
}

}  // namespace zelvori
