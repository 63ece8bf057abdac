/*
 * Follows a tariff name to a filled table, using real files in temporary folders. load_tariff
 * looks the name up without regard to case, in the user's folder before the installed one, and on
 * failure returns an error text and leaves the prices at 0. The binding tests cover the step
 * before it: which name is stored for an account, and how settleBinding puts the default in place
 * of an empty or obsolete one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "FileText.h"
#include "TempDir.h"
#include "tariff/TariffBinding.h"
#include "tariff/TariffFile.h"
#include "tariff/TariffLoader.h"

namespace zelvori {
namespace {

const LocalDateTime kToday = LocalDateTime::fromDate(2026, 3, 2);

// Each test gets a new fixture, but the loads within one test share the same table, so a later
// load works on what the earlier one left.
class TariffLoaderTest : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir.path() / "Tarife");
        // The temporary stream is destroyed at the end of the statement, which closes the file
        // before a load opens it.
        std::ofstream(dir.path() / "Tarife" / name, std::ios::binary) << text;
    }
    test::TempDir dir;
    TariffTable table;
};

TEST_F(TariffLoaderTest, LoadsByNameWithoutRegardToCaseAndSetsTheCurrency) {
    write("$EasyNet.txt", "|00-23-120  190\r\n");
    write("Lei_Tarif.txt", "|00-23-060    500\r\n");
    const auto euro = load_tariff(table, dir.path(), "$easynet.TXT", kToday);
    ASSERT_TRUE(euro.loaded) << euro.error;
    EXPECT_TRUE(table.euroTariff());
    EXPECT_DOUBLE_EQ(table.slot(1, 1)->price, 0.019);

    ASSERT_TRUE(load_tariff(table, dir.path(), "lei_tarif.txt", kToday).loaded);
    EXPECT_FALSE(table.euroTariff());
    EXPECT_EQ(table.slot(1, 1)->price, 500);
}

TEST_F(TariffLoaderTest, AnEmptyNameLoadsTheDefaultTariff) {
    write("$Romtelecom_ASI.txt", "|00-23-060   50\r\n");
    const auto r = load_tariff(table, dir.path(), "", kToday);
    EXPECT_TRUE(r.loaded);
    // The result reports the file actually chosen, not the empty name that was passed.
    EXPECT_EQ(r.fileName, "$Romtelecom_ASI.txt");
    EXPECT_DOUBLE_EQ(table.slot(1, 1)->price, 0.005);
}

TEST_F(TariffLoaderTest, AMissingFileClearsThePricesAndKeepsTheCurrency) {
    write("Lei.txt", "|00-23-060    500\r\n");
    // A lei tariff is loaded first, so that a cleared price differs from one never set, and a kept
    // currency from one taken from the missing file's "$" name.
    ASSERT_TRUE(load_tariff(table, dir.path(), "Lei.txt", kToday).loaded);
    const auto r = load_tariff(table, dir.path(), "$Nu.txt", kToday);
    EXPECT_FALSE(r.loaded);
    EXPECT_EQ(r.error, "Fisierul " + (dir.path() / "Tarife").string() + "/$Nu.txt nu exista!!!");
    EXPECT_EQ(table.slot(1, 1)->price, 0);
    EXPECT_EQ(table.slot(1, 1)->pulseSeconds, 0);
    EXPECT_FALSE(table.euroTariff());
}

TEST_F(TariffLoaderTest, ANameCannotReachOutsideTheTariffFolder) {
    write("$Romtelecom_ASI.txt", "|00-23-060   50\r\n");
    std::ofstream(dir.path() / "secret.txt") << "|00-23-060  999\r\n";
    std::filesystem::create_directories(dir.path() / "Tarife" / "sub");
    // "./$Romtelecom_ASI.txt" leads to a file that exists, and "sub" exists too but is a folder:
    // only the bare name of a file in the tariff folder is accepted.
    for (const char* name :
         {"../secret.txt", "./$Romtelecom_ASI.txt", "..", ".", "sub", "/etc/passwd"}) {
        EXPECT_FALSE(load_tariff(table, dir.path(), name, kToday).loaded) << name;
    }
}

TEST_F(TariffLoaderTest, OnlyARegularFileOfATariffsSizeIsLoaded) {
    // The record in front is valid and the padding is blank, so size is the only ground for
    // refusal: the file exceeds the limit by the length of that record.
    write("$Mare.txt", "|00-23-060   50\r\n" + std::string(kTariffFileMaxBytes, ' '));
    const auto big = load_tariff(table, dir.path(), "$Mare.txt", kToday);
    EXPECT_FALSE(big.loaded);
    EXPECT_EQ(big.error, "Fisierul " + (dir.path() / "Tarife" / "$Mare.txt").string() +
                             " este prea mare pentru un fisier tarif!!!");
    EXPECT_EQ(table.slot(1, 1)->price, 0);

    // A device or a FIFO under a tariff's name is no tariff file: it is not
    // there for the loader, which never waits on it.
    std::filesystem::create_symlink("/dev/zero", dir.path() / "Tarife" / "$Zero.txt");
    ::mkfifo((dir.path() / "Tarife" / "$Pipe.txt").c_str(), 0600);
    // /dev/zero has no end, and an ordinary open of a FIFO for reading blocks until a writer
    // comes. If the kind of file were not checked first, this test would hang instead of failing.
    for (const char* name : {"$Zero.txt", "$Pipe.txt"}) {
        const auto r = load_tariff(table, dir.path(), name, kToday);
        EXPECT_FALSE(r.loaded) << name;
        EXPECT_NE(r.error.find("nu exista"), std::string::npos) << r.error;
    }

    // readTariffFile gives the exact reason, which load_tariff above reports as a file that does
    // not exist.
    const auto zero = readTariffFile("/dev/zero", true, kToday);
    EXPECT_EQ(zero.refusal, FileRefusal::NotRegular);
    write("$Bun.txt", "|00-23-060   50\r\n");
    const auto good = readTariffFile(dir.path() / "Tarife" / "$Bun.txt", true, kToday);
    ASSERT_EQ(good.refusal, FileRefusal::None);
    EXPECT_EQ(good.parsed.slots[0][0].pulseSeconds, 60);
}

class TariffBindingTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the temporary home must stand
    // before the registry is opened, and store refers to *reg, which must outlive it.
    test::TempConfigHome home;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
};

TEST_F(TariffBindingTest, EmptyMeansTheDefaultAndTheObsoleteNameIsRebound) {
    EXPECT_EQ(boundTariff(store, "Acasa"), "$Romtelecom_ASI.txt");
    ASSERT_TRUE(bindTariff(store, "Acasa", "$EasyNet.txt"));
    // The account is found although its name is written in another case.
    EXPECT_EQ(boundTariff(store, "acasa"), "$EasyNet.txt");

    bindTariff(store, "Vechi", "Romtelecom_redus.txt");
    bindTariff(store, "Gol", "");
    // Four cases: an obsolete name, an empty one, an account never bound, and a valid binding that
    // must stay.
    for (const char* account : {"Vechi", "Gol", "Nou", "Acasa"}) settleBinding(store, account);
    // Read through store.get, because boundTariff answers with the default even when nothing is
    // stored and so could not show that settleBinding wrote it.
    EXPECT_EQ(store.get("conturi", "Vechi"), "$Romtelecom_ASI.txt");
    EXPECT_EQ(store.get("conturi", "Gol"), "$Romtelecom_ASI.txt");
    EXPECT_EQ(store.get("conturi", "Nou"), "$Romtelecom_ASI.txt");
    EXPECT_EQ(store.get("conturi", "Acasa"), "$EasyNet.txt");
}

}  // namespace
}  // namespace zelvori

namespace zelvori {
namespace {

// Installed for every user: the delivered tariff files in the installed
// folder, the user's own in his folder.
class InstalledTariffsTest : public ::testing::Test {
protected:
    static void write(const std::filesystem::path& folder, const std::string& name,
                      const std::string& text) {
        std::filesystem::create_directories(folder / "Tarife");
        std::ofstream(folder / "Tarife" / name, std::ios::binary) << text;
    }
    test::TempDir installed;
    test::TempDir user;
    // Built from the two paths above, so it must be declared after them.
    ProgramFolders folders{installed.path(), user.path()};
    TariffTable table;
};

TEST_F(InstalledTariffsTest, TheUsersFileOfADeliveredNameWins) {
    write(installed.path(), "Lei.txt", "|00-23-060    500\r\n");
    write(installed.path(), "Livrat.txt", "|00-23-060    300\r\n");
    write(user.path(), "LEI.txt", "|00-23-060    700\r\n");
    write(user.path(), "Al meu.txt", "|00-23-060    900\r\n");
    struct Case {
        const char* name;
        double price;
    };
    // One name is in both folders, one only in the installed folder and one only in the user's.
    // The prices all differ, so the price tells which file was read.
    for (const Case c : {Case{"lei.txt", 700}, Case{"Livrat.txt", 300}, Case{"Al meu.txt", 900}}) {
        const auto r = load_tariff(table, folders, c.name, kToday);
        ASSERT_TRUE(r.loaded) << c.name << ": " << r.error;
        EXPECT_EQ(table.slot(1, 1)->price, c.price) << c.name;
    }
    // Each name once, the user's spelling where both have it.
    EXPECT_EQ(tariffFileNames(tariffFolders(folders)),
              (std::vector<std::string>{"Al meu.txt", "LEI.txt", "Livrat.txt"}));
    const auto r = load_tariff(table, folders, "Nu.txt", kToday);
    EXPECT_FALSE(r.loaded);
    // Both folders were searched, but the message names the user's.
    EXPECT_EQ(r.error, "Fisierul " + (user.path() / "Tarife").string() + "/Nu.txt nu exista!!!");
}

TEST_F(InstalledTariffsTest, ChangingADeliveredFileChangesTheUsersCopy) {
    write(installed.path(), "Livrat.txt", "|00-23-060    300\r\n");
    std::string error;
    // The delivered file is copied to the user's folder when he has none of that name. The copy
    // takes the delivered spelling, "Livrat.txt", not the one asked for.
    const auto file = editableTariffFile(folders, "livrat.txt", error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(*file, user.path() / "Tarife" / "Livrat.txt");
    std::ofstream(*file, std::ios::binary | std::ios::trunc) << "|00-23-060    400\r\n";
    ASSERT_TRUE(load_tariff(table, folders, "Livrat.txt", kToday).loaded);
    EXPECT_EQ(table.slot(1, 1)->price, 400);
    // The delivered file is as it was; the copy is taken again, not made again.
    EXPECT_EQ(test::fileText(installed.path() / "Tarife" / "Livrat.txt"), "|00-23-060    300\r\n");
    EXPECT_EQ(editableTariffFile(folders, "Livrat.txt", error), file);
    // A name found in neither folder gives no path and fills the error text.
    EXPECT_FALSE(editableTariffFile(folders, "Nu.txt", error));
    EXPECT_NE(error.find("Nu.txt nu exista"), std::string::npos) << error;
}

// From the build folder there is one folder, listed once.
TEST(TariffFoldersTest, OneFolderServesBoth) {
    // With one argument the same folder serves as installed and user folder, and must not be
    // searched or listed twice. With two, the user's comes first, in keeping with his file winning
    // over a delivered one.
    EXPECT_EQ(tariffFolders(ProgramFolders("/x/Zelvori")),
              (std::vector<std::filesystem::path>{"/x/Zelvori/Tarife"}));
    EXPECT_EQ(tariffFolders(ProgramFolders("/usr/lib/zelvori", "/home/a/.local/share/Zelvori")),
              (std::vector<std::filesystem::path>{"/home/a/.local/share/Zelvori/Tarife",
                                                  "/usr/lib/zelvori/Tarife"}));
}

}  // namespace
}  // namespace zelvori
