// The settings file on Windows when the program is killed at any instant of a
// language switch: switch_forever switches for ever with the game's own
// settings code and is terminated at random instants, with a stale temporary
// file left from an earlier run in some rounds. Every time, the file is whole
// (the same other entries in the same order, at most one language entry, a
// language it may hold) and the next switch works.
// Before windows.h, whose LANG_ macros would take the names of its constants.
#include "settings/language.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/settings_entries.h"

namespace {

namespace fs = std::filesystem;
using settings_test::Entries;

constexpr const char *INI = "quarzel.ini";
constexpr const char *TEMP = "quarzel.in~";

using settings_test::ReadFile;
using settings_test::WriteFile;

bool IsLanguage(const std::string &entry) {
    return entry.compare(0, LANGUAGE_KEY_LENGTH, LANGUAGE_KEY) == 0;
}

std::vector<std::string> Others(const std::string &bytes) {
    std::vector<std::string> others;
    for (const std::string &entry : Entries(bytes))
        if (!IsLanguage(entry))
            others.push_back(entry);
    return others;
}

// Empty when the bytes are a whole settings file with the other entries of
// `original`; otherwise what is wrong with them.
std::string Whole(const std::string &bytes, const std::string &original) {
    if (Others(bytes) != Others(original))
        return "the other entries changed";
    int languages = 0;
    for (const std::string &entry : Entries(bytes)) {
        if (!IsLanguage(entry))
            continue;
        ++languages;
        if (entry != "Language=0" && entry != "Language=1")
            return "a broken language entry '" + entry + "'";
    }
    return languages > 1 ? "more than one language entry" : "";
}

// Settings files of varied content, each with at most one language entry.
const std::vector<std::string> &Fixtures() {
    static const std::vector<std::string> fixtures = {
        "",
        "Sound=on\r\nLanguage=0\r\nName=Quarzel\r\nLevel=3\r\n",
        "Path=" + std::string(200, 'p') + "\nLanguage=1\nNote=" + std::string(120, 'n'),
        "Sound=off\r\nSpeed=2",
        "Sound=on\r\n\tLanguage=1  Volume=7\r\n",
    };
    return fixtures;
}

// How many kills: QZ_SWITCH_KILLS, or 200.
int Kills() {
    const char *text = std::getenv("QZ_SWITCH_KILLS");
    int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 200;
}

// Waits `us` microseconds without giving up the processor, so the instants
// are spread finer than the scheduler's.
void Spin(long long us) {
    LARGE_INTEGER frequency, start, now;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    do
        ::QueryPerformanceCounter(&now);
    while ((now.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart < us);
}

TEST(KilledSwitch, killed_at_any_instant_of_a_switch_the_file_stays_whole) {
    wchar_t self[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const std::wstring driver = (fs::path(self).parent_path() / L"switch_forever.exe").wstring();
    ASSERT_TRUE(fs::exists(driver));
    const fs::path old = fs::current_path();
    const fs::path dir =
        fs::temp_directory_path() /
        ("qz-win32-kill-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir);
    fs::current_path(dir);

    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE started = ::CreateEventW(&inherit, TRUE, FALSE, nullptr);
    ASSERT_NE(started, nullptr);
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    const int kills = Kills();
    int unchanged = 0, between = 0, switched = 0, stale = 0;
    for (int i = 0; i < kills && !HasFatalFailure(); ++i) {
        const std::string &original = Fixtures()[i % Fixtures().size()];
        WriteFile(INI, original);
        if (i % 3 == 0) {
            WriteFile(TEMP, "Language=0 left over\r\n");
            ++stale;
        } else {
            fs::remove(TEMP);
        }
        ::ResetEvent(started);
        std::wstring command =
            L"\"" + driver + L"\" " + std::to_wstring(reinterpret_cast<INT_PTR>(started));
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(::CreateProcessW(driver.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                     nullptr, nullptr, &si, &pi));
        const DWORD waited = ::WaitForSingleObject(started, 20000);
        Spin(delayUs(random));
        ::TerminateProcess(pi.hProcess, 99);
        ::WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(pi.hProcess, &code);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        ASSERT_EQ(waited, WAIT_OBJECT_0) << "the driver did not start switching";
        ASSERT_EQ(code, 99u) << "the driver ended by itself";

        SCOPED_TRACE("kill " + std::to_string(i) + ", fixture " +
                     std::to_string(i % Fixtures().size()));
        ASSERT_TRUE(fs::exists(INI)) << "the settings file is gone";
        const std::string after = ReadFile(INI);
        ASSERT_EQ(Whole(after, original), "") << after;
        if (after == original)
            ++unchanged;
        else if (Entries(after).size() == Others(original).size())
            ++between;
        else
            ++switched;

        // The next switch works, whatever the kill left behind.
        const int before = ReadLanguage(INI);
        StoreLanguage(INI, 1 - before);
        const std::string next = ReadFile(INI);
        ASSERT_EQ(ReadLanguage(INI), 1 - before) << next;
        ASSERT_EQ(Whole(next, original), "") << next;
    }
    std::printf("%d kills (%d with a stale temporary file): %d left the file as it was, %d "
                "mid-switch, %d after a switch\n",
                kills, stale, unchanged, between, switched);
    ::CloseHandle(started);
    fs::current_path(old);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
