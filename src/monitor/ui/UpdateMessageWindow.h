#pragma once

#include <QDialog>
#include <string>

#include "extras/UpdateDescription.h"
#include "platform/ProcessLauncher.h"
#include "settings/SettingsStore.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zelvori {

// The window `msg`: what the product site announced, a new version (with
// "DOWNLOAD"), a new program of the maker and other news.
class UpdateMessageWindow : public QDialog {
    Q_OBJECT
public:
    UpdateMessageWindow(const SettingsStore& store, ProcessLauncher& launcher,
                        QWidget* parent = nullptr);

    // Fills the three notices and shows the window in the middle of the screen.
    void showNotices(const UpdateNotices& notices);
    const std::string& downloadAddress() const { return downloadAddress_; }

private:
    void download();

    const SettingsStore& store_;
    ProcessLauncher& launcher_;
    QLabel* textul1_;
    QLabel* textul2_;
    QPlainTextEdit* text1_;
    QPushButton* download_;
    std::string downloadAddress_;
};

}  // namespace zelvori
