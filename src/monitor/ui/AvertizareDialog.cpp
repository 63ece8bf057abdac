#include "monitor/ui/AvertizareDialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>

#include "common/Text.h"
#include "monitor/SettingsStore.h"
#include "monitor/WindowGeometry.h"

namespace zelvori {

namespace {

constexpr int kWidthTwips = 8745;
constexpr int kAdviceHeightTwips = 8175;
constexpr int kBillingHeightTwips = 6630;

QLabel* picture(QWidget* parent, const char* name, const std::filesystem::path& file,
                QRect g) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(g);
    QPixmap pm;
    // Missing pictures are simply not shown.
    if (pm.load(QString::fromStdString(file.string()))) {
        l->setPixmap(pm.scaled(g.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return l;
}

QLabel* text(QWidget* parent, const QString& t, QRect g) {
    auto* l = new QLabel(t, parent);
    l->setGeometry(g);
    l->setWordWrap(true);
    return l;
}

}  // namespace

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

    picture(this, "Image1", folder / "dial-up.jpg", {10, 10, w / 2 - 15, 150});
    picture(this, "Image2", folder / "romtelecom.jpg", {w / 2 + 5, 10, w / 2 - 15, 150});
    picture(this, "AvertizareImage", folder / "conexiune.jpg", {10, 170, w - 20, 120});

    if (page == Page::Advice) {
        text(this,
             "Pentru ca Zelvori sa functioneze si pentru ca timpul de conectare la ISP sa se reduca es"
             "te necesar sa deschideti folderul Dial-Up Networking din My Computer(Win98) sau din     "
             "                                                                   Control Panel (Win ME"
             ") ,faceti click                                                                    dreap"
             "ta pe contul/conturile dvs si selectatii                                                "
             "       Properties......",
             {10, 300, w - 20, 90});
        text(this,
             "Selectati tabul Server Types....        Aici lasati bifate numai urmatoarele optiuni:   "
             "                   -Enable Software Compression     -TCP/IP                             "
             "                                                                     Procedati la fel pe"
             "ntru toate conturile pe care le aveti!",
             {10, 395, w - 20, 90});
        auto* ok = new QPushButton("OK", this);
        ok->setObjectName("Command1");
        ok->setGeometry(w / 2 - 50, h - 50, 100, 30);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        return;
    }

    frame1_ = new QFrame(this);
    frame1_->setObjectName("Frame1");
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
    text1_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), text1_));
    connect(text1_, &QLineEdit::textEdited, this, &AvertizareDialog::dayEdited);
    auto* ok = new QPushButton("OK", frame1_);
    ok->setObjectName("Command2");
    ok->setGeometry(w / 2 - 50, 73, 100, 30);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (confirmDay()) accept();
    });
    text1_->setFocus();
}

void AvertizareDialog::dayEdited(const QString& t) {
    // An empty box or a day past 30 becomes 1; the value is kept at once.
    if (t.isEmpty() || Val(t.toStdString()) >= 31) text1_->setText("1");
    store_.setStartup("theday", text1_->text().toStdString());
}

bool AvertizareDialog::confirmDay() {
    if (text1_->text().isEmpty()) {
        error("Trebuie sa completati ziua !");
        return false;
    }
    frame1_->hide();
    return true;
}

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

void AvertizareDialog::reject() {
    if (mayClose()) QDialog::reject();
}

}  // namespace zelvori
