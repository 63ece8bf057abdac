/*
 * Runs DesktopTextEditor against fakes for file associations, process starts and time, so no real
 * editor is started. A temporary folder plays the applications folder: a desktop entry written
 * there and named as the text/plain default decides what open and openEmpty ask of the launcher.
 * Results are read from the launcher's list of argument vectors and from the error text. The
 * watching tests go on from a start: watchLastStart, then a process status set in the fake, then
 * timers.advance to let the watch see it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "FakeFileTypeAssociations.h"
#include "FakeProcessLauncher.h"
#include "FakeTimerService.h"
#include "TempDir.h"
#include "platform/DesktopTextEditor.h"

namespace zelvori {
namespace {

using Args = std::vector<std::string>;

class TextEditorTest : public ::testing::Test {
protected:
    test::TempDir apps;
    test::FakeFileTypeAssociations assoc;
    test::FakeProcessLauncher launcher;
    DesktopTextEditor editor{assoc, launcher};
    // The spaces, the semicolon and $(id) would split or be expanded in a shell command line; the
    // tests expect the whole path back as a single argument.
    const std::string file = "/home/u/Zelvori/Facturi/Mai 2005; rm -rf ~ $(id)";

    // Takes only the keys below the [Desktop Entry] header, each with its own newline. A second
    // call truncates the file, so the new entry replaces the old one.
    void editorEntry(const std::string& lines) {
        assoc.dirs = {apps.path()};
        assoc.defaults["text/plain"] = "editor.desktop";
        std::ofstream(apps.path() / "editor.desktop") << "[Desktop Entry]\n" << lines;
    }
};

TEST_F(TextEditorTest, TheDefaultEditorGetsTheFileAsOneArgument) {
    // %U is a field code of the desktop entry format: the path takes its place, and the argument
    // before it stays where it was.
    editorEntry("Exec=gedit --new-window %U\n");
    std::string error;
    EXPECT_TRUE(editor.open(file, error));
    EXPECT_EQ(launcher.asked, (std::vector<Args>{{"gedit", "--new-window", file}}));
    EXPECT_EQ(assoc.askedTypes, (Args{"text/plain"}));
}

TEST_F(TextEditorTest, WithoutAnyEditorTheUserIsToldAndNothingStarts) {
    // xdg-open would start and fail where only stderr sees it.
    std::string error;
    // editorEntry has not been called, so text/plain has no default at all.
    EXPECT_FALSE(editor.open(file, error));
    EXPECT_EQ(error, "Nu este ales un editor de text implicit (xdg-mime, text/plain)");
    EXPECT_TRUE(launcher.asked.empty());
}

TEST_F(TextEditorTest, XdgOpenWhenTheEditorNeedsATerminalOrItsFileIsGone) {
    std::string error;
    editorEntry("Exec=vim %F\nTerminal=true\n");
    EXPECT_TRUE(editor.open(file, error));
    // Nothing writes removed.desktop. A default that is named but cannot be found still goes to
    // xdg-open, unlike the case with no default, which fails.
    assoc.defaults["text/plain"] = "removed.desktop";
    EXPECT_TRUE(editor.open(file, error));
    EXPECT_EQ(launcher.asked, (std::vector<Args>{{"xdg-open", file}, {"xdg-open", file}}));
}

TEST_F(TextEditorTest, AFailedStartIsReported) {
    editorEntry("Exec=mousepad %f\n");
    // The fake refuses by program name, the same name the error gives in brackets.
    launcher.failing.insert("mousepad");
    std::string error;
    EXPECT_FALSE(editor.open(file, error));
    EXPECT_EQ(error, "Nu se poate porni editorul de text (mousepad)");
}

TEST_F(TextEditorTest, AnEmptyEditorIsTheDefaultOneWithoutAFileOrNothing) {
    std::string error;
    EXPECT_FALSE(editor.openEmpty(error));  // xdg-open cannot start an empty editor
    EXPECT_EQ(error, "Nu este ales un editor de text implicit (xdg-mime, text/plain)");
    editorEntry("Exec=gedit --new-window %U\n");
    error.clear();
    EXPECT_TRUE(editor.openEmpty(error)) << error;
    // Without a file, %U vanishes instead of leaving an empty argument. The single entry also
    // shows that the refused call before it started nothing.
    EXPECT_EQ(launcher.asked, (std::vector<Args>{{"gedit", "--new-window"}}));
}

// Adds an editor that is given a timer service; the inherited one has none. It shares assoc and
// launcher with the base, so editorEntry works for both.
class WatchedTextEditorTest : public TextEditorTest {
protected:
    test::FakeClock clock;
    test::FakeTimerService timers{clock};
    DesktopTextEditor watched{assoc, launcher, &timers};
    std::vector<std::string> told;

    // Call it after a start, since it follows the last one. Failures found later gather in told.
    void watch() {
        watched.watchLastStart([this](const std::string& e) { told.push_back(e); });
    }
};

TEST_F(WatchedTextEditorTest, XdgOpenThatFailsAfterItStartedIsTold) {
    // The only editor wants a terminal and xdg-open finds none: it ends with 4.
    editorEntry("Exec=vim %F\nTerminal=true\n");
    std::string error;
    ASSERT_TRUE(watched.open(file, error));
    // The first start is looked up under 4000 and a second one under 4001; -1 stands where a
    // running process has no exit code yet.
    launcher.statuses[4000] = {ProcessLauncher::Status::State::running, -1};
    watch();
    timers.advance(DesktopTextEditor::kWatchEveryMs * 3);
    EXPECT_TRUE(told.empty());
    launcher.statuses[4000] = {ProcessLauncher::Status::State::ended, 4};
    timers.advance(DesktopTextEditor::kWatchEveryMs);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0],
              "xdg-open nu a putut porni editorul de text (codul 4): editorul de text implicit "
              "(editor.desktop) cere un terminal, dar nu s-a gasit niciunul");
    timers.advance(DesktopTextEditor::kWatchForMs);
    EXPECT_EQ(told.size(), 1u);  // once
}

TEST_F(WatchedTextEditorTest, AnEditorThatEndsWellOrKeepsRunningIsNotAFailure) {
    editorEntry("Exec=gedit %U\n");
    std::string error;
    ASSERT_TRUE(watched.open(file, error));  // ends with 0 at once: handed to its window
    watch();
    ASSERT_TRUE(watched.open(file, error));
    launcher.statuses[4001] = {ProcessLauncher::Status::State::running, -1};
    watch();
    timers.advance(DesktopTextEditor::kWatchForMs);
    // The count is taken once the watch time has run out. The exit code 1 set next must be neither
    // told nor even asked for.
    const int asks = launcher.statusAsks;
    launcher.statuses[4001] = {ProcessLauncher::Status::State::ended, 1};
    timers.advance(DesktopTextEditor::kWatchForMs);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(launcher.statusAsks, asks);  // the watch is over
}

TEST_F(WatchedTextEditorTest, AnEditorThatFailsAtOnceIsTold) {
    editorEntry("Exec=mousepad %f\n");
    std::string error;
    ASSERT_TRUE(watched.openEmpty(error));
    // The process has ended before the watch begins; the failure is still told at the first
    // interval.
    launcher.statuses[4000] = {ProcessLauncher::Status::State::ended, 1};
    watch();
    timers.advance(DesktopTextEditor::kWatchEveryMs);
    EXPECT_EQ(told, (std::vector<std::string>{"Editorul de text (mousepad) s-a oprit cu codul 1"}));
}

TEST_F(WatchedTextEditorTest, NothingIsToldOnceTheEditorIsGone) {
    editorEntry("Exec=mousepad %f\n");
    std::string error;
    {
        // Destroyed at the end of the block with its watch still pending, while the timers and the
        // captured fixture live on.
        DesktopTextEditor shortLived(assoc, launcher, &timers);
        ASSERT_TRUE(shortLived.open(file, error));
        shortLived.watchLastStart([this](const std::string& e) { told.push_back(e); });
    }
    launcher.statuses[4000] = {ProcessLauncher::Status::State::ended, 1};
    timers.advance(DesktopTextEditor::kWatchForMs);
    EXPECT_TRUE(told.empty());
}

TEST_F(TextEditorTest, AnEmptyEditorThatWantsATerminalSaysSo) {
    editorEntry("Exec=vim\nTerminal=true\n");
    std::string error;
    // Where open would hand this entry to xdg-open, openEmpty has no such way out and must refuse.
    EXPECT_FALSE(editor.openEmpty(error));
    EXPECT_EQ(error,
              "Nu se poate porni un editor gol: editorul de text implicit (editor.desktop) cere "
              "un terminal");
    EXPECT_TRUE(launcher.asked.empty());
}

}  // namespace
}  // namespace zelvori
