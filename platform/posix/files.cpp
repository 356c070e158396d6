// The file operations of platform/files.h on a POSIX system: fsync for flushing, rename(),
// which replaces the target in one step, for replacing, and flock() on the file's folder as
// the write lock. Creating and removing are in create.cpp, which the browser shares.
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The folder that holds the name: "." for a bare file name.
std::string FolderOf(const char *pszName) {
    std::string sName = pszName;
    size_t nSlash = sName.rfind('/');
    if (nSlash == std::string::npos)
        return ".";
    if (nSlash == 0)
        return "/";
    return sName.substr(0, nSlash);
}

} // namespace

namespace files {

bool Flush(const char *pszName) {
    int fd = ::open(pszName, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool bFlushed = ::fsync(fd) == 0;
    ::close(fd);
    return bFlushed;
}

// The lock is taken on the folder, not on the file: the file is replaced by a new one on
// every rewrite, and a lock on the old one would not stop a process that opens the new one.
// The lock goes with the descriptor, so a process that is killed holds it no longer.
WriteLock::WriteLock(const char *pszName) {
    int fd = ::open(FolderOf(pszName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    int nResult;
    do
        nResult = ::flock(fd, LOCK_EX);
    while (nResult != 0 && errno == EINTR);
    if (nResult != 0) {
        ::close(fd);
        return;
    }
    m_nHandle = fd;
}

WriteLock::~WriteLock() {
    if (m_nHandle >= 0)
        ::close(static_cast<int>(m_nHandle));
}

bool Replace(const char *pszFrom, const char *pszTo) {
    // rename() replaces the target in one step: at every moment the name holds either the
    // complete old file or the complete new one.
    if (std::rename(pszFrom, pszTo) != 0)
        return false;
    // The rename lives in the folder's entries; until they reach the disk, a power cut can
    // bring the old file back. Some file systems cannot sync a folder: the replacement has
    // happened all the same, so that is no failure.
    int fdFolder = ::open(FolderOf(pszTo).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdFolder >= 0) {
        ::fsync(fdFolder);
        ::close(fdFolder);
    }
    return true;
}

const char *LineEnd() {
    return "\n";
}

} // namespace files
