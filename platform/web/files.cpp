// The file operations of platform/files.h in the browser. The program's
// files live in emscripten's in-memory file system, in the settings folder
// the page fills from its storage (IndexedDB, per site) before the program
// starts; the one step that makes a rewrite count, Replace, also hands the
// new file to that storage and waits until it is stored there. A storage
// that is full or refused fails the replacement, as a read-only folder does
// on the desktop; the file then stays as it was.
#include "platform/files.h"

#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Stores the contents of the file `file` under the name of `as` in the
// page's storage, and drops what it holds under the name of `file` when that
// is another (a temporary file stored by Flush). Returns 1 once the storage
// has committed it, 0 when it refused. The program sleeps meanwhile (the
// page goes on). Outside a page (Node, on the real file system) the file
// system itself keeps the files.
EM_JS(int, qz_web_store, (const char *file, const char *as), {
    if (!Module['qzStore'])
        return 1;
    var path = UTF8ToString(file);
    var name = PATH.basename(UTF8ToString(as));
    var drop = PATH.basename(path) != name ? PATH.basename(path) : null;
    var data;
    try {
        data = FS.readFile(path);
    } catch (e) {
        return 0;
    }
    return Asyncify.handleSleep(function(wakeUp) {
        Module['qzStore'](
            name, data, drop, function(ok) { wakeUp(ok ? 1 : 0); });
    });
});

} // namespace

namespace files {

bool CreateNew(const char *pszName, const char *pszModel) {
    struct stat stModel {};
    bool bHaveMode = pszModel != nullptr && ::stat(pszModel, &stModel) == 0;
    int fd = ::open(pszName, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    if (bHaveMode)
        ::fchmod(fd, stModel.st_mode & 07777);
    ::close(fd);
    return true;
}

bool Remove(const char *pszName) {
    return ::unlink(pszName) == 0;
}

// The page's storage is this file system's disk.
bool Flush(const char *pszName) {
    return qz_web_store(pszName, pszName) != 0;
}

// One program runs in a page, and a page's storage takes each file whole:
// two pages storing at once leave one of the two files, never a mixture.
// So no lock is taken: the handle stays "none".
WriteLock::WriteLock(const char *) {}

WriteLock::~WriteLock() {
    static_cast<void>(m_nHandle);
}

// Stored first, then renamed: when the storage refuses the new file, the
// name still holds the old one, in memory as in the storage.
bool Replace(const char *pszFrom, const char *pszTo) {
    return qz_web_store(pszFrom, pszTo) && std::rename(pszFrom, pszTo) == 0;
}

const char *LineEnd() {
    return "\n";
}

} // namespace files
