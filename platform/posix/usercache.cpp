// The user's cache folder: locating it, fingerprinting files by their state,
// reading them whole and replacing them in one step.
#include "platform/posix/usercache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

std::optional<std::string> UserCacheFile(const char *name) {
    const char *xdg = std::getenv("XDG_CACHE_HOME");
    // A relative or empty XDG_CACHE_HOME is passed over for HOME, so HOME=/home/u gives
    // /home/u/.cache/quarzel/NAME.
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/quarzel/" + name;
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.cache/quarzel/" + name;
    return std::nullopt;
}

FileStamp StampOf(const std::string &path) {
    FileStamp s;
    struct stat st;
    // A file that cannot be stat'ed gives the default stamp, so it compares equal to any other
    // missing file.
    if (::stat(path.c_str(), &st) != 0)
        return s;
    s.exists = true;
    s.size = static_cast<std::uint64_t>(st.st_size);
#if defined(__linux__)
    s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#else
    // Only whole seconds are kept here, so two same-size writes within one second give equal
    // stamps.
    s.mtimeNs = static_cast<std::int64_t>(st.st_mtime) * 1000000000;
#endif
    return s;
}

std::optional<std::string> ReadWholeFile(const std::string &path, std::size_t maxBytes) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    std::string data;
    char buf[16384];
    std::size_t n;
    bool ok = true;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Exactly maxBytes is accepted; one byte more returns nothing rather than a cut-off
        // prefix.
        if (data.size() + n > maxBytes) {
            ok = false;
            break;
        }
        data.append(buf, n);
    }
    // fread returns zero on an error as on end of file, so the loop alone cannot tell them apart.
    if (std::ferror(f))
        ok = false;
    std::fclose(f);
    if (!ok)
        return std::nullopt;
    return data;
}

namespace {

// Creates every missing folder on the way to `dir`.
bool MakeFolders(const std::string &dir) {
    // Searching from index 1 skips a leading slash, so "/a/b" makes "/a" then "/a/b"; the last
    // pass, with npos, takes the whole path, and folders that already exist count as success.
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        std::string part = dir.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

} // namespace

bool ReplaceFile(const std::string &path, const std::string &data) {
    std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return false;
    // A name of its own per process, so two programs writing at once do not
    // mix their contents.
    std::string temp = path + ".tmp" + std::to_string(static_cast<long>(::getpid()));
    FILE *f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose writes out buffered data, so its failure counts even when fwrite succeeded.
    ok = std::fclose(f) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    // On any failure the temporary file is deleted and the file at path keeps its old contents.
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}
