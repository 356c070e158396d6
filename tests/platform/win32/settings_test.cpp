// The settings file on Windows: text with CR LF line ends, rewritten through
// the temporary file that replaces the old file in one step (renaming onto an
// existing name fails on Windows).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "settings/cini.h"
#include "settings/language.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
constexpr const char *INI = "quarzel.ini";

using settings_test::ReadFile;
using settings_test::WriteFile;

// Each test in a fresh folder of its own, the current directory while it runs.
class WindowsSettings : public ::testing::Test {
protected:
    void SetUp() override {
        m_old = fs::current_path();
        m_dir = fs::temp_directory_path() /
                ("qz-win32-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        fs::current_path(m_dir);
    }
    void TearDown() override {
        fs::current_path(m_old);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path m_old, m_dir;
};

TEST_F(WindowsSettings, storing_writes_crlf_line_ends_and_keeps_other_entries) {
    WriteFile(INI, "Sound=on\nLanguage=1\r\nName=x\n");
    StoreLanguage(INI, LANG_GERMAN);
    EXPECT_EQ(ReadFile(INI), "Sound=on\r\nName=x\r\nLanguage=0\r\n");
    EXPECT_EQ(ReadLanguage(INI), LANG_GERMAN);
    StoreLanguage(INI, LANG_ENGLISH);
    EXPECT_EQ(ReadFile(INI), "Sound=on\r\nName=x\r\nLanguage=1\r\n");
    EXPECT_FALSE(fs::exists("quarzel.in~"));
}

TEST_F(WindowsSettings, a_stale_temporary_file_is_replaced_and_gone_after_a_rewrite) {
    WriteFile("quarzel.in~", "garbage from an earlier run");
    WriteFile(INI, "Language=1\n");
    StoreLanguage(INI, LANG_GERMAN);
    EXPECT_EQ(ReadFile(INI), "Language=0\r\n");
    EXPECT_FALSE(fs::exists("quarzel.in~"));
}

TEST_F(WindowsSettings, entries_are_found_and_deleted_at_their_byte_positions_in_crlf_text) {
    // Blank lines and CR LF pairs before and after: positions are byte offsets.
    WriteFile(INI, "\r\n\r\nA=1\r\n\r\nLanguage=0\r\nB=2\r\n\r\n\r\n");
    {
        CINI ini(INI);
        ASSERT_NE(ini.FindEntry("Language="), nullptr);
        EXPECT_TRUE(ini.DeleteEntry());
    }
    EXPECT_EQ(ReadFile(INI), "A=1\r\nB=2\r\n");
}

TEST_F(WindowsSettings, replace_puts_a_file_over_an_existing_one_or_changes_nothing) {
    WriteFile("old", "old");
    WriteFile("new", "new");
    ASSERT_TRUE(files::Flush("new"));
    ASSERT_TRUE(files::Replace("new", "old"));
    EXPECT_EQ(ReadFile("old"), "new");
    EXPECT_FALSE(fs::exists("new"));
    EXPECT_FALSE(files::Replace("gone", "old"));
    EXPECT_EQ(ReadFile("old"), "new");
    EXPECT_FALSE(files::CreateNew("old")) << "never truncates";
    EXPECT_EQ(ReadFile("old"), "new");
}

} // namespace
