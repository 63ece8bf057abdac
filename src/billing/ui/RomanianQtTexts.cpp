/*
 * Loads a compiled translation from the program's resources and installs it, deleting the
 * translator at once if either step fails.
 */
#include "billing/ui/RomanianQtTexts.h"

#include <QCoreApplication>
#include <QTranslator>

namespace zelvori {

QTranslator* installRomanianQtTexts(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/translations/qt_ro.qm")) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace zelvori
