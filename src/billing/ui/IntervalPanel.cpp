#include "billing/ui/IntervalPanel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "billing/IntervalListing.h"

namespace zelvori {
namespace {

QLabel* dot(QWidget* parent) {
    auto* l = new QLabel(QStringLiteral("."), parent);
    QFont f = l->font();
    f.setPointSize(16);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    return l;
}

}  // namespace

IntervalPanel::IntervalPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Alege intervalul"), parent) {
    setObjectName("intervalul");
    setAutoFillBackground(true);
    // The panel floats over the session list: its title goes inside its own
    // border, on its own background, not on the border line over the rows.
    setStyleSheet(
        QStringLiteral("QGroupBox#intervalul { background-color: palette(window);"
                       " border: 1px solid palette(dark); border-radius: 3px;"
                       " margin-top: 0px; padding-top: 18px; }"
                       "QGroupBox#intervalul::title { subcontrol-origin: padding;"
                       " subcontrol-position: top left; left: 8px; top: 3px; }"));
    z1_ = box("z1", false);
    l1_ = box("l1", true);
    z2_ = box("z2", false);
    l2_ = box("l2", true);
    combo_ = new QComboBox(this);
    combo_->setObjectName("Combo1");
    // The box keeps its width whatever the account names; its open list is
    // widened to show them whole.
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(18);
    command_ = new QPushButton(QStringLiteral("Afiseaza"), this);
    command_->setObjectName("Command1");

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Data Start"), this), 0, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Data Stop"), this), 0, 4, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Contul"), this), 0, 8);
    g->addWidget(z1_, 1, 0);
    g->addWidget(dot(this), 1, 1);
    g->addWidget(l1_, 1, 2);
    g->addWidget(z2_, 1, 4);
    g->addWidget(dot(this), 1, 5);
    g->addWidget(l2_, 1, 6);
    g->addWidget(combo_, 1, 8);
    g->addWidget(command_, 2, 8, Qt::AlignRight);
    g->setColumnMinimumWidth(3, 16);
    g->setColumnMinimumWidth(7, 16);

    connect(command_, &QPushButton::clicked, this, &IntervalPanel::listRequested);
    connect(l2_, &QLineEdit::returnPressed, this, &IntervalPanel::listRequested);
}

QLineEdit* IntervalPanel::box(const char* name, bool month) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setFixedWidth(32);
    e->setAlignment(Qt::AlignCenter);
    // The box rules turn anything typed into a day or a month; setting the
    // settled text is a change of its own, which settles at once.
    connect(e, &QLineEdit::textChanged, this, [e, month](const QString& text) {
        const std::string now = text.toStdString();
        const std::string settled = month ? normalizeMonthBox(now) : normalizeDayBox(now);
        if (settled != now) e->setText(QString::fromStdString(settled));
    });
    return e;
}

void IntervalPanel::setAccountChoices(const std::vector<std::string>& choices) {
    combo_->clear();
    for (const auto& c : choices) combo_->addItem(QString::fromStdString(c));
    combo_->setCurrentIndex(-1);
    QAbstractItemView* view = combo_->view();
    view->setMinimumWidth(view->sizeHintForColumn(0) + 2 * view->frameWidth() +
                          view->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

std::optional<std::size_t> IntervalPanel::accountChoice() const {
    const int i = combo_->currentIndex();
    if (i < 0) return std::nullopt;
    return static_cast<std::size_t>(i);
}

}  // namespace zelvori
