/*
 * Answers which MIME type an extension has and which desktop entry opens a type. The first comes
 * from the MIME database, the second from a child process that blocks the caller until it ends or
 * times out. An empty string means that no answer was found.
 */
#include "platform/qt/QtFileTypeAssociations.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>

#include "platform/XdgDirs.h"

namespace zelvori {

std::string QtFileTypeAssociations::mimeTypeForExtension(std::string_view extension) {
    if (extension.empty() || extension.find('/') != std::string_view::npos) return {};
    // The database matches file names, so an extension "txt", given without its dot, is looked up
    // as "file.txt".
    const QString name =
        QStringLiteral("file.") +
        QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) return {};
    return type.name().toStdString();
}

std::string QtFileTypeAssociations::defaultApplication(std::string_view mimeType) {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9.+_-]+/[A-Za-z0-9.+_-]+$"));
    const QString type =
        QString::fromUtf8(mimeType.data(), static_cast<qsizetype>(mimeType.size()));
    if (!valid.match(type).hasMatch()) return {};
    QProcess p;
    p.setProgram(QStringLiteral("xdg-mime"));
    p.setArguments({QStringLiteral("query"), QStringLiteral("default"), type});
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start();
    // Also false when the program cannot be started. A hung one costs up to 5000 ms here plus 1000
    // ms after the kill.
    if (!p.waitForFinished(kQueryTimeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Only the first line counts, and it must name a .desktop file.
    const QString first = out.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!first.endsWith(QLatin1String(".desktop"))) return {};
    return first.toStdString();
}

std::vector<std::filesystem::path> QtFileTypeAssociations::applicationDirs() {
    return xdgApplicationDirs();
}

}  // namespace zelvori
