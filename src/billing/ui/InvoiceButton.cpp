/*
 * Builds a small widget with a flat icon button and, to its right, a month drop-down that starts
 * hidden; it connects no signals itself.
 */
#include "billing/ui/InvoiceButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

#include "billing/ui/MenuArt.h"

namespace zelvori {

InvoiceButton::InvoiceButton(QWidget* parent) : QWidget(parent) {
    viewlog_ = new QToolButton(this);
    viewlog_->setObjectName("viewlog");
    viewlog_->setToolTip(QStringLiteral("Arata factura"));
    viewlog_->setIcon(MenuArt::button(MenuArt::Button::Invoice));
    viewlog_->setIconSize(QSize(24, 24));
    viewlog_->setAutoRaise(true);
    combo2_ = new QComboBox(this);
    combo2_->setObjectName("Combo2");
    combo2_->setPlaceholderText(QStringLiteral("LUNA"));
    combo2_->setMinimumWidth(130);
    // A layout gives a hidden widget no room, so the button stands alone until the picker is
    // shown.
    combo2_->hide();
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(viewlog_);
    lay->addWidget(combo2_);
}

}  // namespace zelvori
