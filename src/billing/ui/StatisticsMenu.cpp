/*
 * Runs a frameless menu window of picture items, with an arrow strip and an account list that open
 * beside it. Each item's moved signal goes to hover, which keeps one item lit and remembers it in
 * last_; its clicked signal either emits a choice at once or opens a side window, whose own choice
 * is then passed on as a signal. Choosing does not hide the menu here: that is left to hideAll or
 * to whoever receives the signal.
 */
#include "billing/ui/StatisticsMenu.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "billing/ui/AccountListWindow.h"
#include "billing/ui/ArrowStrip.h"
#include "billing/ui/MenuArt.h"
#include "billing/ui/PictureItem.h"
#include "billing/ui/Twips.h"
#include "common/ui/WindowPlacement.h"

namespace zelvori {
namespace {

constexpr int kBandWidth = 20;

// screenAt gives null for a point outside every screen, so the widget's own screen and then the
// primary one are tried. The fixed rectangle serves when there is no screen at all.
QRect screenArea(const QWidget* w, QPoint at) {
    QScreen* s = QGuiApplication::screenAt(at);
    if (s == nullptr) s = w->screen();
    if (s == nullptr) s = QGuiApplication::primaryScreen();
    return s != nullptr ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

StatisticsMenu::StatisticsMenu(std::function<std::vector<std::string>()> accountChoices,
                               QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      choices_(std::move(accountChoices)) {
    setObjectName("meniu");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setFixedSize(twips(2430), twips(3195));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xe9, 0xed, 0xf5));
    setPalette(pal);

    const QPixmap band = MenuArt::sideBand(QSize(kBandWidth, height()));
    // Gets the same picture twice, so a highlight would not show, and stays out of items_: moving
    // over it clears the menu and clicking it closes the menu.
    band_ = new PictureItem("Image1", "", band, band, this);
    band_->move(0, 0);

    // Spreads eight items over seven steps with 3 pixels kept free at top and bottom. For a height
    // of 213 the step is (213 - 6 - 24) / 7 = 26, and the last item runs from 185 to 209.
    const int step = (height() - 6 - MenuArt::itemSize().height()) / 7;
    auto* ddata = addItem("ddata", "ddata", 5, 3);
    auto* dtimp = addItem("dtimp", "dtimp", 1, 3 + step);
    auto* dsuma = addItem("dsuma", "dsuma", 3, 3 + 2 * step);
    auto* interv = addItem("afis_interv", "interv", 7, 3 + 3 * step);
    auto* cont = addItem("Image2", "cont", 21, 3 + 4 * step);
    auto* stati = addItem("stati", "stati", 25, 3 + 5 * step);
    auto* compare = addItem("compareTariffs", "compareTariffs", 27, 3 + 6 * step);
    auto* close = addItem("close_fact", "close", 9, 3 + 7 * step);

    arrows_ = new ArrowStrip(this);
    accounts_ = new AccountListWindow(this);

    connect(band_, &PictureItem::moved, this, [this] { restoreLast(); });
    connect(band_, &PictureItem::clicked, this, [this] { hideAll(); });
    connect(ddata, &PictureItem::clicked, this,
            [this, ddata] { openArrows(ddata, SortKey::Date); });
    connect(dtimp, &PictureItem::clicked, this,
            [this, dtimp] { openArrows(dtimp, SortKey::Time); });
    connect(dsuma, &PictureItem::clicked, this,
            [this, dsuma] { openArrows(dsuma, SortKey::Amount); });
    connect(interv, &PictureItem::clicked, this, [this] { emit intervalChosen(); });
    connect(cont, &PictureItem::clicked, this, [this] { openAccounts(); });
    connect(stati, &PictureItem::clicked, this, [this] { emit statisticsChosen(); });
    connect(compare, &PictureItem::clicked, this, [this] { emit compareChosen(); });
    connect(close, &PictureItem::clicked, this, [this] { emit closeChosen(); });
    connect(arrows_, &ArrowStrip::chosen, this, [this](bool ascending) {
        ascending_ = ascending;
        emit sortChosen(key_, ascending_);
    });
    connect(accounts_, &AccountListWindow::chosen, this,
            [this](int index) { emit accountChosen(index); });
}

PictureItem* StatisticsMenu::addItem(const char* objectName, const char* recorded, int normal,
                                     int y) {
    auto* item = new PictureItem(objectName, recorded, MenuArt::picture(normal),
                                 MenuArt::picture(normal + 1), this);
    item->move(kBandWidth + 3, y);
    items_.push_back(item);
    connect(item, &PictureItem::moved, this, [this, item] { hover(item); });
    return item;
}

PictureItem* StatisticsMenu::item(const QString& objectName) const {
    for (auto* i : items_) {
        if (i->objectName() == objectName) return i;
    }
    return objectName == "Image1" ? band_ : nullptr;
}

void StatisticsMenu::hover(PictureItem* item) {
    const QString& name = item->recordedName();
    const bool sortItem = name == "ddata" || name == "dtimp" || name == "dsuma";
    // An open arrow strip or account list stays while the pointer rests on
    // the item that opened it.
    if (sortItem && arrows_->isVisible() && last_ == name) return;
    if (name == "cont" && accounts_->isVisible() && last_ == name) return;
    // Must come before last_ changes, since it finds the item to unlight by that name. It also
    // closes a strip or list opened by another item.
    restoreLast();
    item->setHighlighted(true);
    last_ = name;
}

void StatisticsMenu::restoreLast() {
    for (auto* i : items_) {
        if (i->recordedName() == last_) i->setHighlighted(false);
    }
    arrows_->hide();
    accounts_->hide();
}

void StatisticsMenu::mouseMoveEvent(QMouseEvent* e) {
    // The bare background leaves an open strip or list alone, so the pointer can cross it on the
    // way there; the band, by contrast, closes them.
    if (!arrows_->isVisible() && !accounts_->isVisible()) restoreLast();
    e->accept();
}

void StatisticsMenu::mousePressEvent(QMouseEvent* e) {
    hideAll();
    e->accept();
}

// However the menu comes to be hidden, its two side windows go with it.
void StatisticsMenu::hideEvent(QHideEvent* e) {
    arrows_->hide();
    accounts_->hide();
    QWidget::hideEvent(e);
}

void StatisticsMenu::showAt(QPoint global) {
    // Moved first, because pos() then picks the screen whose area is used for the placement.
    move(global);
    keepWindowOnScreen(*this, screenArea(this, pos()));
    show();
    raise();
}

void StatisticsMenu::hideAll() {
    arrows_->hide();
    accounts_->hide();
    hide();
}

void StatisticsMenu::openArrows(PictureItem* item, SortKey key) {
    // The strip belongs beside the menu; it never opens on its own.
    if (!isVisible()) return;
    // Stored for the strip's chosen handler in the constructor, which emits it together with the
    // direction.
    key_ = key;
    const QRect area = screenArea(this, pos());
    // QRect::right() is the last column inside, hence the + 1. With right() at 1919, a menu 162
    // wide at x 1800 and a strip 30 wide would reach 1992, so the menu moves to 1920 - 162 - 30 =
    // 1728. The strip is placed afterwards, from the new x().
    if (x() + width() + arrows_->width() > area.right() + 1) {
        move(area.right() + 1 - width() - arrows_->width(), y());
    }
    arrows_->move(x() + width(), y() + item->y());
    arrows_->show();
    arrows_->raise();
}

void StatisticsMenu::openAccounts() {
    if (!isVisible()) return;
    // Asked afresh at each opening, so the list follows the current accounts; an unset function
    // gives an empty list.
    accounts_->setChoices(choices_ ? choices_() : std::vector<std::string>{});
    const PictureItem* cont = item("Image2");
    const QPoint at(x() + width() + twips(350) / 4, y() + cont->y());
    // A long list would run off the screen: it is kept on it and scrolls.
    accounts_->placeWithin(at, screenArea(this, at));
    accounts_->show();
    accounts_->raise();
}

}  // namespace zelvori
