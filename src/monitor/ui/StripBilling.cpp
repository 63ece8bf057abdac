/*
 * Fills the strip's callback slots so that its invoice button, that button's tooltip and a click
 * on its background lead into the billing views.
 */
#include "monitor/ui/StripBilling.h"

#include <QComboBox>

#include "monitor/ui/StripWindow.h"

namespace zelvori {

StripBilling::StripBilling(StripWindow& strip, SettingsStore& store, const Clock& clock,
                           const SessionHost& session, std::filesystem::path folder,
                           TextEditor& editor, InvoicePrinter printer)
    : host_(store, clock, session, std::move(folder)), views_(host_, editor, std::move(printer)) {
    host_.messageParent = &strip;
    views_.attachPicker(strip.monthPicker());
    // The callbacks kept by the strip hold this, so the object must stay in place while the strip
    // can still call them.
    strip.invoiceButton = [this] { views_.invoiceButtonClicked(); };
    strip.invoiceTooltip = [this](const QString& caption) {
        return views_.invoiceButtonTooltip(caption);
    };
    strip.backgroundClick = [this, &strip] {
        strip.monthPicker()->hide();
        views_.hideStatisticsMenu();
    };
}

}  // namespace zelvori
