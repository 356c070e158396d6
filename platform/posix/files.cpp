// The file operations of platform/files.h on a POSIX system: open with O_EXCL for creating,
// fsync for flushing, rename(), which replaces the target in one step, for replacing, and
// flock() on the file's folder as the write lock.
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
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

bool CreateNew(const char *pszName, const char *pszModel) {
    struct stat stModel {};
    bool bHaveMode = pszModel != nullptr && ::stat(pszModel, &stModel) == 0;
    // O_EXCL leaves an existing file, or anything else of that name, alone.
    int fd = ::open(pszName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // fchmod, unlike the mode given to open(), is not reduced by the umask, so the new file
    // gets exactly the model's permission.
    if (bHaveMode)
        ::fchmod(fd, stModel.st_mode & 07777);
    ::close(fd);
    return true;
}

bool Remove(const char *pszName) {
    return ::unlink(pszName) == 0;
}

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
