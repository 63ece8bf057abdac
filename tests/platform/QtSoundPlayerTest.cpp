// The sound player: silent and said on stderr where it cannot play, and
// heard through GStreamer by a PulseAudio server the test starts, whose only
// output is a null sink.

#include "platform/qt/QtSoundPlayer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fstream>
#include "ChildProcess.h"
#include "CliRunner.h"
#include "TempDir.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* a =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return a ? *a : *QCoreApplication::instance();
}

fs::path installed(const char* name) {
    const char* home = std::getenv("ZELVORI_HOME");
    return fs::path(home ? home : "") / name;
}

TEST(QtSoundPlayerTest, AFileThatIsNotThereIsSilentAndSaidOnStderr) {
    app();
    QtSoundPlayer player;
    QSignalSpy failed(&player, &QtSoundPlayer::failed);
    testing::internal::CaptureStderr();
    player.play("/nowhere at all/alerta veche.mp3");
    player.play("");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(failed.count(), 2);
    EXPECT_NE(err.find("/nowhere at all/alerta veche.mp3"), std::string::npos) << err;
    EXPECT_FALSE(player.playing());
    player.stop();
}

// The program's own folder of sounds, and a PulseAudio server of the test's
// own (its runtime folder, its configuration, its socket) with a null sink.
class SoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists("/usr/bin/pulseaudio") || !fs::exists("/usr/bin/pactl"))
            GTEST_SKIP() << "pulseaudio and pactl (Debian: pulseaudio, pulseaudio-utils) are "
                            "not installed, so no sound can be heard";
        for (const char* d : {"run", "config", "home"}) fs::create_directories(dir.path() / d);
        fs::permissions(dir.path() / "run", fs::perms::owner_all);
        socket = (dir.path() / "run" / "pulse.sock").string();
        server = std::make_unique<test::ChildProcess>(std::vector<std::string>{
            "/usr/bin/env", "-u", "PULSE_SERVER", "HOME=" + (dir.path() / "home").string(),
            "XDG_RUNTIME_DIR=" + (dir.path() / "run").string(),
            "XDG_CONFIG_HOME=" + (dir.path() / "config").string(), "/usr/bin/pulseaudio", "-n",
            "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
            "--load=module-null-sink sink_name=zelvori_test",
            "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket});
        ASSERT_TRUE(server->started());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (pactl({"info"}).exitCode != 0) {
            ASSERT_TRUE(server->running()) << "pulseaudio ended at its start";
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "pulseaudio never answered";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // A client of the test's server alone.
    std::vector<std::string> clientEnv() const {
        return {"/usr/bin/env", "PULSE_SERVER=unix:" + socket,
                "HOME=" + (dir.path() / "home").string(),
                "XDG_RUNTIME_DIR=" + (dir.path() / "run").string(),
                "XDG_CONFIG_HOME=" + (dir.path() / "config").string()};
    }
    test::ProcessResult pactl(std::vector<std::string> args) const {
        std::vector<std::string> argv = clientEnv();
        argv.push_back("pactl");
        argv.insert(argv.end(), args.begin(), args.end());
        return test::runProcess(argv);
    }

    test::TempDir dir;
    std::string socket;
    std::unique_ptr<test::ChildProcess> server;
};

// Each delivered sound, and a chosen one whose path has blanks, plays as a
// stream into the null sink, from beginning to end.
TEST_F(SoundOutputTest, TheSoundsAreHeardThroughGStreamer) {
    const fs::path blanks = dir.path() / "Sunete alese" / "alerta de proba.mp3";
    fs::create_directories(blanks.parent_path());
    fs::copy_file(installed("alerta.mp3"), blanks);
    for (const fs::path& file : {installed("connect.wav"), installed("click.wav"), blanks}) {
        SCOPED_TRACE(file.string());
        std::vector<std::string> argv = clientEnv();
        argv.push_back(PLAY_SOUND);
        argv.push_back(file.string());
        test::ChildProcess player(argv);
        ASSERT_TRUE(player.started());
        bool heard = false;
        while (!heard && player.running()) {
            const test::ProcessResult inputs = pactl({"list", "sink-inputs"});
            heard = inputs.out.find("Sink Input #") != std::string::npos;
            if (!heard) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(heard) << "no stream reached the sink";
        EXPECT_EQ(player.waitExit(20'000), 0);
    }
}

// A file that is not a sound is silent, said on stderr, and nothing waits for it.
TEST_F(SoundOutputTest, AFileThatIsNoSoundIsSilentAndSaid) {
    const fs::path bad = dir.path() / "nu e sunet.wav";
    std::ofstream(bad, std::ios::binary) << "RIFF, but no sound at all";
    std::vector<std::string> argv = clientEnv();
    argv.push_back(PLAY_SOUND);
    argv.push_back(bad.string());
    const test::BoundedProcessResult r = test::runProcessWithin(argv, 30'000);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("cannot play the sound file " + bad.string()), std::string::npos) << r.err;
}

// With no audio output at all the player says so and goes on: nothing waits
// for a device that is not there, nothing crashes.
TEST(QtSoundPlayerNoOutputTest, NoAudioOutputNeitherBlocksNorCrashes) {
    test::TempDir dir;
    const test::BoundedProcessResult r = test::runProcessWithin(
        {"/usr/bin/env", "PULSE_SERVER=unix:" + (dir.path() / "no-server").string(),
         "XDG_RUNTIME_DIR=" + dir.path().string(), "HOME=" + dir.path().string(), PLAY_SOUND,
         installed("connect.wav").string()},
        30'000);
    EXPECT_FALSE(r.timedOut);
    // A machine with a sound card of its own plays it (0); any other ends
    // with the player's own line.
    if (r.exitCode != 0) {
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("no audio output"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace zelvori
