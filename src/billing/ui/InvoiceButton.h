#pragma once

#include <QWidget>

class QComboBox;
class QToolButton;

namespace zelvori {

// The main window's invoice button `viewlog` and its month picker `Combo2`,
// ready to be placed in the strip. What they do is up to BillingViews.
class InvoiceButton : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceButton(QWidget* parent = nullptr);

    QToolButton* button() const { return viewlog_; }
    QComboBox* picker() const { return combo2_; }

private:
    QToolButton* viewlog_;
    QComboBox* combo2_;
};

}  // namespace zelvori
