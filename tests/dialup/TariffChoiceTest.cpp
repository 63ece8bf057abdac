#include "dialup/TariffChoice.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/Registry.h"

namespace zelvori {
namespace {

using Option = TariffChoice::Option;

class TariffChoiceTest : public ::testing::Test {
protected:
    // Reads the store itself, so a binding held only in the chooser's state would not pass.
    std::string bound(const std::string& account) { return store.get("conturi", account); }

    test::TempConfigHome home;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
    TariffChoice choice{store};
};

TEST_F(TariffChoiceTest, NormalAndSpecialBindAndCloseTheChooser) {
    ASSERT_TRUE(choice.openChooser("Acasa"));
    choice.chooseNormal("Acasa");
    EXPECT_EQ(bound("Acasa"), "$Romtelecom_normal.txt");
    EXPECT_EQ(choice.state().option, Option::Normal);
    EXPECT_FALSE(choice.state().chooserVisible);

    choice.openChooser("Acasa");
    choice.chooseSpecial("Acasa");
    EXPECT_EQ(bound("Acasa"), "$Romtelecom_ASI.txt");
    EXPECT_EQ(choice.state().option, Option::Special);
    EXPECT_FALSE(choice.state().chooserVisible);
}

TEST_F(TariffChoiceTest, TheChooserOpensOnlyForASelectedAccount) {
    EXPECT_FALSE(choice.openChooser(""));
    EXPECT_FALSE(choice.state().chooserVisible);
    EXPECT_FALSE(choice.state().filenameVisible);
    EXPECT_TRUE(choice.openChooser("Acasa"));
    EXPECT_TRUE(choice.state().chooserVisible);
    EXPECT_TRUE(choice.state().filenameVisible);
    // The placeholder shown until a file is picked.
    EXPECT_EQ(choice.state().filename, "numele fisierului");
}

TEST_F(TariffChoiceTest, AChosenFileIsBoundOnOk) {
    const std::string before = bound("Acasa");
    choice.openChooser("Acasa");
    choice.fileClicked("Acasa", "$EasyNet.txt");
    EXPECT_EQ(choice.state().filename, "$EasyNet.txt");
    EXPECT_EQ(bound("Acasa"), before);
    choice.confirm("Acasa", true);
    EXPECT_FALSE(choice.state().chooserVisible);
    EXPECT_EQ(bound("Acasa"), "$EasyNet.txt");
}

TEST_F(TariffChoiceTest, TheFileNameIsBoundOnOkAsItStands) {
    const std::string before = bound("Acasa");
    choice.openChooser("Acasa");
    choice.fileClicked("Acasa", "$EasyNet.txt");
    for (const char* typed : {"m", "me", "mine.txt"}) {
        choice.filenameChanged("Acasa", typed);
        EXPECT_EQ(bound("Acasa"), before);
    }
    choice.confirm("Acasa", true);
    EXPECT_EQ(bound("Acasa"), "mine.txt");
}

TEST_F(TariffChoiceTest, OkWithoutAChosenFileBindsTheDefault) {
    choice.openChooser("Acasa");
    // The typed name is bound for the moment, but confirming with false replaces it by the
    // default, so typing alone does not count as choosing.
    choice.filenameChanged("Acasa", "typed.txt");
    choice.confirm("Acasa", false);
    EXPECT_EQ(bound("Acasa"), "$Romtelecom_ASI.txt");
    EXPECT_EQ(choice.state().option, Option::Special);
    EXPECT_FALSE(choice.state().chooserVisible);
}

TEST_F(TariffChoiceTest, WithoutAnAccountNothingIsBound) {
    choice.chooseNormal("");
    choice.filenameChanged("", "x.txt");
    choice.confirm("", false);
    // An empty account name must not become a key in the store.
    EXPECT_FALSE(store.has("conturi", ""));
}

TEST_F(TariffChoiceTest, TheOptionsFollowTheBinding) {
    struct Case {
        const char* binding;
        Option option;
        bool filenameVisible;
        const char* filename;
    };
    // The two fixed files map to their own options and hide the file name; another name selects
    // Other and is shown. An empty binding is treated as the Special file.
    const Case cases[] = {
        {"$Romtelecom_normal.txt", Option::Normal, false, "numele fisierului"},
        {"$Romtelecom_ASI.txt", Option::Special, false, "numele fisierului"},
        {"", Option::Special, false, "numele fisierului"},  // empty means the default
        {"$EasyNet.txt", Option::Other, true, "$EasyNet.txt"},
    };
    for (const Case& c : cases) {
        // A new object for each row, so that no visibility or name carries over from the row
        // before.
        TariffChoice fresh(store);
        store.set("conturi", "Acasa", c.binding);
        fresh.showBinding("Acasa");
        EXPECT_EQ(fresh.state().option, c.option) << c.binding;
        EXPECT_EQ(fresh.state().filenameVisible, c.filenameVisible) << c.binding;
        EXPECT_EQ(fresh.state().filename, c.filename) << c.binding;
    }
}

}  // namespace
}  // namespace zelvori
