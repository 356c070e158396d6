// The file operations of platform/files.h on Windows: CreateFile with
// CREATE_NEW for creating, FlushFileBuffers for flushing, and MoveFileEx
// with MOVEFILE_REPLACE_EXISTING for replacing. Renaming onto an existing
// name fails on Windows, so the replacement never deletes the old file first:
// at every moment the name holds the complete old file or the complete new one.
#include "platform/files.h"

#include <windows.h>

namespace files {

bool CreateNew(const char *pszName, const char *pszModel) {
    // A read-only or hidden settings file hands those attributes on to the
    // file that will replace it; the rest of Windows' permissions come from
    // the folder, as for any new file.
    DWORD dwAttributes = FILE_ATTRIBUTE_NORMAL;
    if (pszModel != nullptr) {
        DWORD dwModel = ::GetFileAttributesA(pszModel);
        if (dwModel != INVALID_FILE_ATTRIBUTES && !(dwModel & FILE_ATTRIBUTE_DIRECTORY)) {
            DWORD dwKept = dwModel & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
            if (dwKept)
                dwAttributes = dwKept;
        }
    }
    // CREATE_NEW leaves an existing file, or anything else of that name, alone.
    HANDLE hFile = ::CreateFileA(pszName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 dwAttributes, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(hFile);
    return true;
}

bool Remove(const char *pszName) {
    return ::DeleteFileA(pszName) != 0;
}

bool Flush(const char *pszName) {
    HANDLE hFile = ::CreateFileA(pszName, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    bool bFlushed = ::FlushFileBuffers(hFile) != 0;
    ::CloseHandle(hFile);
    return bFlushed;
}

bool Replace(const char *pszFrom, const char *pszTo) {
    // One step, and through to the disk before it returns, which also makes
    // the new name durable: Windows has no folder to sync.
    return ::MoveFileExA(pszFrom, pszTo, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

const char *LineEnd() {
    return "\r\n";
}

} // namespace files
