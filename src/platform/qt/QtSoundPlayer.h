#pragma once

#include <QObject>
#include <QString>
#include <filesystem>

#include "platform/SoundPlayer.h"

class QAudioOutput;
class QMediaPlayer;

namespace zelvori {

// The sound player on Qt Multimedia's GStreamer backend. The media player is
// made at the first sound, so a program that never plays one never loads
// GStreamer. Qt 6.4 reports nothing when there is no audio output and its
// player then misbehaves, so the outputs are looked at before every sound.
class QtSoundPlayer final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    explicit QtSoundPlayer(QObject* parent = nullptr);
    ~QtSoundPlayer() override;

    void play(const std::filesystem::path& file) override;
    void stop() override;

    // A sound is under way (for tests and the end of the program).
    bool playing() const;

signals:
    // The sound started by play() cannot be played; the reason is on stderr too.
    void failed(const QString& reason);

private:
    void report(const QString& line);
    bool ensurePlayer();

    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
    QString current_;
    bool noOutputTold_ = false;
};

}  // namespace zelvori
