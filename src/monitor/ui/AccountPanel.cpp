/*
 * Draws the account panel and turns its clicks into calls on the host, the account manager, the
 * tariff choice and the tariff editor. The host's view holds the account list and the selected
 * index; the widgets are copies of it, refreshed by sync. Most actions end in comboClick, which
 * selects the account at the host, reads the view back and rebuilds the captions and the tariff
 * choice. Creating, renaming and deleting first refresh the list and then choose an account by
 * name, because an index may not survive a rebuilt list. The radio buttons, the file chooser and
 * the file name box take their state from choice_ through showChoice.
 */
#include "monitor/ui/AccountPanel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <system_error>

#include "dialup/AccountCaptions.h"
#include "dialup/AccountManager.h"
#include "monitor/ui/ImageButton.h"
#include "monitor/ui/QtAccountDialogs.h"
#include "tariff/TariffLoader.h"

namespace zelvori {
namespace {

using Kind = ButtonPictures::Kind;
// The string is read as UTF-8, so names with diacritics survive the way to the widgets and back
// through toStdString.
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

QFont panelFont(int pointSize, bool bold = false) {
    QFont f("DejaVu Sans Condensed");
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

}  // namespace

// Positions and sizes are given in design pixels and pass through scaled, so the whole panel grows
// with one factor. Child widgets belong to their Qt parent and are not deleted here. dialogs_
// points at the panel's own Qt dialogs at first.
AccountPanel::AccountPanel(Services s, double scale, QWidget* parent)
    : QFrame(parent),
      host_(s.host),
      store_(s.store),
      presenter_(s.presenter),
      editor_(s.editor),
      folders_(std::move(s.folders)),
      rate_(std::move(s.rate)),
      scale_(scale),
      choice_(s.store),
      ownDialogs_(std::make_unique<QtAccountDialogs>()),
      dialogs_(ownDialogs_.get()) {
    setObjectName("dun");
    // Refusals are told through this callable rather than by direct message box calls, so the
    // panel can be driven without a modal window once it is replaced.
    critical = [this](const QString& title, const QString& text) {
        QMessageBox::critical(this, title, text);
    };
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    auto button = [this](const char* name, Kind kind, QRect g, const char* tip) {
        const QRect r = scaled(g);
        auto* b = new ImageButton(name, name, kind, r.size(), this);
        b->move(r.topLeft());
        if (tip) b->setToolTip(tip);
        return b;
    };
    auto* dial = button("Image8", Kind::Dial, {6, 5, 28, 28}, "Formeaza numarul");
    combo_ = new QComboBox(this);
    combo_->setObjectName("combo");
    combo_->setGeometry(scaled({38, 8, 170, 22}));
    combo_->setFont(panelFont(8));
    auto* create = button("Image11", Kind::NewAccount, {213, 7, 24, 24}, "Creaza cont nou");
    auto* edit = button("Image10", Kind::EditAccount, {241, 7, 24, 24}, "Modifica setari cont");
    auto* rename = button("Image15", Kind::RenameAccount, {269, 7, 24, 24}, "Redenumeste contul");
    auto* remove = button("Image9", Kind::DeleteAccount, {297, 7, 24, 24}, nullptr);

    infknt_ = addLabel("infknt", "Suma si timpul petrecut pe acest cont", {6, 37, 321, 16});
    tarif_ = addLabel("tarif", "Tariful in acest moment", {6, 54, 321, 16});
    QPalette tp = tarif_->palette();
    tp.setColor(QPalette::WindowText, QColor(255, 222, 130));
    tarif_->setPalette(tp);
    // Hidden until comboClick has an account to describe; clearFigures hides it again.
    tarif_->hide();

    auto option = [this](const char* name, const char* text, const char* tip, QRect g) {
        auto* o = new QRadioButton(text, this);
        o->setObjectName(name);
        o->setToolTip(tip);
        o->setGeometry(scaled(g));
        o->setFont(panelFont(8));
        // Checked from the choice's state only, so that none may be checked.
        o->setAutoExclusive(false);
        // Disabled until sync copies the host's word on whether a tariff may be chosen.
        o->setEnabled(false);
        return o;
    };
    normal_ = option("normal", "Normal", "Tarif normal", {6, 76, 84, 19});
    special_ = option("special", "tarif ASI", "Tarif Acces Special Internet", {6, 96, 84, 19});
    altul_ = option("altul", "Altul..", "Alege un fisier tarif", {6, 116, 84, 19});

    filename_ = new QLineEdit(qs(std::string(TariffChoice::kFilenamePrompt)), this);
    filename_->setObjectName("filename");
    filename_->setGeometry(scaled({94, 116, 233, 20}));
    filename_->setFont(panelFont(8));
    filename_->hide();

    picture2_ = new QFrame(this);
    picture2_->setObjectName("Picture2");
    picture2_->setGeometry(scaled({94, 37, 233, 77}));
    picture2_->setFrameShape(QFrame::StyledPanel);
    picture2_->setAutoFillBackground(true);
    QPalette pp = picture2_->palette();
    pp.setColor(QPalette::Window, QColor(30, 38, 56));
    picture2_->setPalette(pp);
    picture2_->hide();
    // A child of the frame: its coordinates count from the frame's corner, and it appears and
    // disappears with the frame, so showChoice need not handle it.
    file1_ = new QListWidget(picture2_);
    file1_->setObjectName("File1");
    const QRect inPicture = scaled({2, 2, 146, 73});
    file1_->setGeometry(inPicture);
    file1_->setFont(panelFont(8));
    auto command = [this](const char* name, const char* text, QRect g) {
        auto* b = new QPushButton(text, picture2_);
        b->setObjectName(name);
        b->setGeometry(scaled(g));
        b->setFont(panelFont(8));
        return b;
    };
    auto* ok = command("Command3", "OK", {152, 2, 78, 22});
    auto* editTariff = command("Command1", "Editeaza", {152, 27, 78, 22});
    auto* newTariff = command("Command2", "Nou", {152, 52, 78, 22});

    // activated comes only from the user's own choice, not from setCurrentIndex. sync can
    // therefore move the index without starting comboClick again, and code that changes the index
    // itself has to call comboClick.
    connect(combo_, &QComboBox::activated, this, [this](int) { comboClick(); });
    connect(dial, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) dialClicked();
    });
    connect(create, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) newClicked();
    });
    connect(edit, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) editClicked();
    });
    connect(rename, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) renameClicked();
    });
    connect(remove, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) deleteClicked();
    });
    // clicked, unlike toggled, is not emitted by setChecked, so showChoice can set the marks
    // without choosing a tariff again.
    connect(normal_, &QRadioButton::clicked, this, &AccountPanel::normalClicked);
    connect(special_, &QRadioButton::clicked, this, &AccountPanel::specialClicked);
    // The press opens the chooser. The release then flips the button's own mark, since the buttons
    // are not exclusive, and the clicked handler below puts back the mark that choice_ holds.
    connect(altul_, &QRadioButton::pressed, this, &AccountPanel::otherPressed);
    connect(altul_, &QRadioButton::clicked, this, [this] { showChoice(); });
    connect(file1_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { fileClicked(item->text()); });
    // textEdited reports typing only; the setText in showChoice does not come back here as an
    // edit.
    connect(filename_, &QLineEdit::textEdited, this, [this](const QString& text) {
        choice_.filenameChanged(selectedAccount(), text.toStdString());
    });
    connect(ok, &QPushButton::clicked, this, &AccountPanel::okClicked);
    connect(editTariff, &QPushButton::clicked, this, &AccountPanel::editTariffClicked);
    connect(newTariff, &QPushButton::clicked, this, &AccountPanel::newTariffClicked);
}

AccountPanel::~AccountPanel() = default;

QRect AccountPanel::scaled(QRect r) const {
    // Adding 0.5 before the cut rounds to the nearest pixel for the non-negative values used here.
    // At scale 1.5, {6, 5, 28, 28} becomes {9, 8, 42, 42}: 5 gives 7.5, plus 0.5 is 8.
    auto s = [this](int v) { return static_cast<int>(v * scale_ + 0.5); };
    return {s(r.x()), s(r.y()), s(r.width()), s(r.height())};
}

QLabel* AccountPanel::addLabel(const char* name, const QString& tip, QRect g) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setToolTip(tip);
    l->setGeometry(scaled(g));
    l->setFont(panelFont(8));
    // The caption spaces its figures with blanks, as a fixed-pitch text would.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Taken from the host's view, not from the combo box, which may lag behind until sync. Empty when
// there is no view, nothing is selected, or the index lies outside the list; callers treat the
// empty name as no account.
std::string AccountPanel::selectedAccount() const {
    const DialUpView* v = host_.dialView();
    if (!v || v->selected < 0 || v->selected >= static_cast<int>(v->combo.size())) return {};
    return v->combo[static_cast<std::size_t>(v->selected)];
}

// Brings the widgets in line with the host's view. The list is refilled only when its names or
// their order differ, so an unchanged list is left undisturbed.
void AccountPanel::sync(const DialUpView& v) {
    QStringList names;
    for (const std::string& n : v.combo) names << qs(n);
    QStringList shown;
    for (int i = 0; i < combo_->count(); ++i) shown << combo_->itemText(i);
    const bool listChanged = names != shown;
    if (listChanged) {
        combo_->clear();
        combo_->addItems(names);
    }
    // Compared after the refill, because clearing and filling the box moves its index by itself.
    const bool selectionChanged = combo_->currentIndex() != v.selected;
    if (selectionChanged) combo_->setCurrentIndex(v.selected);
    if (listChanged || selectionChanged) showWholeName();
    for (QRadioButton* o : {normal_, special_, altul_}) o->setEnabled(v.tariffOptionsEnabled);
    // A list reloaded after a session comes back with nothing chosen: the
    // captions would go on naming the account chosen before it.
    if (v.selected < 0) clearFigures();
}

// Leaves no trace of an account: both captions go, and the tariff choice is reset and shown so
// that no option keeps the mark of the former account.
void AccountPanel::clearFigures() {
    infknt_->clear();
    tarif_->clear();
    tarif_->hide();
    choice_.clear();
    showChoice();
}

// Runs for the user's choice and also after the code has changed the account or its tariff. The
// order matters: the host selects first, sync then shows what the host holds, and the name is read
// from that view, so the captions describe the host's selection even if it differs from the index
// asked for.
void AccountPanel::comboClick() {
    const int index = combo_->currentIndex();
    host_.selectAccount(index);
    if (const DialUpView* v = host_.dialView()) sync(*v);
    const std::string name = selectedAccount();
    if (name.empty()) {
        tarif_->hide();
        emit changed();
        return;
    }
    tarif_->show();
    // The display follows the tariff that prices the session; the panel
    // shows the chosen account's, which during a session may be another.
    if (presenter_.followTariff(host_.euroTariff())) emit currencySwitched();
    // The currency here is that of the chosen account's tariff, while followTariff above got the
    // one pricing the session. With no rate source set, the rate is 0.
    const AmountStyle style{host_.chosenEuroTariff(), presenter_.modes().showLei,
                            rate_ ? rate_() : 0.0};
    if (const auto slot = host_.chosenSlot()) {
        tarif_->setText(qs(tarifCaption(*slot, style)));
    } else {
        tarif_->clear();
    }
    infknt_->setText(fitName(name, qs(infkntCaption(name, host_.accountMonthTotals(name), style))));
    showWholeName();
    // Loads the tariff bound to this account into choice_, which showChoice then copies to the
    // buttons; the other way round they would show the previous account's.
    choice_.showBinding(name);
    showChoice();
    emit changed();
}

QString AccountPanel::fitName(const std::string& account, const QString& caption) const {
    // A name too long for the label gives way in its middle, so that the
    // month's amount and time stay in view; the list holds the whole name.
    const QFontMetrics fm(infknt_->font());
    // Two pixels are kept free so that the text does not touch the label's edge.
    const int room = infknt_->contentsRect().width() - 2;
    if (fm.horizontalAdvance(caption) <= room) return caption;
    const QString name = qs(account);
    // Relies on the caption being one blank, the name, then the figures. The length is taken from
    // the QString, since a letter with a diacritic is one unit there but two bytes in the UTF-8
    // name.
    const QString rest = caption.mid(1 + name.size());
    // What the figures leave over goes to the name: with room for 300 pixels and 180 for the blank
    // and the figures, the name is elided to 120. The floor of 0 covers figures that fill the
    // label alone.
    const int forName = std::max(0, room - fm.horizontalAdvance(" " + rest));
    return " " + fm.elidedText(name, Qt::ElideMiddle, forName) + rest;
}

void AccountPanel::showWholeName() {
    // The list box is narrower still: a name it cuts is shown whole in its
    // tool tip, and the list that drops down is as wide as its longest name.
    const QString name = combo_->currentText();
    // The room for text is the width less the arrow, taken to be as wide as the box is high, less
    // 8 pixels of margin. At scale 1 that is 170 - 22 - 8 = 140, so a name of 141 pixels gets the
    // tool tip.
    const bool cut =
        combo_->fontMetrics().horizontalAdvance(name) > combo_->width() - combo_->height() - 8;
    combo_->setToolTip(cut ? name : QString());
    int widest = 0;
    for (int i = 0; i < combo_->count(); ++i) {
        widest = std::max(widest, combo_->fontMetrics().horizontalAdvance(combo_->itemText(i)));
    }
    // The 24 extra pixels leave space around the text, and the cap of 600 design pixels keeps one
    // very long name from stretching the list without limit: at scale 1 a name of 700 gives 600,
    // not 724.
    combo_->view()->setMinimumWidth(std::min(widest + 24, scaled({0, 0, 600, 0}).width()));
}

void AccountPanel::showChoice() {
    const TariffChoice::State& st = choice_.state();
    normal_->setChecked(st.option == TariffChoice::Option::Normal);
    special_->setChecked(st.option == TariffChoice::Option::Special);
    altul_->setChecked(st.option == TariffChoice::Option::Other);
    picture2_->setVisible(st.chooserVisible);
    filename_->setVisible(st.filenameVisible);
    // Set only when different, because setText moves the cursor to the end, which would disturb
    // someone typing in the middle of the name.
    if (filename_->text().toStdString() != st.filename) filename_->setText(qs(st.filename));
}

void AccountPanel::refreshFiles() {
    // The current row is lost with the old items, so a file picked in an earlier opening does not
    // carry over.
    file1_->clear();
    for (const std::string& n : tariffFileNames(tariffFolders(folders_))) file1_->addItem(qs(n));
}

void AccountPanel::afterChange() {
    if (const DialUpView* v = host_.dialView()) sync(*v);
    emit changed();
}

// Tries the names in order and chooses the first one in the list; empty names are skipped, so
// callers can pass a cancelled entry as it is. Call it after afterChange: the index is found in
// the host's view but set on the combo box, and both must hold the same list.
void AccountPanel::selectByName(const std::vector<std::string>& names) {
    // The list was rebuilt with nothing selected: the captions would still
    // describe the account chosen before, so one is chosen again, or none is shown.
    const DialUpView* v = host_.dialView();
    for (const std::string& name : names) {
        if (!v || name.empty()) continue;
        const auto it = std::find(v->combo.begin(), v->combo.end(), name);
        if (it == v->combo.end()) continue;
        combo_->setCurrentIndex(static_cast<int>(it - v->combo.begin()));
        // Setting the index in code does not emit activated, so the host is told here.
        comboClick();
        return;
    }
    // None of the names was found, but the host still has a selection, so its captions stay.
    if (v && v->selected >= 0) return;
    clearFigures();
}

void AccountPanel::dialClicked() {
    host_.dialSelected();
    afterChange();
}

void AccountPanel::newClicked() {
    AccountManager* accounts = host_.accountManager();
    if (!accounts) return;
    // Remembered now, because the rebuilt list may come back with nothing selected.
    const std::string before = selectedAccount();
    // The check runs while the dialog is open and tells it why the input cannot be stored; true
    // marks a new entry, where editClicked passes false. A cancelled dialog gives no form, and
    // newAccount is called with that as well.
    const auto form = dialogs_->newEntry(
        window(), [accounts](const EntryForm& f) { return accounts->entryFormError(f, true); });
    const std::string refusal = accounts->newAccount(form);
    // The list is refreshed before the message, so the modal box does not stand over an outdated
    // panel.
    afterChange();
    if (!refusal.empty()) critical("Zelvori", qs(refusal));
    // The new account is the one the user means to set up next.
    selectByName({form ? form->name : std::string(), before});
}

void AccountPanel::editClicked() {
    AccountManager* accounts = host_.accountManager();
    if (!accounts) return;
    const auto current = accounts->selectedEntryForm();
    if (!current) return;
    const auto form = dialogs_->editEntry(window(), *current, [accounts](const EntryForm& f) {
        return accounts->entryFormError(f, false);
    });
    const std::string refusal = accounts->editAccount(form);
    if (!refusal.empty()) critical("Zelvori", qs(refusal));
}

void AccountPanel::renameClicked() {
    AccountManager* accounts = host_.accountManager();
    if (!accounts) return;
    const std::string before = selectedAccount();
    // Keeps what the prompt returned, since renameAccount itself hands back only the refusal; this
    // is how a cancelled prompt is told from a finished rename further down.
    std::optional<std::string> typed;
    const std::string refusal =
        accounts->renameAccount([&](const std::string& title, const std::string& prompt) {
            typed = dialogs_->inputBox(window(), title, prompt);
            return typed;
        });
    afterChange();
    if (!refusal.empty()) critical("Zelvori", qs(refusal));
    // Cancelled, the list was not rebuilt and the selection stands.
    if (typed && !typed->empty()) selectByName({refusal.empty() ? *typed : before, before});
}

void AccountPanel::deleteClicked() {
    AccountManager* accounts = host_.accountManager();
    if (!accounts) return;
    // Read before the deletion, both for the question and to choose the account again if the
    // deletion is refused. With no account selected no question is asked, and deleteAccount
    // decides what to answer.
    const std::string name = selectedAccount();
    // The account, its stored password and its tariff go for good.
    if (!name.empty() &&
        !dialogs_->question(window(), "Zelvori", "Stergeti contul " + name + "?")) {
        return;
    }
    const std::string refusal = accounts->deleteAccount();
    afterChange();
    if (!refusal.empty()) critical("Zelvori", qs(refusal));
    // After a deletion there is no name to return to: the empty list keeps a selection the host
    // may still have, or clears the captions.
    selectByName(refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{name});
}

void AccountPanel::normalClicked() {
    choice_.chooseNormal(selectedAccount());
    showChoice();
    // Selecting the account again makes the captions follow the tariff just chosen; called before
    // the choice, it would show the old one.
    comboClick();
}

void AccountPanel::specialClicked() {
    choice_.chooseSpecial(selectedAccount());
    showChoice();
    comboClick();
}

void AccountPanel::otherPressed() {
    // The folders are read again when openChooser reports true, so the list shows the files
    // present at that moment. No tariff is settled yet, so comboClick waits for okClicked.
    if (choice_.openChooser(selectedAccount())) refreshFiles();
    showChoice();
}

void AccountPanel::fileClicked(const QString& name) {
    choice_.fileClicked(selectedAccount(), name.toStdString());
    showChoice();
}

void AccountPanel::okClicked() {
    // A typed name alone leaves no current row, so confirm is told whether the list has one.
    const bool chosen = file1_->currentItem() != nullptr;
    choice_.confirm(selectedAccount(), chosen);
    showChoice();
    comboClick();
}

void AccountPanel::editTariffClicked() {
    const QListWidgetItem* item = file1_->currentItem();
    if (!item || !editor_) return;
    // Only a file the folder lists is opened: never a path built from the text box.
    // A delivered file is changed through the user's own copy: the
    // installed one may not be writable, and an upgrade would replace it.
    std::string error;
    // May give another path than the installed file, so the editor is opened on the returned path,
    // not on one built from the row's text.
    const auto file = editableTariffFile(folders_, item->text().toStdString(), error);
    if (!file) {
        critical("Zelvori", qs(error));
        return;
    }
    if (!editor_->open(*file, error)) {
        critical("Zelvori", qs(error));
        return;
    }
    watchEditor();
}

// Reports a failure of the editor that comes after open has returned. It concerns the latest
// start, so it is called directly after each successful open, with editor_ already checked.
void AccountPanel::watchEditor() {
    // The callback can outlive the panel; the QPointer turns null when the panel is destroyed, and
    // the error is then dropped.
    QPointer<AccountPanel> panel(this);
    editor_->watchLastStart([panel](const std::string& error) {
        if (panel) panel->critical("Zelvori", qs(error));
    });
}

// Starts the editor twice: on an empty tariff, then on the how-to text. The empty one comes first
// and stays open when the how-to is missing or cannot be opened.
void AccountPanel::newTariffClicked() {
    if (!editor_) return;
    std::string error;
    if (!editor_->openEmpty(error)) {
        critical("Zelvori", qs(error));
        return;
    }
    // Before the second open, which would otherwise become the last start and leave this one
    // unwatched.
    watchEditor();
    const std::filesystem::path howTo = folders_.installed / std::string(kTariffHowToFile);
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as missing and
    // gets the same message.
    if (!std::filesystem::is_regular_file(howTo, ec)) {
        critical("Zelvori", qs("Fisierul " + howTo.string() + " nu exista!!!"));
        return;
    }
    error.clear();
    if (!editor_->open(howTo, error)) {
        critical("Zelvori", qs(error));
        return;
    }
    watchEditor();
}

}  // namespace zelvori
