#pragma once

#include <QDialog>
#include <filesystem>

class QFrame;
class QLabel;
class QLineEdit;

namespace zelvori {

class SettingsStore;

// The first-run window "A T E N T I E !": advice on the dial-up accounts, or
// (with Frame1) the question for the billing start day, stored as "theday",
// and for the euro rate, stored as "dolar".
class AvertizareDialog : public QDialog {
    Q_OBJECT
public:
    enum class Page { Advice, BillingDay };

    AvertizareDialog(SettingsStore& store, Page page, const std::filesystem::path& programFolder,
                     QWidget* parent = nullptr);

    QLineEdit* dayBox() const { return text1_; }
    QLineEdit* rateBox() const { return rate_; }
    // The OK of the billing-day page; false when the day box is empty or the
    // rate box holds no rate.
    bool confirmDay();

    // Shows a message; replaceable so tests need no modal box.
    std::function<void(const QString&)> error;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void dayEdited(const QString& text);
    bool mayClose() const;
    bool takeRate();

    SettingsStore& store_;
    Page page_;
    QFrame* frame1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLineEdit* rate_ = nullptr;
    QLabel* dayNote_ = nullptr;
};

}  // namespace zelvori
