// CINI: reading entries, finding them by prefix, writing in place, and deleting an entry
// by rewriting the file through a temporary file that replaces it only once complete.
#include "settings/cini.h"

#include "platform/files.h"

#include <cstring>
#include <filesystem>

char CINI::s_szEntry[CINI::ENTRY_SIZE] = {};

namespace {

// Reading and writing, in binary so that positions are byte offsets on every platform.
constexpr const char *FILE_MODE = "r+b";

bool IsWhite(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

CINI::CINI(const char *pszFileName) : m_pszFileName(pszFileName) {
    Open();
}

CINI::~CINI() {
    Close();
}

void CINI::Close() {
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
    m_pFile = nullptr;
}

void CINI::Open() {
    Close();
    m_bFailed = false;
    m_bWriting = false;
    if (m_pszFileName == nullptr || *m_pszFileName == '\0')
        return;
    // The stream cannot choose the permission of a file it creates, so a missing file is
    // created here first; an existing file (or anything else of that name) is left alone:
    // opening never truncates.
    files::CreateNew(m_pszFileName);
    // Fails for a read-only file, a directory or a missing folder: the stream stays
    // unopened and the file counts as empty.
    m_pFile = std::fopen(m_pszFileName, FILE_MODE);
}

void CINI::Rewind() {
    Open();
}

void CINI::SyncForReading() {
    // A file stream needs a seek between writing and reading.
    if (m_bWriting) {
        long pos = std::ftell(m_pFile);
        if (pos < 0 || std::fseek(m_pFile, pos, SEEK_SET) != 0)
            m_bFailed = true;
        m_bWriting = false;
    }
}

bool CINI::ReadRun(std::string &sRun) {
    sRun.clear();
    if (m_pFile == nullptr || m_bFailed)
        return false;
    SyncForReading();
    int c = std::getc(m_pFile);
    while (c != EOF && IsWhite(c))
        c = std::getc(m_pFile);
    while (c != EOF && c != '\0' && !IsWhite(c)) {
        sRun.push_back(static_cast<char>(c));
        c = std::getc(m_pFile);
    }
    // The byte that ends the entry (white space, NUL) is left unread.
    if (c != EOF)
        std::ungetc(c, m_pFile);
    return !sRun.empty();
}

const char *CINI::ReadEntry() {
    if (!ReadRun(m_sRun)) {
        m_bFailed = false;
        if (m_pFile != nullptr)
            std::clearerr(m_pFile);
        return nullptr;
    }
    // Entries longer than the buffer are cut; the position stays behind the whole entry,
    // so finding and deleting still treat it as one.
    size_t nLen = m_sRun.size() < ENTRY_SIZE - 1 ? m_sRun.size() : ENTRY_SIZE - 1;
    std::memcpy(s_szEntry, m_sRun.data(), nLen);
    s_szEntry[nLen] = '\0';
    return s_szEntry;
}

const char *CINI::FindEntry(const char *pszKey) {
    const char *pszPrefix = pszKey != nullptr ? pszKey : "";
    size_t nKey = std::strlen(pszPrefix);
    Rewind();
    while (const char *pszEntry = ReadEntry()) {
        if (m_sRun.size() >= nKey && std::memcmp(m_sRun.data(), pszPrefix, nKey) == 0)
            return pszEntry;
    }
    return nullptr;
}

void CINI::WriteString(const char *pszText) {
    if (pszText == nullptr || m_pFile == nullptr)
        return;
    if (!m_bWriting) {
        // Switch the stream from reading to writing at the position reached.
        long pos = std::ftell(m_pFile);
        if (pos >= 0 && std::fseek(m_pFile, pos, SEEK_SET) != 0)
            m_bFailed = true;
    }
    // The file is text: each "\n" goes out as the platform's line end. The stream itself
    // stays binary, so that its positions are byte offsets on every platform.
    const char *pszLineEnd = files::LineEnd();
    auto write = [this](const char *p, size_t n) {
        if (!m_bFailed && std::fwrite(p, 1, n, m_pFile) != n)
            m_bFailed = true;
    };
    for (const char *p = pszText; *p != '\0';) {
        const char *pszNewline = std::strchr(p, '\n');
        size_t nRun = pszNewline ? static_cast<size_t>(pszNewline - p) : std::strlen(p);
        write(p, nRun);
        if (!pszNewline)
            break;
        write(pszLineEnd, std::strlen(pszLineEnd));
        p = pszNewline + 1;
    }
    m_bWriting = true;
}

bool CINI::WriteStringWhole(const char *pszText) {
    if (pszText == nullptr || m_pFile == nullptr)
        return false;
    SyncForReading();
    const long posStart = std::ftell(m_pFile);
    WriteString(pszText);
    if (std::fflush(m_pFile) == 0 && !m_bFailed) {
        // On the disk too, or in the page's storage in the browser, where
        // only what the file operations hand over is kept.
        files::Flush(m_pszFileName);
        return true;
    }
    // Only part of the text reached the file, or none: a cut entry would be read as a
    // setting of its own, so the file goes back to its old length.
    Close();
    if (posStart >= 0) {
        std::error_code ec;
        std::filesystem::resize_file(m_pszFileName, static_cast<std::uintmax_t>(posStart), ec);
    }
    Open();
    return false;
}

bool CINI::DeleteEntry() {
    long pos = -1;
    if (m_pFile != nullptr && !m_bFailed)
        pos = std::ftell(m_pFile);
    if (pos <= 0) {
        Rewind();
        return false;
    }
    bool bSkipped = false;
    bool bDone = Rewrite(pos, bSkipped);
    return bDone && bSkipped;
}

bool CINI::Compact() {
    if (m_pFile == nullptr)
        return false;
    bool bSkipped = false;
    return Rewrite(-1, bSkipped);
}

std::string CINI::TempFileName() const {
    if (m_pszFileName == nullptr || *m_pszFileName == '\0')
        return {};
    std::string sTemp = m_pszFileName;
    sTemp.back() = '~';
    return sTemp;
}

bool CINI::Rewrite(long posSkip, bool &bSkipped) {
    bSkipped = false;
    std::string sTemp = TempFileName();
    // A name that already ends in '~' would be its own temporary file.
    if (sTemp.empty() || sTemp == m_pszFileName) {
        Rewind();
        return false;
    }
    Rewind(); // writes out pending text and starts reading at the first entry
    if (m_pFile == nullptr)
        return false;

    // A temporary file left over from an earlier run is replaced by a fresh one, which
    // takes over the permission of the file it will replace.
    files::Remove(sTemp.c_str());
    if (!files::CreateNew(sTemp.c_str(), m_pszFileName)) {
        Rewind();
        return false;
    }

    std::FILE *pTemp = std::fopen(sTemp.c_str(), "wb");
    bool bWritten = pTemp != nullptr;
    const char *pszLineEnd = files::LineEnd();
    std::string sRun;
    while (ReadRun(sRun)) {
        if (posSkip >= 0 && std::ftell(m_pFile) == posSkip) {
            bSkipped = true;
            continue;
        }
        if (bWritten && (std::fwrite(sRun.data(), 1, sRun.size(), pTemp) != sRun.size() ||
                         std::fputs(pszLineEnd, pTemp) == EOF))
            bWritten = false;
    }
    m_bFailed = false;
    if (pTemp != nullptr && std::fclose(pTemp) != 0)
        bWritten = false;
    // Put the new contents on the disk before the name points at them.
    if (bWritten)
        bWritten = files::Flush(sTemp.c_str());
    Close();
    // The replacement happens in one step: at every moment the name holds either the
    // complete old file or the complete new one.
    bool bReplaced = bWritten && files::Replace(sTemp.c_str(), m_pszFileName);
    if (!bReplaced)
        files::Remove(sTemp.c_str());
    Rewind();
    return bReplaced;
}

bool CINI::IsAtEndOfFile() {
    if (m_pFile == nullptr)
        return true;
    SyncForReading();
    long posNow = std::ftell(m_pFile);
    if (posNow < 0 || std::fseek(m_pFile, 0, SEEK_END) != 0)
        return false;
    long posEnd = std::ftell(m_pFile);
    std::fseek(m_pFile, posNow, SEEK_SET);
    return posNow == posEnd;
}

bool CINI::NeedsSeparator() {
    if (m_pFile == nullptr)
        return false;
    SyncForReading();
    long posNow = std::ftell(m_pFile);
    if (posNow <= 0 || std::fseek(m_pFile, posNow - 1, SEEK_SET) != 0)
        return false;
    int c = std::getc(m_pFile);
    std::fseek(m_pFile, posNow, SEEK_SET);
    return c != EOF && !IsWhite(c);
}
