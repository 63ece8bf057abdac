/*
 * Shows the program list as rows of file names with a tick button beside each place, and lets the
 * user add, remove, tick and run entries. The ProgramList holds the truth: an action changes it
 * first, and the widget is then refilled by reload or, for a tick, touched in one place, so a
 * program's row number is also its index in the entries. Paths from the chooser and from a drop
 * meet in add. Running also needs the launcher that attach brings; before that the panel works on
 * the default file.
 */
#include "monitor/ui/ProgramListPanel.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

#include "extras/ProgramLaunch.h"
#include "monitor/ui/ImageButton.h"

namespace zelvori {

namespace {

using Kind = ButtonPictures::Kind;
constexpr int kRowHeight = 17;

QFont panelFont(int pointSize) {
    QFont f("DejaVu Sans Condensed");
    f.setPointSize(pointSize);
    return f;
}

// The part after the last slash: for "/usr/bin/mc" the slash is found at 8 and "mc" is left. A
// path without a slash comes back whole.
QString fileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

// The desktop's file chooser, showing programs only.
QStringList chooseInDialog(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Alege programul"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setMimeTypeFilters({"application/x-executable", "application/x-sharedlib",
                               "application/x-shellscript", "application/x-desktop",
                               "application/vnd.appimage", "text/x-python3"});
    // A cancelled dialog gives an empty list, which add takes as nothing to do.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

}  // namespace

ProgramListPanel::ProgramListPanel(double scale, QWidget* parent)
    : QFrame(parent),
      scale_(scale),
      list_(std::make_unique<ProgramList>(ProgramList::defaultFile())) {
    setObjectName("pro");
    setMouseTracking(true);
    // window() is asked when the dialog opens, not here, so the dialog belongs to whatever
    // top-level window holds the panel by then.
    choosePrograms = [this] { return chooseInDialog(window()); };

    entry_ = new QListWidget(this);
    entry_->setObjectName("entry");
    entry_->setGeometry(scaled({6, 6, 204, 7 * kRowHeight + 6}));
    entry_->setFont(panelFont(8));
    entry_->setUniformItemSizes(true);
    entry_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    entry_->setAcceptDrops(true);
    entry_->viewport()->setAcceptDrops(true);
    // In a scroll area, drag and drop events reach the viewport and not the list widget itself, so
    // the filter has to sit there.
    entry_->viewport()->installEventFilter(this);
    entry_->setDragDropMode(QAbstractItemView::DropOnly);

    // The step between ticks is the row height reload gives the items: tick 2 is at 9 + 2 * 17 =
    // 43 before scaling. The object name, such as "sel(2)", is how sel() finds the button again.
    for (int i = 0; i < ProgramList::kPlaces; ++i) {
        const QRect r = scaled({214, 9 + i * kRowHeight, 16, 16});
        auto* s = new ImageButton(QStringLiteral("sel(%1)").arg(i), QStringLiteral("sel"),
                                  Kind::Select, r.size(), this);
        s->move(r.topLeft());
        connect(s, &ImageButton::clicked, this, [this, i](Qt::MouseButton b) {
            if (b == Qt::LeftButton) toggle(i);
        });
    }

    auto button = [this](const char* name, Kind kind, QRect g, const char* tip) {
        const QRect r = scaled(g);
        auto* b = new ImageButton(name, name, kind, r.size(), this);
        b->move(r.topLeft());
        b->setToolTip(tip);
        return b;
    };
    auto* add = button("Image13", Kind::NewAccount, {250, 10, 28, 28}, "Adauga un program");
    auto* remove = button("Image14", Kind::DeleteAccount, {250, 48, 28, 28}, "Sterge din lista");
    auto* run = button("Image12", Kind::Run, {250, 86, 28, 28}, "Ruleaza programul");
    connect(add, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) addClicked();
    });
    connect(remove, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) removeClicked();
    });
    connect(run, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) runClicked();
    });
    // Last, because reload writes to entry_ and to the sel buttons made above.
    reload();
}

ProgramListPanel::~ProgramListPanel() = default;

// Each number is rounded to the nearest pixel by itself: at scale 1.25, 6 becomes 7.5 + 0.5, cut
// to 8.
QRect ProgramListPanel::scaled(QRect r) const {
    auto v = [this](int x) { return static_cast<int>(x * scale_ + 0.5); };
    return {v(r.x()), v(r.y()), v(r.width()), v(r.height())};
}

// The launcher is kept by address and must outlive its use here. The old list is destroyed, so a
// reference taken earlier from list() no longer holds.
void ProgramListPanel::attach(ProcessLauncher& launcher, const std::filesystem::path& listFile) {
    launcher_ = &launcher;
    list_ = std::make_unique<ProgramList>(listFile);
    reload();
}

// Null when row is not one of the kPlaces places; reload stays within them.
ImageButton* ProgramListPanel::sel(int row) const {
    return findChild<ImageButton*>(QStringLiteral("sel(%1)").arg(row));
}

void ProgramListPanel::reload() {
    list_->load();
    entry_->clear();
    if (const std::string why = list_->refusalMessage(); !why.empty()) {
        // In place of the programs, so that a list that cannot be read is not
        // taken for an empty one; nothing to choose or run.
        auto* item = new QListWidgetItem(QString::fromStdString(why), entry_);
        item->setFlags(Qt::NoItemFlags);
        item->setToolTip(QString::fromStdString(list_->file().string()));
    }
    const auto entries = list_->entries();
    // Runs over the places rather than the entries, so that ticks past the end of a list that has
    // become shorter are put out.
    for (int i = 0; i < ProgramList::kPlaces; ++i) {
        const bool filled = i < static_cast<int>(entries.size());
        if (filled) {
            // An item built with the list as its parent appends itself and belongs to it; clear()
            // above deletes the earlier ones.
            auto* item = new QListWidgetItem(fileName(entries[i].path), entry_);
            item->setToolTip(QString::fromStdString(entries[i].path));
            item->setSizeHint(QSize(0, static_cast<int>(kRowHeight * scale_ + 0.5)));
        }
        sel(i)->setLit(filled && entries[i].enabled);
    }
}

// Files that are not programs, and those the list does not report as Added, are passed over
// without a message. The refill comes once for the whole batch, and not at all when nothing was
// added, which keeps the current row.
void ProgramListPanel::add(const QStringList& paths) {
    bool added = false;
    for (const QString& p : paths) {
        const std::string path = p.toStdString();
        if (!ProgramList::isProgramFile(path)) continue;
        if (list_->add(path) == ProgramList::AddResult::Added) added = true;
    }
    if (added) reload();
}

void ProgramListPanel::addClicked() {
    if (choosePrograms) add(choosePrograms());
}

void ProgramListPanel::dropFiles(const QStringList& paths) {
    add(paths);
}

QStringList ProgramListPanel::droppedFiles(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    return paths;
}

void ProgramListPanel::removeClicked() {
    if (list_->remove(entry_->currentRow())) reload();
}

void ProgramListPanel::runClicked() {
    const int row = entry_->currentRow();
    // Nothing runs before attach or with no row chosen (-1). The check against count matters
    // because a row can hold the refusal message, with no entry behind it.
    if (!launcher_ || row < 0 || row >= list_->count()) return;
    const auto words = programCommand(list_->entries()[static_cast<std::size_t>(row)].path);
    if (!words.empty()) launcher_->start(words, ProcessLauncher::Options{{}, true});
}

// Only the one tick changes, so there is no refill and the chosen row stays chosen.
void ProgramListPanel::toggle(int row) {
    if (list_->toggle(row))
        sel(row)->setLit(list_->entries()[static_cast<std::size_t>(row)].enabled);
}

bool ProgramListPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == entry_->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Enter and move events both derive from QDropEvent, so one cast serves them. Both
            // have to be accepted, or Qt does not deliver the drop.
            auto* e = static_cast<QDropEvent*>(event);
            if (e->mimeData()->hasUrls()) {
                e->acceptProposedAction();
                return true;
            }
        }
        if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            // Addresses that are not local files are left out here, so a drop of web links alone
            // adds nothing.
            dropFiles(droppedFiles(*e->mimeData()));
            e->acceptProposedAction();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace zelvori
