#include "clocksync/ui/MessageBoxMessages.h"

#include <QMessageBox>

namespace zelvori {

void MessageBoxMessages::information(const std::string& title, const std::string& text) {
    QMessageBox::information(nullptr, QString::fromStdString(title), QString::fromStdString(text),
                             QMessageBox::Ok);
}

void MessageBoxMessages::failure(const std::string& title, const std::string& text) {
    QMessageBox::warning(nullptr, QString::fromStdString(title), QString::fromStdString(text),
                         QMessageBox::Ok);
}

}  // namespace zelvori
