/*
 * Builds the widgets of the friends' frame once, in the constructor, and from then on only shows,
 * hides, moves and fills them. Until attach() hands over the friends and the clock, the handlers
 * return early and the rows stay hidden. Clicks and typed text go to FriendsOnline; its `changed`
 * callback leads back to refresh(), which redraws rows, busy picture and status line from the
 * current state. The entry box serves both adding and removing, and `mode_` remembers which of the
 * two Enter will carry out.
 */
#include "monitor/ui/FriendsFrame.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

#include "monitor/ui/ImageButton.h"

namespace zelvori {

namespace {

using Kind = ButtonPictures::Kind;

QFont frameFont(int pointSize, bool bold = false) {
    QFont f("DejaVu Sans Condensed");
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

// Layout pixels before scaling: row i starts at 4 + 16 * i, so row 2 starts at 36, and its
// 14-pixel labels leave 2 pixels to the next row.
constexpr int kRowTop = 4;
constexpr int kRowHeight = 16;
// `Text7` sits beside the button that opened it: 480 twips down for adding,
// 840 for removing (15 twips a pixel).
constexpr int kAddingTop = 32;
constexpr int kRemovingTop = 56;

}  // namespace

// The children have the frame as parent, so Qt deletes them with it and the raw pointers stay good
// for the frame's life. Geometry is given in layout pixels and goes through scaled(). The frame
// ends up hidden; open() brings it up.
FriendsFrame::FriendsFrame(double scale, QWidget* parent) : QFrame(parent), scale_(scale) {
    setObjectName("Frame1");
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    for (int i = 0; i < kRows; ++i) {
        auto* state = new QLabel(this);
        state->setObjectName(QStringLiteral("ystate(%1)").arg(i));
        state->setGeometry(scaled({6, kRowTop + i * kRowHeight, 14, 14}));
        state->hide();
        states_[static_cast<std::size_t>(i)] = state;
        auto* name = new QLabel(this);
        name->setObjectName(QStringLiteral("user(%1)").arg(i));
        name->setGeometry(scaled({24, kRowTop + i * kRowHeight, 120, 14}));
        name->setFont(frameFont(8));
        name->hide();
        names_[static_cast<std::size_t>(i)] = name;
    }

    // The name serves as both the object name and the hover tag. The size is scaled before the
    // button is made, because the button takes it in its constructor.
    auto button = [this](const char* name, Kind kind, QRect g, const char* tip) {
        const QRect r = scaled(g);
        auto* b = new ImageButton(name, name, kind, r.size(), this);
        b->move(r.topLeft());
        b->setToolTip(QString::fromUtf8(tip));
        return b;
    };
    check_ = button("Image29", Kind::CheckFriends, {150, 4, 24, 24}, "Verifica cine e ONLINE");
    add_ = button("Image27", Kind::AddFriend, {150, kAddingTop - 2, 24, 24}, "Adauga un prieten");
    remove_ = button("Image28", Kind::RemoveFriend, {150, kRemovingTop - 2, 24, 24},
                     "Sterge un prieten din lista");
    // `clicked` carries whichever mouse button was used, so each handler picks out the left one.
    // `friends_` is read at the click, not at the connection, since attach() comes after
    // construction.
    connect(check_, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton && friends_) friends_->check();
    });
    connect(add_, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) addClicked();
    });
    connect(remove_, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) removeClicked();
    });

    const QRect busy = scaled({152, 82, 16, 16});
    busy_ = new QLabel(this);
    busy_->setObjectName("Image30");
    busy_->setGeometry(busy);
    busy_->setPixmap(ButtonPictures::picture(Kind::Busy, false, busy.size(), devicePixelRatioF()));
    busy_->setToolTip("Verific cine este online..Putintica rabdare!");
    busy_->hide();

    status_ = new QLabel(this);
    status_->setObjectName("presenceStatus");
    status_->setGeometry(scaled({178, 2, 136, 28}));
    status_->setFont(frameFont(7));
    status_->setWordWrap(true);
    status_->hide();

    entry_ = new QLineEdit(this);
    entry_->setObjectName("Text7");
    entry_->setFont(frameFont(8));
    entry_->setGeometry(scaled({178, kAddingTop, 110, 19}));
    entry_->hide();
    // Only Enter confirms; clicking elsewhere leaves the typed name in the box and changes
    // nothing.
    connect(entry_, &QLineEdit::returnPressed, this, &FriendsFrame::entryConfirmed);

    const char* intervalTip =
        "Fixeaza intervalul de timp pentru a verifica automat ce prieteni sunt online!";
    interval_ = new QLineEdit("3", this);
    interval_->setObjectName("Text8");
    interval_->setFont(frameFont(8));
    interval_->setGeometry(scaled({268, 80, 28, 19}));
    interval_->setToolTip(intervalTip);
    // The pattern also matches an empty text, so the box can be cleared before a new number is
    // typed.
    interval_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
    interval_->installEventFilter(this);
    // `textEdited` fires for the user's typing but not for setText(), so the handler can correct
    // the box without calling itself again.
    connect(interval_, &QLineEdit::textEdited, this, &FriendsFrame::intervalEdited);
    auto* minutes = new QLabel("m", this);
    minutes->setObjectName("Label41");
    minutes->setGeometry(scaled({299, 82, 12, 16}));
    minutes->setFont(frameFont(8));
    minutes->setToolTip(intervalTip);

    close_ = new QLabel("X", this);
    close_->setObjectName("Label40");
    close_->setGeometry(scaled({318, 2, 12, 14}));
    close_->setFont(frameFont(8, true));
    close_->setAlignment(Qt::AlignCenter);
    close_->setCursor(Qt::PointingHandCursor);
    close_->installEventFilter(this);

    hide();
}

// Adds a half and cuts, which rounds to the nearest pixel for the non-negative values used here.
// At scale 1.25, {6, 4, 14, 14} becomes {8, 5, 18, 18}. Width and height are scaled on their own,
// so boxes of equal size stay equal wherever they stand.
QRect FriendsFrame::scaled(QRect r) const {
    auto v = [this](int x) { return static_cast<int>(x * scale_ + 0.5); };
    return {v(r.x()), v(r.y()), v(r.width()), v(r.height())};
}

// Keeps plain pointers, so both objects must outlive their use here. `changed` holds one callback:
// setting it replaces an earlier one, and as it captures the frame, the frame must still exist
// whenever it is called. The closing refresh() shows a list that was there already.
void FriendsFrame::attach(FriendsOnline& friends, const Clock& clock) {
    friends_ = &friends;
    clock_ = &clock;
    friends.changed = [this] { refresh(); };
    refresh();
}

QString FriendsFrame::serviceLine(FriendsOnline::Service service) {
    switch (service) {
        case FriendsOnline::Service::On:
            return {};
        case FriendsOnline::Service::NoAddress:
            return "Nu este setata adresa serviciului de prezenta! Verificarea e oprita.";
        case FriendsOnline::Service::BadAddress:
            return "Adresa serviciului de prezenta nu este http sau https! Verificarea e oprita.";
        case FriendsOnline::Service::NoTransfer:
            return "Verificarea nu este disponibila in aceasta versiune.";
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // can warn when a new service state lacks a text.
    return {};
}

void FriendsFrame::open() {
    show();
    raise();
    if (friends_) friends_->check();
}

// setText() does not emit `textEdited`, so intervalEdited() is called by hand. A stored value
// equal to the one shown does nothing: with "3" in the box, a stored "3" returns early, while "5"
// is shown and then set as if typed.
void FriendsFrame::loadInterval() {
    if (!friends_) return;
    const QString stored = QString::fromStdString(friends_->storedInterval());
    if (interval_->text() == stored) return;
    interval_->setText(stored);
    intervalEdited(stored);
}

void FriendsFrame::refresh() {
    if (!friends_) return;
    const auto& list = friends_->friends();
    // All state labels were given the same size, so the first one stands for every row.
    const QSize picture = states_[0]->size();
    for (int i = 0; i < kRows; ++i) {
        QLabel* state = states_[static_cast<std::size_t>(i)];
        QLabel* name = names_[static_cast<std::size_t>(i)];
        // The row count is fixed at `kRows`; rows past the end of the list are hidden, not
        // removed, and keep their old text until a friend fills them again.
        if (i < static_cast<int>(list.size())) {
            const auto& f = list[static_cast<std::size_t>(i)];
            state->setPixmap(ButtonPictures::presence(f.online, picture, devicePixelRatioF()));
            state->setToolTip(f.online ? "ONLINE" : "OFFLINE");
            name->setText(QString::fromStdString(f.name));
            state->show();
            name->show();
        } else {
            state->hide();
            name->hide();
        }
    }
    busy_->setVisible(friends_->checking());
    // A failed change of the list takes precedence over the reason why no query can be made; with
    // neither, the line is empty and its label hidden.
    const QString line = problem_.isEmpty() ? serviceLine(friends_->service()) : problem_;
    status_->setText(line);
    status_->setVisible(!line.isEmpty());
}

// Moves the one box to the button it serves and gives it the focus. Text already typed stays
// through a move or a hide; only entryConfirmed() clears it.
void FriendsFrame::placeEntry(EntryMode mode) {
    mode_ = mode;
    if (mode == EntryMode::Hidden) {
        entry_->hide();
    } else {
        // Only the y matters; the rectangle around it is there to get the same rounding as the
        // rest of the layout.
        entry_->move(entry_->x(),
                     scaled({0, mode == EntryMode::Adding ? kAddingTop : kRemovingTop, 1, 1}).y());
        entry_->show();
        entry_->setFocus();
    }
    refresh();
}

// A second click on the same button puts the box away. A click on the other button while it is
// open moves it there: from Adding, removeClicked() goes straight to Removing.
void FriendsFrame::addClicked() {
    if (!friends_ || !friends_->canAdd()) return;
    placeEntry(mode_ == EntryMode::Adding ? EntryMode::Hidden : EntryMode::Adding);
}

void FriendsFrame::removeClicked() {
    if (!friends_ || !friends_->canRemove()) return;
    placeEntry(mode_ == EntryMode::Removing ? EntryMode::Hidden : EntryMode::Removing);
}

void FriendsFrame::entryConfirmed() {
    if (!friends_ || mode_ == EntryMode::Hidden) return;
    const std::string text = entry_->text().toStdString();
    // Copied because `mode_` is reset below, before the branch that needs it.
    const EntryMode mode = mode_;
    // The box is put away first: the change redraws the rows at once.
    entry_->clear();
    mode_ = EntryMode::Hidden;
    entry_->hide();
    problem_.clear();
    // Other results of add(), and a remove() that gives zero or more, leave `problem_` empty.
    if (mode == EntryMode::Adding) {
        switch (friends_->add(text)) {
            case FriendsOnline::AddResult::Unstorable:
                problem_ = "Numele acesta nu poate fi pastrat in lista!";
                break;
            case FriendsOnline::AddResult::WriteFailed:
                problem_ = "Lista de prieteni nu a putut fi scrisa!";
                break;
            default:
                break;
        }
    } else if (friends_->remove(text) < 0) {
        problem_ = "Lista de prieteni nu a putut fi scrisa!";
    }
    // Needed even if the change already caused a refresh, because `problem_` is set only after
    // add() or remove() has returned.
    refresh();
}

// setInterval() answers with the text to show. The box is rewritten only when that differs, so
// typing an accepted number does not disturb the cursor.
void FriendsFrame::intervalEdited(const QString& text) {
    if (!friends_ || !clock_) return;
    const QString shown =
        QString::fromStdString(friends_->setInterval(text.toStdString(), clock_->tickMs()));
    if (shown != interval_->text()) interval_->setText(shown);
}

bool FriendsFrame::eventFilter(QObject* watched, QEvent* event) {
    // The X takes its press too: a press let through would reach the strip
    // below, and the release that ends it is the X's.
    if (watched == close_ && event->type() == QEvent::MouseButtonPress) return true;
    if (watched == close_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* e = static_cast<QMouseEvent*>(event);
        // The position is in the X's own coordinates: releasing away from it cancels the click, as
        // with an ordinary button.
        if (close_->rect().contains(e->position().toPoint())) hide();
        return true;
    }
    // A click in the interval box selects its text, ready to be typed over.
    if (watched == interval_ && event->type() == QEvent::MouseButtonRelease) {
        interval_->selectAll();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace zelvori
