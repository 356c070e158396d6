// The page's in-memory folder (platform/web/memfiles.cpp) as the C library,
// the C++ library and the settings file use it, run under Node: the files
// the page's storage held are there at the start, and opening, reading,
// writing, seeking, renaming, deleting and truncating behave and fail as on
// a POSIX system. Prints each failed check and exits with 1 if any failed.
#include "settings/cini.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int g_failures = 0;

void Check(bool ok, const char *what, int line) {
    if (!ok) {
        std::printf("line %d: %s\n", line, what);
        ++g_failures;
    }
}
#define CHECK(x) Check((x), #x, __LINE__)

// The whole file, or "<missing>".
std::string Contents(const char *name) {
    int fd = ::open(name, O_RDONLY);
    if (fd < 0)
        return "<missing>";
    std::string s;
    char buf[7]; // small, so that reads come in pieces
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        s.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return s;
}

void Put(const char *name, const std::string &text) {
    int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    CHECK(fd >= 0);
    CHECK(::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()));
    ::close(fd);
}

// The error of an open, or 0 when it succeeded.
int OpenError(const char *name, int flags, mode_t mode = 0644) {
    errno = 0;
    int fd = ::open(name, flags, mode);
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    return errno;
}

void StoredFilesAreThereAtTheStart() {
    // The page held these (the test's page: memfiles_page.js); the names
    // that cannot be a file of the folder were left out.
    CHECK(Contents("quarzel.ini") == "Language=German\n");
    CHECK(Contents("empty") == "");
    CHECK(Contents("..") == "<missing>");
    struct stat st;
    CHECK(::stat("sub", &st) != 0 && errno == ENOENT);
}

void OpeningFailsAsOnPosix() {
    Put("a", "x");
    const struct {
        const char *name;
        int flags;
        int error;
    } cases[] = {
        {"a", O_RDWR | O_CREAT | O_EXCL, EEXIST},
        {"missing", O_RDONLY, ENOENT},
        {"sub/a", O_RDWR | O_CREAT, ENOENT},
        {"/a", O_RDONLY, ENOENT},
        {"", O_RDONLY, ENOENT},
        {".", O_RDONLY, EISDIR},
        {"./a", O_RDONLY, 0},
        {"a", O_RDWR, 0},
    };
    for (const auto &c : cases) {
        int error = OpenError(c.name, c.flags);
        if (error != c.error)
            std::printf("open \"%s\": %s, expected %s\n", c.name, std::strerror(error),
                        std::strerror(c.error));
        CHECK(error == c.error);
    }
    std::string sLong(256, 'n');
    CHECK(OpenError(sLong.c_str(), O_RDWR | O_CREAT) == ENAMETOOLONG);
}

void PermissionsAreKept() {
    ::unlink("new");
    CHECK(OpenError("new", O_WRONLY | O_CREAT | O_EXCL, 0666) == 0);
    struct stat st;
    CHECK(::stat("new", &st) == 0 && (st.st_mode & 07777) == 0644 && S_ISREG(st.st_mode));
    CHECK(::chmod("new", 0444) == 0);
    CHECK(OpenError("new", O_RDWR) == EACCES);
    CHECK(OpenError("new", O_RDONLY) == 0);
    CHECK(::truncate("new", 0) != 0 && errno == EACCES);
    CHECK(::stat(".", &st) == 0 && S_ISDIR(st.st_mode));
}

void ReadingWritingAndSeeking() {
    ::unlink("f");
    int fd = ::open("f", O_RDWR | O_CREAT, 0644);
    CHECK(fd >= 0);
    CHECK(::write(fd, "abc", 3) == 3);
    CHECK(::lseek(fd, 5, SEEK_SET) == 5);
    CHECK(::write(fd, "z", 1) == 1); // past the end: the gap reads as zeros
    CHECK(Contents("f") == std::string("abc\0\0z", 6));
    CHECK(::lseek(fd, -2, SEEK_END) == 4);
    char c[4] = {};
    CHECK(::read(fd, c, sizeof c) == 2 && c[1] == 'z');
    CHECK(::read(fd, c, sizeof c) == 0);
    CHECK(::lseek(fd, -7, SEEK_END) == -1 && errno == EINVAL);
    ::close(fd);

    fd = ::open("f", O_WRONLY | O_APPEND);
    CHECK(::lseek(fd, 0, SEEK_SET) == 0);
    CHECK(::write(fd, "!", 1) == 1);
    CHECK(::read(fd, c, 1) == -1 && errno == EBADF);
    ::close(fd);
    CHECK(Contents("f") == std::string("abc\0\0z!", 7));
    fd = ::open("f", O_RDONLY);
    CHECK(::write(fd, "x", 1) == -1 && errno == EBADF);
    ::close(fd);
    CHECK(::close(fd) == -1 && errno == EBADF);

    CHECK(::truncate("f", 2) == 0 && Contents("f") == "ab");
    CHECK(::truncate("f", 4) == 0 && Contents("f") == std::string("ab\0\0", 4));
    fd = ::open("f", O_RDWR | O_TRUNC);
    ::close(fd);
    CHECK(Contents("f") == "");
}

void RenamingAndDeleting() {
    Put("from", "new");
    Put("to", "old");
    int fd = ::open("to", O_RDONLY);
    CHECK(::rename("from", "to") == 0);
    CHECK(Contents("to") == "new" && Contents("from") == "<missing>");
    // What was open still reads the old file, as on POSIX.
    char buf[8] = {};
    CHECK(::read(fd, buf, sizeof buf) == 3 && std::string(buf) == "old");
    ::close(fd);
    CHECK(::rename("from", "to") == -1 && errno == ENOENT);
    CHECK(::rename("to", "sub/to") == -1 && errno == ENOENT);
    CHECK(Contents("to") == "new");

    fd = ::open("to", O_RDONLY);
    CHECK(::unlink("to") == 0 && Contents("to") == "<missing>");
    CHECK(::read(fd, buf, sizeof buf) == 3);
    ::close(fd);
    CHECK(::unlink("to") == -1 && errno == ENOENT);
}

void DescriptorsRunOutAndComeBack() {
    Put("d", "");
    int fds[100];
    int n = 0;
    while (n < 100 && (fds[n] = ::open("d", O_RDONLY)) >= 0)
        ++n;
    CHECK(n < 100 && errno == EMFILE);
    for (int i = 0; i < n; ++i)
        ::close(fds[i]);
    int fd = ::open("d", O_RDONLY);
    CHECK(fd == fds[0]);
    ::close(fd);
}

// C stdio's reading with a byte pushed back, its positions and its switch
// from reading to writing, which the settings file relies on.
void StdioStreams() {
    Put("s", "ab cd");
    std::FILE *f = std::fopen("s", "r+b");
    CHECK(f != nullptr);
    CHECK(std::getc(f) == 'a' && std::getc(f) == 'b' && std::getc(f) == ' ');
    CHECK(std::ungetc(' ', f) == ' ' && std::ftell(f) == 2);
    CHECK(std::fseek(f, std::ftell(f), SEEK_SET) == 0);
    CHECK(std::fputs("XY", f) >= 0 && std::fflush(f) == 0);
    CHECK(std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) == 5);
    std::fclose(f);
    CHECK(Contents("s") == "abXYd");
}

// The settings file over the folder: entries found, written and deleted
// through its temporary file.
void SettingsFile() {
    Put("game.ini", "One=1 Language=English\nTwo=2\n");
    {
        CINI ini("game.ini");
        CHECK(ini.IsOpen());
        const char *p = ini.FindEntry("Language=");
        CHECK(p != nullptr && std::string(p) == "Language=English");
        CHECK(ini.DeleteEntry());
        CHECK(ini.FindEntry("Language=") == nullptr);
        CHECK(ini.IsAtEndOfFile());
        ini.WriteStringWhole("Language=German\n");
    }
    CHECK(Contents("game.ini") == "One=1\nTwo=2\nLanguage=German\n");
    CHECK(Contents("game.in~") == "<missing>");
}

} // namespace

int main() {
    StoredFilesAreThereAtTheStart();
    OpeningFailsAsOnPosix();
    PermissionsAreKept();
    ReadingWritingAndSeeking();
    RenamingAndDeleting();
    DescriptorsRunOutAndComeBack();
    StdioStreams();
    SettingsFile();
    std::printf("%s\n", g_failures ? "FAILED" : "all passed");
    return g_failures ? 1 : 0;
}
