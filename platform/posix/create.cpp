// Creating and removing a file on a POSIX file system (platform/files.h): open with O_EXCL,
// so that creating never truncates, and unlink. The Linux port and the browser's (whose C
// library works on its in-memory folder, or under Node on the real file system) share them.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace files
