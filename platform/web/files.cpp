// The file operations of platform/files.h in the browser. The program's
// files live in its own memory (memfiles.cpp), in the one folder the page
// fills from its storage (IndexedDB, per site) before the program starts;
// the one step that makes a rewrite count, Replace, also hands the new file
// to that storage and waits until it is stored there. A storage that is
// full or refused fails the replacement, as a read-only folder does on the
// desktop; the file then stays as it was.
#include "platform/files.h"

#include "platform/posix/usercache.h"

#include <emscripten.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Whether the page keeps the program's files. Outside a page (Node, on the
// real file system) the file system itself keeps them.
EM_JS(int, qz_web_has_storage, (), { return Module['qzStore'] ? 1 : 0; });

// Stores `size` bytes at `data` as the file `name` in the page's storage,
// and drops the file `drop` there (unless null) in the same step. Returns 1
// once the storage has committed it, 0 when it refused. The program sleeps
// meanwhile (the page goes on).
EM_JS(int, qz_web_store, (const char *name, const char *data, int size, const char *drop), {
    var bytes = HEAPU8.slice(data, data + size);
    var dropName = drop ? UTF8ToString(drop) : null;
    name = UTF8ToString(name);
    return Asyncify.handleSleep(function(wakeUp) {
        Module['qzStore'](
            name, bytes, dropName, function(ok) { wakeUp(ok ? 1 : 0); });
    });
});

const char *BaseName(const char *pszPath) {
    const char *pszSlash = std::strrchr(pszPath, '/');
    return pszSlash ? pszSlash + 1 : pszPath;
}

// Hands the contents of the file pszFile to the page's storage under the
// name of pszAs, dropping what it holds under pszFile's name when that is
// another (a temporary file stored by Flush).
bool Store(const char *pszFile, const char *pszAs) {
    if (!qz_web_has_storage())
        return true;
    // The storage call takes the size as an int.
    std::optional<std::string> data = ReadWholeFile(pszFile, INT_MAX);
    if (!data)
        return false;
    const char *pszName = BaseName(pszAs);
    const char *pszDrop = std::strcmp(BaseName(pszFile), pszName) ? BaseName(pszFile) : nullptr;
    return qz_web_store(pszName, data->data(), static_cast<int>(data->size()), pszDrop) != 0;
}

} // namespace

namespace files {

// The page's storage is this file system's disk.
bool Flush(const char *pszName) {
    return Store(pszName, pszName);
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
    return Store(pszFrom, pszTo) && std::rename(pszFrom, pszTo) == 0;
}

const char *LineEnd() {
    return "\n";
}

} // namespace files
