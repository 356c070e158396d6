// File operations beyond the standard streams that keep the settings file whole: creating
// a file without truncating it, flushing a file to the disk, putting one file in place of
// another in a single step, and a lock between processes that write the same file. Each
// platform has its own implementation of this header.
#pragma once

namespace files {

// Creates an empty file unless something of that name exists (never truncates); it takes
// the permission of pszModel's file if given and present, else 0644 less the umask.
// True when this call created it.
bool CreateNew(const char *pszName, const char *pszModel = nullptr);

// Deletes the file; true when it existed and is gone.
bool Remove(const char *pszName);

// Puts the written contents of a closed file on the disk; true once they are there.
bool Flush(const char *pszName);

// While it lives, holds the lock that every process writing pszName takes (waiting for it
// first), so two instances never rewrite the file at once; without one if it cannot be had.
class WriteLock {
public:
    explicit WriteLock(const char *pszName);
    ~WriteLock();
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

private:
    long long m_nHandle = -1; // the platform's handle of what is locked
};

// Puts file pszFrom in place of pszTo in one step (pszTo always names one whole file), then
// syncs pszTo's folder so the new name survives a power cut; on failure both stay as they were.
bool Replace(const char *pszFrom, const char *pszTo);

// The line end of this platform's text files, which the settings file is: "\n", or
// "\r\n" on Windows.
const char *LineEnd();

} // namespace files
