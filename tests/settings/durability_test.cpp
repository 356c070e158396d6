// Durability after a power cut cannot be shown by pulling the plug in a test, but the
// order of the system calls that make it can: the new contents are synced before the
// rename, and the folder after it, so that the name on the disk holds the whole new file.
// The game's own switch is run under strace.
#include "settings_fixture.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

using namespace settings_test;

TEST_F(SettingsTest, a_switch_syncs_the_new_file_before_the_rename_and_the_folder_after) {
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed (scripts/install-deps faults)";
    if (std::system("strace -qq -o /dev/null true 2>strace.err") != 0)
        GTEST_SKIP() << "strace cannot trace here: " << ReadFile("strace.err");
    WriteFile("quarzel.ini", "Sound=on\nLanguage=1\n");
    // LeakSanitizer cannot work under ptrace; the sanitizer build's leak check runs elsewhere.
    const std::string sCommand = std::string("ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o "
                                             "trace.txt -e trace=openat,open,fsync,fdatasync,"
                                             "rename,renameat,renameat2 ") +
                                 QZ_SWITCH_EXE + " quarzel.ini 0";
    ASSERT_EQ(std::system(sCommand.c_str()), 0);
    ASSERT_EQ(ReadFile("quarzel.ini"), "Sound=on\nLanguage=0\n");

    // Follow which name each descriptor was opened on, and note the syncs and the rename.
    const std::regex openCall(R"re(open(at)?\((AT_FDCWD, )?"([^"]*)".*\)\s+=\s+(\d+))re");
    const std::regex syncCall(R"re(f(data)?sync\((\d+)\)\s+=\s+0)re");
    const std::regex renameCall(
        R"re(rename(at2?)?\(.*"quarzel\.in~".*"quarzel\.ini".*\)\s+=\s+0)re");
    std::map<std::string, std::string> names; // descriptor -> the name it was opened on
    std::vector<std::string> events;
    std::ifstream trace("trace.txt");
    std::string sLine;
    std::smatch m;
    while (std::getline(trace, sLine)) {
        if (std::regex_search(sLine, m, openCall))
            names[m[4]] = m[3];
        else if (std::regex_search(sLine, m, syncCall))
            events.push_back("sync " + names[m[2]]);
        else if (std::regex_search(sLine, m, renameCall))
            events.push_back("rename");
    }
    std::string sEvents;
    for (const std::string &sEvent : events)
        sEvents += sEvent + "; ";
    // The old entry goes by a rewrite; the new one is then appended to the
    // file in place and synced as well.
    const std::vector<std::string> expected = {"sync quarzel.in~", "rename", "sync .",
                                               "sync quarzel.ini"};
    EXPECT_EQ(events, expected) << sEvents;
}
