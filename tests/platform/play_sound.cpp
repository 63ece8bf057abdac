// Plays one sound file with the program's sound player and ends when it has
// been heard: exit 0 once played to its end, 2 when the player said it
// cannot play it (no audio output, a file it cannot read), 3 when nothing
// happened within 20 s.

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "platform/qt/QtSoundPlayer.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: play_sound FILE\n");
        return 64;
    }
    zelvori::QtSoundPlayer player;
    QObject::connect(&player, &zelvori::QtSoundPlayer::failed, &app,
                     [] { QCoreApplication::exit(2); });
    bool started = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        if (player.playing()) {
            started = true;
        } else if (started) {
            QCoreApplication::exit(0);
        }
    });
    watch.start(20);
    QTimer::singleShot(20'000, &app, [] { QCoreApplication::exit(3); });
    QTimer::singleShot(0, &app, [&] { player.play(argv[1]); });
    return app.exec();
}
