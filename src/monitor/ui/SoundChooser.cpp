/*
 * Builds the file dialog and starts it on the current sound, or on the default one when that path
 * is no regular file. Listening takes its path from fileInView, so only an existing file reaches
 * the player. The dialog stays open while sounds are tried.
 */
#include "monitor/ui/SoundChooser.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <system_error>

namespace zelvori {

namespace {

// The error_code overload makes a missing or unreadable path count as false instead of throwing.
bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

}  // namespace

QString SoundChooser::title(SoundChoice choice) {
    switch (choice) {
        case SoundChoice::Alert:
            return QStringLiteral("Alege sunetul");
        case SoundChoice::Connect:
            return QStringLiteral("Alege sunetul de conectare");
        case SoundChoice::Disconnect:
            return QStringLiteral("Alege sunetul de deconectare");
    }
    return QStringLiteral("Alege sunetul");
}

SoundChooser::SoundChooser(SoundChoice choice, const std::string& current,
                           const std::filesystem::path& installFolder, SoundPlayer* player,
                           QWidget* parent)
    : QFileDialog(parent, title(choice)), player_(player) {
    setObjectName("alege");
    // The desktop's own dialog could not hold "Asculta", nor the program's Romanian texts.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilter(QStringLiteral("Sunete (*.wav *.mp3 *.ogg)"));
    setLabelText(QFileDialog::Accept, QStringLiteral("OK"));

    listen_ = new QPushButton(QStringLiteral("Asculta"), this);
    listen_->setObjectName("Asculta");
    // Without this the button could become the default on focus, and Enter would play instead of
    // accepting.
    listen_->setAutoDefault(false);
    // ActionRole keeps a click from accepting or rejecting the dialog.
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
        buttons->addButton(listen_, QDialogButtonBox::ActionRole);
    }
    connect(listen_, &QPushButton::clicked, this, [this] { listen(); });

    // A sound that is no longer there opens the folder of the delivered ones.
    const std::filesystem::path start =
        isFile(current) ? std::filesystem::path(current) : defaultSound(choice, installFolder);
    selectFile(QString::fromStdString(start.string()));
}

// The dialog can report a folder or a typed name that does not exist; both come back as an empty
// string.
std::string SoundChooser::fileInView() const {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return {};
    const std::string file = files.constFirst().toStdString();
    return isFile(file) ? file : std::string();
}

void SoundChooser::listen() {
    const std::string file = fileInView();
    if (player_ && !file.empty()) player_->play(file);
}

}  // namespace zelvori
