/*
 * Checks which program is started to edit a text file. The editor asks the associations for the
 * default of text/plain, reads that desktop entry from the given folders and hands the resulting
 * arguments to the launcher. Both neighbours are fakes: a test sets the associations up first,
 * then reads from the launcher what would have been started.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "FakeFileTypeAssociations.h"
#include "FakeProcessLauncher.h"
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
    // Declared after the two fakes because members are constructed in declaration order and this
    // one is built from them.
    DesktopTextEditor editor{assoc, launcher};
    const std::string file = "/home/u/Zelvori/Facturi/Mai 2005; rm -rf ~ $(id)";

    // Makes editor.desktop the default for text/plain, with the given lines under its group
    // header. Calling it again overwrites the entry.
    void editorEntry(const std::string& lines) {
        assoc.dirs = {apps.path()};
        assoc.defaults["text/plain"] = "editor.desktop";
        std::ofstream(apps.path() / "editor.desktop") << "[Desktop Entry]\n" << lines;
    }
};

TEST_F(TextEditorTest, TheDefaultEditorGetsTheFileAsOneArgument) {
    editorEntry("Exec=gedit --new-window %U\n");
    std::string error;
    EXPECT_TRUE(editor.open(file, error));
    EXPECT_EQ(launcher.asked, (std::vector<Args>{{"gedit", "--new-window", file}}));
    EXPECT_EQ(assoc.askedTypes, (Args{"text/plain"}));
}

TEST_F(TextEditorTest, WithoutAnyEditorTheUserIsToldAndNothingStarts) {
    // xdg-open would start and fail where only stderr sees it.
    std::string error;
    EXPECT_FALSE(editor.open(file, error));
    EXPECT_EQ(error, "Nu este ales un editor de text implicit (xdg-mime, text/plain)");
    EXPECT_TRUE(launcher.asked.empty());
}

TEST_F(TextEditorTest, XdgOpenWhenTheEditorNeedsATerminalOrItsFileIsGone) {
    std::string error;
    editorEntry("Exec=vim %F\nTerminal=true\n");
    EXPECT_TRUE(editor.open(file, error));
    // The association now names an entry that is not in the folder. A default is still chosen, so
    // this falls back to xdg-open instead of reporting that there is none.
    assoc.defaults["text/plain"] = "removed.desktop";
    EXPECT_TRUE(editor.open(file, error));
    EXPECT_EQ(launcher.asked, (std::vector<Args>{{"xdg-open", file}, {"xdg-open", file}}));
}

TEST_F(TextEditorTest, AFailedStartIsReported) {
    editorEntry("Exec=mousepad %f\n");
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
    // The failed call above left its message here, which would otherwise be printed if the next
    // check failed.
    error.clear();
    EXPECT_TRUE(editor.openEmpty(error)) << error;
    // Without a file, %U disappears and the other arguments stay.
    EXPECT_EQ(launcher.asked, (std::vector<Args>{{"gedit", "--new-window"}}));
}

}  // namespace
}  // namespace zelvori
