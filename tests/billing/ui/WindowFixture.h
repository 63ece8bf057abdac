#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "FakeBillingHost.h"
#include "FakeTextEditor.h"
#include "InvoiceFixture.h"
#include "billing/ui/InvoiceWindow.h"
#include "billing/ui/SessionListModel.h"

namespace zelvori::test {

// An invoice window on a fake main window, with no printer: printing writes
// the PDF beside the invoice.
class WindowFixture : public ::testing::Test {
protected:
    WindowFixture() {
        qtApp();
        window = std::make_unique<InvoiceWindow>(host, editor,
                                                 InvoicePrinter([this] { return printerPresent; }));
    }

    std::filesystem::path folder() const { return host.invoiceFolder(); }

    template <typename T = QWidget>
    T* find(const char* name) const {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString text(const char* label) const { return find<QLabel>(label)->text(); }
    QLineEdit* rateBox() const { return find<QLineEdit>("Text1"); }
    void click(const char* button) const { find<QToolButton>(button)->click(); }

    // The column texts of the rows the list shows, in list order.
    std::vector<std::array<std::string, 9>> shownRows() const {
        std::vector<std::array<std::string, 9>> out;
        for (const auto& r : window->model()->rows()) out.push_back(r.columns());
        return out;
    }
    std::string cell(int row, int column) const {
        return window->model()->index(row, column).data().toString().toStdString();
    }

    FakeBillingHost host;
    FakeTextEditor editor;
    bool printerPresent = false;
    std::unique_ptr<InvoiceWindow> window;
};

}  // namespace zelvori::test
