/*
 * Plays one sound file at a time and reports, on stderr and through failed(), why one cannot be
 * heard. play() stops the current sound, checks the file, has ensurePlayer() look for an output
 * and create the player if needed, then starts. Errors that Qt finds later arrive by signal and
 * are worded with current_, the file of the latest play().
 */
#include "platform/qt/QtSoundPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <cstdio>
#include <system_error>

namespace zelvori {

namespace {

QString programName() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Zelvori") : name;
}

}  // namespace

// The variable has to be set before Qt Multimedia picks its backend, so it is done here, ahead of
// the first use in ensurePlayer().
QtSoundPlayer::QtSoundPlayer(QObject* parent) : QObject(parent) {
    // Qt 6.4 also carries an FFmpeg backend; the sounds are made for, and
    // tested on, GStreamer. A choice made by the user stays.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("gstreamer"));
}

QtSoundPlayer::~QtSoundPlayer() {
    stop();
}

void QtSoundPlayer::report(const QString& line) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(programName()), qPrintable(line));
    emit failed(line);
}

bool QtSoundPlayer::ensurePlayer() {
    if (QMediaDevices::audioOutputs().isEmpty()) {
        // Said once: a machine without sound stays without it.
        if (!noOutputTold_) {
            noOutputTold_ = true;
            report(QStringLiteral("there is no audio output, so no sound is played"));
        }
        return false;
    }
    // Seeing an output re-arms the message: three plays without one give a single report, but a
    // loss after an output has been seen is reported again.
    noOutputTold_ = false;
    if (player_) return true;
    player_ = new QMediaPlayer(this);
    output_ = new QAudioOutput(this);
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString& text) {
                if (error == QMediaPlayer::NoError) return;
                report(QStringLiteral("cannot play the sound file %1: %2")
                           .arg(current_, text.isEmpty() ? QStringLiteral("unknown error") : text));
            });
    connect(
        player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            // Invalid media that also set an error is left to the handler above, so one failure is
            // not reported twice.
            if (status == QMediaPlayer::InvalidMedia && player_->error() == QMediaPlayer::NoError)
                report(QStringLiteral("cannot play the sound file %1").arg(current_));
        });
    return true;
}

void QtSoundPlayer::play(const std::filesystem::path& file) {
    // Whatever plays is closed first, even when the new file turns out silent.
    stop();
    current_ = QString::fromStdString(file.string());
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
        report(QStringLiteral("the sound file %1 is not there, so no sound is played")
                   .arg(current_.isEmpty() ? QStringLiteral("(none)") : current_));
        return;
    }
    if (!ensurePlayer()) return;
    // Chosen anew for each sound, so a changed default output takes effect at the next play().
    output_->setDevice(QMediaDevices::defaultAudioOutput());
    player_->setSource(QUrl::fromLocalFile(current_));
    player_->play();
}

void QtSoundPlayer::stop() {
    if (!player_) return;
    player_->stop();
    // An empty source makes the player let go of the file, which stop() alone does not do.
    player_->setSource(QUrl());
}

bool QtSoundPlayer::playing() const {
    return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

}  // namespace zelvori
