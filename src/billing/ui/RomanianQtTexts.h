#pragma once

class QCoreApplication;
class QTranslator;

namespace zelvori {

// Qt ships no Romanian for its own texts: the file dialog's labels and
// buttons, the message boxes' and dialog boxes' buttons, the context menus of
// text boxes and scroll bars. The program carries its own translation of
// them (built into it); this installs it on the application, so every dialog
// speaks Romanian. Returns the installed translator (owned by the
// application), or null when the translation could not be loaded.
QTranslator* installRomanianQtTexts(QCoreApplication& app);

}  // namespace zelvori
