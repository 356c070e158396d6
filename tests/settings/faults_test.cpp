// The settings file under faults: the process killed at any instant of a language switch,
// a file system too full for the temporary file, and two processes switching at once.
// Each case checks the file as the game would read it next time: the same other entries
// in the same order, whole, at most one language entry, and a language it may hold.
#include "settings/cini.h"
#include "settings/language.h"
#include "settings_fixture.h"
#include "tests/support/settings_entries.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace settings_test;

namespace {

const char *const INI = "quarzel.ini";
const char *const TEMP = "quarzel.in~";

bool IsLanguage(const std::string &sEntry) {
    return sEntry.compare(0, std::strlen(LANGUAGE_KEY), LANGUAGE_KEY) == 0;
}

std::vector<std::string> Others(const std::string &sBytes) {
    std::vector<std::string> others;
    for (const std::string &sEntry : Entries(sBytes))
        if (!IsLanguage(sEntry))
            others.push_back(sEntry);
    return others;
}

// Empty when the bytes are a whole settings file with the other entries of `original`;
// otherwise what is wrong with them.
std::string Whole(const std::string &sBytes, const std::string &sOriginal) {
    if (Others(sBytes) != Others(sOriginal))
        return "the other entries changed";
    int nLanguages = 0;
    for (const std::string &sEntry : Entries(sBytes)) {
        if (!IsLanguage(sEntry))
            continue;
        ++nLanguages;
        if (sEntry != "Language=0" && sEntry != "Language=1")
            return "a broken language entry '" + sEntry + "'";
    }
    if (nLanguages > 1)
        return "more than one language entry";
    return {};
}

// Settings files of varied content, each with at most one language entry.
const std::vector<std::string> &Fixtures() {
    static const std::vector<std::string> fixtures = {
        "",
        "Sound=on\nLanguage=0\nName=Quarzel\nLevel=3\n",
        "Path=" + std::string(200, 'p') + "\nLanguage=1\nNote=" + std::string(120, 'n'),
        "Sound=off\nSpeed=2",
        std::string("A=1\nLanguage=0\nB=2\0C=3\nLanguage=1\n", 34),
        "Sound=on\r\n\tLanguage=1  Volume=7\r\n",
    };
    return fixtures;
}

// Switches the language back and forth for ever, as a user clicking the two commands.
[[noreturn]] void SwitchForEver() {
    for (;;)
        StoreLanguage(INI, 1 - ReadLanguage(INI));
}

} // namespace

TEST_F(SettingsTest, killed_at_any_instant_of_a_switch_the_file_stays_whole) {
    // A killed process leaves its written data in the page cache, on a disk or not; a
    // memory file system makes the syncs free, so a thousand kills take seconds.
    char szShm[] = "/dev/shm/qz-kill-XXXXXX";
    const bool bShm = ::mkdtemp(szShm) != nullptr;
    if (bShm)
        std::filesystem::current_path(szShm);
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int nOld = 0, nNew = 0, nBetween = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::string &sOriginal = Fixtures()[i % Fixtures().size()];
        WriteFile(INI, sOriginal);
        const bool bStale = i % 3 == 0;
        if (bStale)
            WriteFile(TEMP, "Language=0 left over\n");
        else
            std::filesystem::remove(TEMP);

        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            SwitchForEver();
        struct timespec pause = {0, delayUs(random) * 1000L};
        ::nanosleep(&pause, nullptr);
        ::kill(pid, SIGKILL);
        int nStatus = 0;
        ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(nStatus));

        SCOPED_TRACE("kill " + std::to_string(i) + ", fixture " +
                     std::to_string(i % Fixtures().size()));
        ASSERT_TRUE(Exists(INI)) << "the settings file is gone";
        const std::string sAfter = ReadFile(INI);
        ASSERT_EQ(Whole(sAfter, sOriginal), "") << sAfter;
        if (sAfter == sOriginal)
            ++nOld;
        else if (Entries(sAfter).size() == Others(sOriginal).size())
            ++nBetween;
        else
            ++nNew;

        // The next switch works, whatever the kill left behind.
        const int nBefore = ReadLanguage(INI);
        StoreLanguage(INI, 1 - nBefore);
        const std::string sNext = ReadFile(INI);
        ASSERT_EQ(ReadLanguage(INI), 1 - nBefore) << sNext;
        ASSERT_EQ(Whole(sNext, sOriginal), "") << sNext;
    }
    std::printf("1000 kills: %d left the file as it was, %d mid-switch, %d after a switch\n", nOld,
                nBetween, nNew);
    if (bShm) {
        std::filesystem::current_path(m_sDir);
        std::filesystem::remove_all(szShm);
    }
}

TEST_F(SettingsTest, a_full_disk_leaves_the_file_as_it_was_and_the_game_goes_on) {
    if (!IsRoot())
        GTEST_SKIP() << "mounting a tiny file system needs root";
    std::filesystem::create_directory("tiny");
    // Two pages: the settings file takes one, a filler takes the rest.
    if (::mount("tmpfs", "tiny", "tmpfs", 0, "size=8k,mode=0755") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    std::filesystem::current_path("tiny");

    struct Case {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        {"a language entry to replace", "Sound=on\nLanguage=1\nName=Quarzel\n"},
        {"no language entry: an append", "Sound=on\nName=Quarzel\n"},
        {"an append across the end of a page", std::string(4090, 'x') + "\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        std::filesystem::remove("filler");
        WriteFile(INI, c.bytes);
        // Fill what is left, to the last byte.
        {
            std::FILE *pFiller = std::fopen("filler", "wb");
            ASSERT_NE(pFiller, nullptr);
            std::string sBlock(512, 'f');
            while (std::fwrite(sBlock.data(), 1, sBlock.size(), pFiller) == sBlock.size()) {
            }
            std::fclose(pFiller);
            for (;;) {
                std::FILE *pMore = std::fopen("filler", "ab");
                bool bWrote = std::fputc('f', pMore) != EOF && std::fflush(pMore) == 0;
                std::fclose(pMore);
                if (!bWrote)
                    break;
            }
        }
        const int nBefore = ReadLanguage(INI);
        StoreLanguage(INI, 1 - nBefore);
        const std::string sAfter = ReadFile(INI);
        EXPECT_TRUE(sAfter == c.bytes || ReadLanguage(INI) == 1 - nBefore)
            << "neither the old file nor the new choice";
        EXPECT_EQ(Whole(sAfter, c.bytes), "") << sAfter.size() << " bytes";
        if (ReadLanguage(INI) != 1 - nBefore) {
            EXPECT_TRUE(sAfter == c.bytes)
                << "the old file changed: " << sAfter.size() << " bytes, ending '"
                << sAfter.substr(sAfter.size() > 20 ? sAfter.size() - 20 : 0) << "'";
        }
        EXPECT_FALSE(Exists(TEMP));
        // Room again: the next switch is stored.
        std::filesystem::remove("filler");
        StoreLanguage(INI, 1 - nBefore);
        EXPECT_EQ(ReadLanguage(INI), 1 - nBefore);
        EXPECT_EQ(Whole(ReadFile(INI), c.bytes), "") << ReadFile(INI).size() << " bytes";
    }
    std::filesystem::current_path("..");
    ::umount2("tiny", MNT_DETACH);
}

TEST_F(SettingsTest, two_instances_switching_at_once_leave_one_valid_file_and_the_last_wins) {
    const std::string sOriginal = "Sound=on\nLanguage=1\nName=Quarzel\nLevel=3\n";
    WriteFile(INI, sOriginal);
    // Shared with the two writers: a start signal and when each finished, in nanoseconds.
    struct Shared {
        std::atomic<int> nGo;
        std::atomic<long long> nDone[2];
    };
    void *pMap =
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pMap, MAP_FAILED);
    Shared *pShared = new (pMap) Shared{};

    // Instance 0 ends on German, instance 1 on English.
    pid_t pids[2];
    for (int n = 0; n < 2; ++n) {
        pids[n] = ::fork();
        ASSERT_GE(pids[n], 0);
        if (pids[n] == 0) {
            while (pShared->nGo.load() == 0) {
            }
            for (int i = 0; i < 200; ++i)
                StoreLanguage(INI, (i + n + 1) % 2);
            struct timespec now {};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            pShared->nDone[n].store(now.tv_sec * 1000000000LL + now.tv_nsec);
            ::_exit(0);
        }
    }
    pShared->nGo.store(1);
    // Read the file as a starting game would, all the while.
    int nReads = 0;
    std::string sProblem;
    for (;;) {
        int nLeft = 0;
        for (pid_t pid : pids)
            nLeft += ::waitpid(pid, nullptr, WNOHANG) == 0 ? 1 : 0;
        const std::string sNow = ReadFile(INI);
        ++nReads;
        if (sProblem.empty() && !Whole(sNow, sOriginal).empty())
            sProblem = Whole(sNow, sOriginal) + ": " + sNow;
        if (nLeft == 0)
            break;
    }
    EXPECT_EQ(sProblem, "");
    for (pid_t pid : pids)
        ::waitpid(pid, nullptr, 0);
    const std::string sEnd = ReadFile(INI);
    EXPECT_EQ(Whole(sEnd, sOriginal), "") << sEnd;
    const int nLast = pShared->nDone[0].load() > pShared->nDone[1].load() ? 0 : 1;
    EXPECT_EQ(ReadLanguage(INI), nLast == 0 ? LANG_GERMAN : LANG_ENGLISH) << sEnd;
    std::printf("two instances: %d reads while they switched\n", nReads);
    ::munmap(pMap, sizeof(Shared));
}
