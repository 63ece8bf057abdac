/*
 * Shows a frameless, always-on-top list of entries and emits the row number of the one clicked.
 * The entries must be set before the window is placed: filling fixes the width and records the
 * full height, which each placing starts from and cuts to the area.
 */
#include "billing/ui/AccountListWindow.h"

#include <algorithm>

#include <QListWidget>
#include <QVBoxLayout>

#include "billing/ui/Twips.h"

namespace zelvori {

AccountListWindow::AccountListWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("contul");
    setAttribute(Qt::WA_ShowWithoutActivating);
    list_ = new QListWidget(this);
    list_->setObjectName("List1");
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    list_->setFont(f);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(list_);
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit chosen(list_->row(item)); });
}

void AccountListWindow::setChoices(const std::vector<std::string>& choices) {
    list_->clear();
    for (const auto& c : choices) list_->addItem(QString::fromStdString(c));
    // Every entry in sight, the final blank one too, at 290 twips an entry.
    const int rows = static_cast<int>(choices.size());
    fullHeight_ = rows * twips(290) + 2 * list_->frameWidth() + 2;
    setFixedSize(twips(2400), fullHeight_);
}

void AccountListWindow::placeWithin(QPoint topLeft, const QRect& area) {
    const int h = std::min(fullHeight_, area.height());
    setFixedSize(width(), h);
    QPoint p = topLeft;
    // QRect::bottom() is top + height - 1, hence the + 1: in an area 1080 high from 0, a list 300
    // high asked for at y 900 moves to 780.
    if (p.y() + h > area.bottom() + 1) p.setY(area.bottom() + 1 - h);
    if (p.x() + width() > area.right() + 1) p.setX(area.right() + 1 - width());
    // Top and left are settled last, so they win when the list is wider than the area.
    p.setY(std::max(p.y(), area.top()));
    p.setX(std::max(p.x(), area.left()));
    move(p);
}

}  // namespace zelvori
