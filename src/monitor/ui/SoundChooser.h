#pragma once

#include <QFileDialog>
#include <filesystem>

#include "monitor/WarningOptions.h"
#include "platform/SoundPlayer.h"

class QPushButton;

namespace zelvori {

// The sound chooser `alege`: the file dialog on sounds (wav, mp3, ogg) with
// "Asculta" beside "OK", which plays the file in view before it is chosen.
// It opens on the sound chosen now, or on the one delivered in the
// installation folder, so that "OK" with nothing else chosen keeps it.
class SoundChooser : public QFileDialog {
    Q_OBJECT
public:
    // player: what "Asculta" plays through; null: it plays nothing.
    SoundChooser(SoundChoice choice, const std::string& current,
                 const std::filesystem::path& installFolder, SoundPlayer* player, QWidget* parent);

    // The title of each choice.
    static QString title(SoundChoice choice);

    QPushButton* listenButton() const { return listen_; }
    // The file chosen in the list or typed in the name box; empty when
    // there is none.
    std::string fileInView() const;
    // "Asculta": plays the file in view, when it is a file.
    void listen();

private:
    SoundPlayer* player_;
    QPushButton* listen_ = nullptr;
};

}  // namespace zelvori
