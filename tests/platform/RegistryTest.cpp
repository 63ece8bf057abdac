/*
 * Checks the registry store and the helper functions layered on it, using a real file in a
 * temporary config home. The fixture opens a new store for each of its tests, which then write
 * through one spelling or helper and read back through another. The damage tests manage the store
 * themselves, since they must spoil the file while no store is open and then look at what the next
 * openDefault reports. Values are variants of text, 32-bit number and bytes, so std::get checks
 * the stored type along with the content.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "FileText.h"
#include "TempDir.h"
#include "platform/Registry.h"
#include "platform/RegistryAccess.h"

namespace zelvori {
namespace {

using test::TempConfigHome;
constexpr auto HKCU = RegRoot::HKEY_CURRENT_USER;
constexpr auto HKLM = RegRoot::HKEY_LOCAL_MACHINE;

class RegistryTest : public ::testing::Test {
protected:
    // Declared before the store on purpose: openDefault looks for its file under this home, and
    // members are destroyed in reverse order, so the store closes before its home goes away.
    TempConfigHome home;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
};

TEST_F(RegistryTest, LivesUnderTheConfigHome) {
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->path(), home.storeFile());
    EXPECT_TRUE(std::filesystem::exists(home.storeFile()));
}

TEST_F(RegistryTest, KeysAndNamesAreCaseBlindAndTyped) {
    ASSERT_TRUE(reg->setValue(HKCU, "Software\\A\\StartUp", "StopTime", std::string("x")));
    ASSERT_TRUE(reg->setValue(HKCU, "software\\a\\startup", "Count", std::uint32_t{7}));
    ASSERT_TRUE(reg->setValue(HKCU, "Software\\A\\Startup", "Blob", RegBytes{1, 0, 2}));
    EXPECT_EQ(std::get<std::string>(*reg->value(HKCU, "SOFTWARE\\a\\startup", "stoptime")), "x");
    EXPECT_EQ(std::get<std::uint32_t>(*reg->value(HKCU, "Software\\A\\Startup", "COUNT")), 7u);
    EXPECT_EQ(std::get<RegBytes>(*reg->value(HKCU, "Software\\A\\Startup", "blob")),
              (RegBytes{1, 0, 2}));
    // One value, not two, after writing under another case.
    ASSERT_TRUE(reg->setValue(HKCU, "Software\\A\\Startup", "STOPTIME", std::string("y")));
    // StopTime, Count and Blob: the write to STOPTIME replaced the first one.
    EXPECT_EQ(reg->values(HKCU, "Software\\A\\Startup").size(), 3u);
    EXPECT_EQ(std::get<std::string>(*reg->value(HKCU, "Software\\A\\Startup", "StopTime")), "y");
    // Roots are separate.
    EXPECT_FALSE(reg->value(HKLM, "Software\\A\\Startup", "StopTime").has_value());
}

TEST_F(RegistryTest, KeysHaveParentsAndDeleteWithEverythingBelow) {
    // Backslashes at either end of a path do not count: this is the same key as S\App\One. Its
    // parents S and S\App come into being with it.
    ASSERT_TRUE(reg->setValue(HKCU, "\\S\\App\\One\\", "v", std::string("1")));
    ASSERT_TRUE(reg->setValue(HKCU, "S\\App\\Two", "v", std::string("2")));
    ASSERT_TRUE(reg->setValue(HKCU, "S\\Application", "v", std::string("3")));
    EXPECT_TRUE(reg->keyExists(HKCU, "s\\app"));
    // Only the last part of each path is listed, in the spelling used when the key was made.
    EXPECT_EQ(reg->subkeys(HKCU, "S\\App"), (std::vector<std::string>{"One", "Two"}));
    ASSERT_TRUE(reg->deleteKey(HKCU, "s\\APP"));
    EXPECT_FALSE(reg->keyExists(HKCU, "S\\App\\One"));
    EXPECT_FALSE(reg->value(HKCU, "S\\App\\Two", "v").has_value());
    // A sibling whose name merely starts the same survives.
    EXPECT_TRUE(reg->value(HKCU, "S\\Application", "v").has_value());
}

// Within one transaction the keys written under are remembered: a key
// deleted half-way is made again for what is written under it after.
TEST_F(RegistryTest, OneTransactionMakesAKeyAgainAfterDeletingIt) {
    // The && chain ends at the first step that fails, and its result decides between commit and
    // rollback.
    ASSERT_TRUE(reg->atomically([&] {
        return reg->setValue(HKCU, "S\\App\\One", "a", std::string("1")) &&
               reg->setValue(HKCU, "s\\app\\ONE", "b", std::string("2")) &&
               reg->deleteKey(HKCU, "S\\App") &&
               reg->setValue(HKCU, "S\\App\\One", "c", std::string("3"));
    }));
    EXPECT_TRUE(reg->keyExists(HKCU, "S\\App"));
    EXPECT_TRUE(reg->keyExists(HKCU, "S\\App\\One"));
    EXPECT_EQ(reg->subkeys(HKCU, "S"), (std::vector<std::string>{"App"}));
    const auto values = reg->values(HKCU, "S\\App\\One");
    // Values a and b went with the deleted key, so c stands alone.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].name, "c");
    // A write that fails rolls the whole transaction back, the keys it made included.
    EXPECT_FALSE(reg->atomically(
        [&] { return reg->setValue(HKCU, "T\\New", "x", std::string("1")) && false; }));
    EXPECT_FALSE(reg->keyExists(HKCU, "T"));
    // The rollback must also drop what was remembered about T\New. Otherwise this write would take
    // the key as already made and it would not exist afterwards.
    ASSERT_TRUE(reg->setValue(HKCU, "T\\New", "x", std::string("2")));
    EXPECT_TRUE(reg->keyExists(HKCU, "T\\New"));
}

TEST_F(RegistryTest, DynDataCannotBeOpened) {
    EXPECT_FALSE(
        reg->setValue(RegRoot::HKEY_DYN_DATA, "PerfStats\\StatData", "x", std::uint32_t{1}));
    EXPECT_FALSE(reg->keyExists(RegRoot::HKEY_DYN_DATA, "PerfStats\\StatData"));
    // The answer is 0 and not the default 5, just as for a key that does not exist.
    EXPECT_EQ(ReadRegistryDword(*reg, RegRoot::HKEY_DYN_DATA, "PerfStats\\StatData",
                                "Dial-Up Adapter\\ConnectSpeed", 5),
              0);
}

TEST_F(RegistryTest, ReadRegistryStringStopsAtNulAndFallsBackToTheDefault) {
    const std::string path = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    // The explicit length of 10 (five letters, the NUL, four letters) keeps the NUL inside the
    // string; without it the constructor would stop at "Linux" and the test would prove nothing.
    ASSERT_TRUE(SaveSettingString(*reg, HKLM, path, "ProductName", std::string("Linux\0junk", 10)));
    ASSERT_TRUE(reg->setValue(HKLM, path, "Build", std::uint32_t{22}));
    EXPECT_EQ(ReadRegistryString(*reg, HKLM, path, "productname", "d"), "Linux");
    EXPECT_EQ(ReadRegistryString(*reg, HKLM, path, "Build", "d"), "d");  // not text
    EXPECT_EQ(ReadRegistryString(*reg, HKLM, path, "Missing", "d"), "d");
    EXPECT_EQ(ReadRegistryString(*reg, HKLM, path, "Missing"), "");
    EXPECT_EQ(ReadRegistryString(*reg, HKLM, "No\\Such\\Key", "x", "d"), "d");
}

// The default is used only once the key exists. With 9 as default, a missing key gives 0, while a
// missing value or one holding text gives 9.
TEST_F(RegistryTest, ReadRegistryDwordDistinguishesMissingKeyFromMissingValue) {
    const std::string path = "System\\CurrentControlSet\\Services\\RemoteAccess";
    EXPECT_EQ(ReadRegistryDword(*reg, HKLM, path, "Remote Connection", 9), 0);  // no key
    ASSERT_TRUE(reg->createKey(HKLM, path));
    EXPECT_EQ(ReadRegistryDword(*reg, HKLM, path, "Remote Connection", 9), 9);  // no value
    ASSERT_TRUE(reg->setValue(HKLM, path, "Remote Connection", RegBytes{1, 2, 0, 0}));
    // Bytes are read with the lowest first: 1 + 2 * 256 = 513, which is 0x0201.
    EXPECT_EQ(ReadRegistryDword(*reg, HKLM, path, "Remote Connection", 9), 0x0201);
    ASSERT_TRUE(reg->setValue(HKLM, path, "Remote Connection", std::uint32_t{0xFFFFFFFF}));
    // The result is signed, so a number with all 32 bits set comes back as -1.
    EXPECT_EQ(ReadRegistryDword(*reg, HKLM, path, "Remote Connection", 9), -1);
    ASSERT_TRUE(reg->setValue(HKLM, path, "Remote Connection", std::string("text")));
    EXPECT_EQ(ReadRegistryDword(*reg, HKLM, path, "Remote Connection", 9), 9);
}

TEST_F(RegistryTest, DeleteValueRemovesOnlyThatValue) {
    const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    ASSERT_TRUE(SaveSettingString(*reg, HKLM, run, "Zelvori", "/opt/Zelvori/Zelvori start"));
    ASSERT_TRUE(SaveSettingString(*reg, HKLM, run, "Other", "x"));
    EXPECT_TRUE(DeleteValue(*reg, HKLM, run, "zelvori"));
    // Deleting a value that is already gone reports false, and the key stays even so.
    EXPECT_FALSE(DeleteValue(*reg, HKLM, run, "zelvori"));
    EXPECT_EQ(ReadRegistryString(*reg, HKLM, run, "Other"), "x");
    EXPECT_TRUE(reg->keyExists(HKLM, run));
}

TEST_F(RegistryTest, ValuesSurviveReopeningAndKeepTheirFirstOrder) {
    ASSERT_TRUE(reg->setValue(HKCU, "K", "b", std::string("1")));
    ASSERT_TRUE(reg->setValue(HKCU, "K", "a", std::string("2")));
    ASSERT_TRUE(reg->setValue(HKCU, "K", "B", std::string("3")));
    // Closes the store before it is opened again, so the values below come from the file and not
    // from the old object.
    reg.reset();
    reg = Registry::openDefault().registry;
    const auto vals = reg->values(HKCU, "k");
    // Writing "B" changed the value of "b" but kept its place and its first spelling, so the order
    // is b, a and not a, b.
    ASSERT_EQ(vals.size(), 2u);
    EXPECT_EQ(vals[0].name, "b");
    EXPECT_EQ(std::get<std::string>(vals[0].value), "3");
    EXPECT_EQ(vals[1].name, "a");
}

TEST(RegistryDamage, AFileThatIsNotADatabaseIsKeptAsideNotWiped) {
    TempConfigHome home;
    // No store has been opened in this home yet, so the folder may not exist and the file could
    // not be written.
    std::filesystem::create_directories(home.storeFile().parent_path());
    {
        std::ofstream f(home.storeFile(), std::ios::binary);
        f << std::string(8192, 'Z');
    }
    auto opened = Registry::openDefault();
    ASSERT_NE(opened.registry, nullptr) << opened.error;
    EXPECT_NE(opened.warning.find(home.storeFile().string()), std::string::npos);
    auto aside = home.storeFile();
    aside += ".damaged";
    EXPECT_NE(opened.warning.find(aside.string()), std::string::npos);
    ASSERT_TRUE(std::filesystem::exists(aside));
    // The kept file must be the old one byte for byte, not merely a file of that name.
    EXPECT_EQ(test::fileText(aside), std::string(8192, 'Z'));
    // The fresh store works.
    EXPECT_TRUE(opened.registry->setValue(HKCU, "K", "v", std::string("1")));

    // A second damage does not overwrite the first kept file.
    opened.registry.reset();
    {
        // The store was closed just above, so nothing holds the file while its content is replaced
        // by seven bytes.
        std::ofstream f(home.storeFile(), std::ios::binary | std::ios::trunc);
        f << "garbage";
    }
    auto again = Registry::openDefault();
    ASSERT_NE(again.registry, nullptr);
    auto aside1 = home.storeFile();
    aside1 += ".damaged.1";
    EXPECT_TRUE(std::filesystem::exists(aside1));
    // The second damaged file took the next free name, ending in .1, and the first still has its
    // 8192 bytes.
    EXPECT_EQ(std::filesystem::file_size(aside), 8192u);
}

TEST(RegistryDamage, ACorruptedPageIsDetected) {
    TempConfigHome home;
    {
        auto reg = Registry::openDefault().registry;
        // 400 values of 200 bytes make at least 80,000 bytes of text, enough to spread the data
        // far beyond the start of the file.
        for (int i = 0; i < 400; ++i) {
            reg->setValue(HKCU, "Software\\Fill", "v" + std::to_string(i),
                          std::string(200, static_cast<char>('a' + i % 26)));
        }
        // Move everything from the log into the main file before damaging it.
    }
    { auto reg = Registry::openDefault().registry; }
    const auto size = std::filesystem::file_size(home.storeFile());
    // Above 8192 bytes, the 4096 bytes written from the middle begin past the first 4096 and end
    // before the end of the file. The beginning stays intact and the size does not change, so only
    // a check of the content can notice the damage.
    ASSERT_GT(size, 8192u);
    {
        // Opened for reading as well as writing, because writing alone would empty the file first.
        std::fstream f(home.storeFile(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(size / 2));
        f << std::string(4096, '\xAB');
    }
    auto opened = Registry::openDefault();
    // Damage is no reason to refuse: a usable store comes back, and the warning tells that
    // something was wrong.
    ASSERT_NE(opened.registry, nullptr);
    EXPECT_FALSE(opened.warning.empty());
}

}  // namespace
}  // namespace zelvori
