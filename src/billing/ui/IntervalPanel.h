#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QGroupBox>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zelvori {

// The interval panel `intervalul`: start day and month (`z1`, `l1`), stop day
// and month (`z2`, `l2`), the account box `Combo1` and `Command1`.
class IntervalPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit IntervalPanel(QWidget* parent);

    // Fills the account box with the account choices, nothing selected.
    void setAccountChoices(const std::vector<std::string>& choices);
    // The chosen entry's index; nullopt when none is chosen.
    std::optional<std::size_t> accountChoice() const;

    QLineEdit* startDay() const { return z1_; }
    QLineEdit* startMonth() const { return l1_; }
    QLineEdit* stopDay() const { return z2_; }
    QLineEdit* stopMonth() const { return l2_; }
    QComboBox* accounts() const { return combo_; }
    QPushButton* command() const { return command_; }

signals:
    // `Command1` clicked, or Enter in the stop month box.
    void listRequested();

private:
    QLineEdit* box(const char* name, bool month);

    QLineEdit* z1_;
    QLineEdit* l1_;
    QLineEdit* z2_;
    QLineEdit* l2_;
    QComboBox* combo_;
    QPushButton* command_;
};

}  // namespace zelvori
