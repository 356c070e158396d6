// The file operations of platform/files.h on Windows: CreateFile with
// CREATE_NEW for creating, FlushFileBuffers for flushing, and MoveFileEx
// with MOVEFILE_REPLACE_EXISTING for replacing. Renaming onto an existing
// name fails on Windows, so the replacement never deletes the old file first:
// at every moment the name holds the complete old file or the complete new one.
#include "platform/files.h"

#include <cctype>
#include <cstdint>
#include <string>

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

// The lock is a named mutex of the session, named after the file's full path
// (case ignored, as Windows' names are), so every instance that writes the
// same file waits for the same one. A process that dies holding it leaves it
// abandoned, which the next waiter simply takes over.
WriteLock::WriteLock(const char *pszName) {
    char szFull[MAX_PATH * 2];
    DWORD nLen = ::GetFullPathNameA(pszName, sizeof(szFull), szFull, nullptr);
    if (nLen == 0 || nLen >= sizeof(szFull))
        return;
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (DWORD i = 0; i < nLen; ++i) {
        hash ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(szFull[i])));
        hash *= 1099511628211ull;
    }
    std::string sMutex = "Local\\quarzel-settings-" + std::to_string(hash);
    HANDLE hMutex = ::CreateMutexA(nullptr, FALSE, sMutex.c_str());
    if (!hMutex)
        return;
    DWORD dwWait = ::WaitForSingleObject(hMutex, INFINITE);
    if (dwWait != WAIT_OBJECT_0 && dwWait != WAIT_ABANDONED) {
        ::CloseHandle(hMutex);
        return;
    }
    m_nHandle = static_cast<long long>(reinterpret_cast<std::intptr_t>(hMutex));
}

WriteLock::~WriteLock() {
    if (m_nHandle == -1)
        return;
    HANDLE hMutex = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(m_nHandle));
    ::ReleaseMutex(hMutex);
    ::CloseHandle(hMutex);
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
