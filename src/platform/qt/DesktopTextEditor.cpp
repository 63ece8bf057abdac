#include "platform/qt/DesktopTextEditor.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "extras/DesktopEntry.h"

namespace zelvori {
namespace {

// The desktop file id of the default application for plain text; empty when
// xdg-mime is missing or knows none.
QString defaultTextApplication() {
    QProcess p;
    p.start(QStringLiteral("xdg-mime"),
            {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    if (!p.waitForFinished(3000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split('\n').value(0).trimmed();
}

// The default editor's command line, for one file or (null) for none.
std::vector<std::string> editorArguments(const std::string* file) {
    const QString id = defaultTextApplication();
    if (id.isEmpty() || id.contains('/')) return {};
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    if (path.isEmpty()) return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = f.readAll();
    const auto entry = DesktopEntry::parse(std::string_view(text.constData(), text.size()));
    if (!entry || entry->terminal()) return {};
    const auto args = file ? entry->commandFor(*file) : entry->command();
    return args.value_or(std::vector<std::string>{});
}

bool startEditor(const std::vector<std::string>& args, std::string& error) {
    QStringList rest;
    for (std::size_t i = 1; i < args.size(); ++i) rest << QString::fromStdString(args[i]);
    if (!QProcess::startDetached(QString::fromStdString(args[0]), rest)) {
        error = "Nu se poate porni editorul de text (" + args[0] + ")";
        return false;
    }
    return true;
}

}  // namespace

bool DesktopTextEditor::open(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.string();
    std::vector<std::string> args = editorArguments(&name);
    if (args.empty()) args = {"xdg-open", name};
    return startEditor(args, error);
}

bool DesktopTextEditor::openEmpty(std::string& error) {
    // xdg-open needs something to open, so without a default editor there is
    // nothing to start.
    const std::vector<std::string> args = editorArguments(nullptr);
    if (args.empty()) {
        error = "Nu este ales un editor de text implicit (xdg-mime, text/plain)";
        return false;
    }
    return startEditor(args, error);
}

}  // namespace zelvori
