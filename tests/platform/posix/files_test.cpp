// Tests of the platform file operations under the settings file: creating never truncates,
// a new file takes its model's permission, and a replacement is all or nothing.
#include "platform/files.h"
#include "tests/settings/settings_fixture.h"

#include <filesystem>
#include <string>

using namespace settings_test;

TEST_F(SettingsTest, create_new_never_touches_an_existing_name) {
    WriteFile("a", "keep me");
    EXPECT_FALSE(files::CreateNew("a"));
    EXPECT_EQ(ReadFile("a"), "keep me");
    std::filesystem::create_directory("folder");
    EXPECT_FALSE(files::CreateNew("folder"));
    EXPECT_TRUE(std::filesystem::is_directory("folder"));
    EXPECT_FALSE(files::CreateNew("missing/a"));

    ASSERT_TRUE(files::CreateNew("b"));
    EXPECT_EQ(ReadFile("b"), "");
    EXPECT_EQ(Mode("b"), 0644u);
}

TEST_F(SettingsTest, create_new_takes_the_permission_of_its_model_past_the_umask) {
    const mode_t modes[] = {0600, 0666, 0640};
    for (mode_t mode : modes) {
        SCOPED_TRACE(mode);
        std::filesystem::remove("copy");
        WriteFile("model", "x");
        ::chmod("model", mode);
        ASSERT_TRUE(files::CreateNew("copy", "model"));
        EXPECT_EQ(Mode("copy"), mode);
    }
    std::filesystem::remove("copy");
    ASSERT_TRUE(files::CreateNew("copy", "no such model"));
    EXPECT_EQ(Mode("copy"), 0644u);
}

TEST_F(SettingsTest, replace_puts_the_new_file_in_place_or_changes_nothing) {
    WriteFile("old", "old contents");
    WriteFile("new", "new contents");
    ASSERT_TRUE(files::Flush("new"));
    ASSERT_TRUE(files::Replace("new", "old"));
    EXPECT_EQ(ReadFile("old"), "new contents");
    EXPECT_FALSE(Exists("new"));

    // In a folder given by a path, whose entries are synced after the rename.
    std::filesystem::create_directory("sub");
    WriteFile("sub/new", "in sub");
    ASSERT_TRUE(files::Replace("sub/new", "sub/old"));
    EXPECT_EQ(ReadFile("sub/old"), "in sub");

    // A missing source: the target stays as it was.
    EXPECT_FALSE(files::Replace("gone", "old"));
    EXPECT_EQ(ReadFile("old"), "new contents");
    // A folder in the way of the target: nothing moves.
    std::filesystem::create_directory("dir");
    WriteFile("new", "x");
    EXPECT_FALSE(files::Replace("new", "dir"));
    EXPECT_EQ(ReadFile("new"), "x");
}

TEST_F(SettingsTest, remove_and_flush_report_a_missing_file) {
    EXPECT_FALSE(files::Remove("missing"));
    EXPECT_FALSE(files::Flush("missing"));
    WriteFile("a", "x");
    EXPECT_TRUE(files::Remove("a"));
    EXPECT_FALSE(Exists("a"));
}
