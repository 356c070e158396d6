// The program's files in the page: one folder, its current folder, kept in
// the program's own memory. This is the part of a file system that the C
// and C++ libraries call on (open, read, write, seek, close, stat, rename,
// unlink, truncate, chmod), with the errors a POSIX system gives; the
// page's script carries no file system of its own, so it is less than half
// as large and the program starts sooner. Standard output and error go to
// the browser's console a line at a time.
//
// Before the program starts, the page reads the files its storage holds
// (quarzel.html: Module.qzSettings); the folder takes them in on its first
// use. files.cpp hands each replaced file back to the storage. The folder
// has no subfolders: a name with a slash, other than a leading "./", names
// nothing in it. As on the desktop, a file without its owner's write
// permission cannot be opened for writing.
#include <emscripten.h>
#include <emscripten/console.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <wasi/api.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The files the page's storage holds: how many, and each one's name and
// contents.
EM_JS(int, qz_web_stored_count, (), {
    var s = Module['qzSettings'];
    return s && s.files ? s.files.length : 0;
});
EM_JS(int, qz_web_stored_name, (int i, char *buf, int size), {
    var name = Module['qzSettings'].files[i][0];
    stringToUTF8(name, buf, size);
    return lengthBytesUTF8(name);
});
EM_JS(int, qz_web_stored_size, (int i), { return Module['qzSettings'].files[i][1].length; });
EM_JS(void, qz_web_stored_copy, (int i, unsigned char *buf),
      { HEAPU8.set(Module['qzSettings'].files[i][1], buf); });

constexpr int FIRST_FILE_FD = 3; // 0 to 2 are the standard streams
constexpr int MAX_OPEN = 64;
constexpr size_t NAME_MAX_BYTES = 255;
constexpr mode_t UMASK = 022;

struct File {
    std::vector<unsigned char> data;
    mode_t mode = 0644;
};

struct OpenFile {
    std::shared_ptr<File> file; // null: the descriptor is free
    uint64_t pos = 0;
    int flags = 0;
};

std::map<std::string, std::shared_ptr<File>> &Folder() {
    static std::map<std::string, std::shared_ptr<File>> folder = [] {
        std::map<std::string, std::shared_ptr<File>> stored;
        for (int i = 0, n = qz_web_stored_count(); i < n; ++i) {
            char name[NAME_MAX_BYTES + 1];
            if (qz_web_stored_name(i, name, sizeof name) > static_cast<int>(NAME_MAX_BYTES))
                continue;
            if (!*name || std::strchr(name, '/') || !std::strcmp(name, ".") ||
                !std::strcmp(name, ".."))
                continue;
            auto file = std::make_shared<File>();
            file->data.resize(static_cast<size_t>(qz_web_stored_size(i)));
            if (!file->data.empty())
                qz_web_stored_copy(i, file->data.data());
            stored[name] = std::move(file);
        }
        return stored;
    }();
    return folder;
}

std::vector<OpenFile> &Descriptors() {
    static std::vector<OpenFile> fds(MAX_OPEN);
    return fds;
}

// What a path names in the folder.
enum class Names { File, Folder, Nothing, TooLong };

Names Resolve(const char *path, std::string &name) {
    while (path[0] == '.' && path[1] == '/')
        path += 2;
    if (!*path)
        return Names::Nothing; // "" names nothing, as on POSIX
    if (!std::strcmp(path, ".") || !std::strcmp(path, "./"))
        return Names::Folder;
    if (std::strlen(path) > NAME_MAX_BYTES)
        return Names::TooLong;
    if (std::strchr(path, '/') || !std::strcmp(path, ".."))
        return Names::Nothing;
    name = path;
    return Names::File;
}

// The error of a path that does not name a file of the folder.
long PathError(Names what) {
    return what == Names::Folder ? -EISDIR : what == Names::TooLong ? -ENAMETOOLONG : -ENOENT;
}

// The file of the folder a path names; null when it names the folder itself
// (error -EISDIR) or nothing.
File *Lookup(long path, long &error) {
    std::string name;
    Names what = Resolve(reinterpret_cast<const char *>(path), name);
    error = PathError(what);
    if (what != Names::File)
        return nullptr;
    auto it = Folder().find(name);
    if (it == Folder().end()) {
        error = -ENOENT;
        return nullptr;
    }
    return it->second.get();
}

OpenFile *Descriptor(int fd) {
    if (fd < FIRST_FILE_FD || fd >= FIRST_FILE_FD + MAX_OPEN)
        return nullptr;
    OpenFile &open = Descriptors()[static_cast<size_t>(fd - FIRST_FILE_FD)];
    return open.file ? &open : nullptr;
}

bool Readable(int flags) {
    return (flags & O_ACCMODE) != O_WRONLY;
}

bool Writable(int flags) {
    return (flags & O_ACCMODE) != O_RDONLY;
}

// The console's unfinished lines: standard output's and standard error's.
std::string g_lines[2];

void ToConsole(int fd, const unsigned char *p, size_t n) {
    std::string &line = g_lines[fd - 1];
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != '\n') {
            line += static_cast<char>(p[i]);
            continue;
        }
        if (fd == 1)
            emscripten_console_log(line.c_str());
        else
            emscripten_console_error(line.c_str());
        line.clear();
    }
}

} // namespace

// The C library's calls, which the program would otherwise import from the
// page's script.
extern "C" {

long __syscall_open(long path, long flags, ...) {
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    std::string name;
    Names what = Resolve(reinterpret_cast<const char *>(path), name);
    if (what != Names::File)
        return PathError(what);

    auto &folder = Folder();
    auto it = folder.find(name);
    std::shared_ptr<File> file;
    if (it == folder.end()) {
        if (!(flags & O_CREAT))
            return -ENOENT;
    } else {
        if ((flags & O_CREAT) && (flags & O_EXCL))
            return -EEXIST;
        file = it->second;
        if ((Readable(flags) && !(file->mode & S_IRUSR)) ||
            (Writable(flags) && !(file->mode & S_IWUSR)))
            return -EACCES;
    }

    auto &fds = Descriptors();
    auto slot = std::find_if(fds.begin(), fds.end(), [](const OpenFile &f) { return !f.file; });
    if (slot == fds.end())
        return -EMFILE;
    if (!file) {
        file = std::make_shared<File>();
        file->mode = mode & 07777 & ~UMASK;
        folder[name] = file;
    } else if ((flags & O_TRUNC) && Writable(flags)) {
        file->data.clear();
    }
    *slot = OpenFile{file, 0, static_cast<int>(flags)};
    return FIRST_FILE_FD + (slot - fds.begin());
}

long __syscall_unlink(long path) {
    std::string name;
    Names what = Resolve(reinterpret_cast<const char *>(path), name);
    if (what != Names::File)
        return PathError(what);
    // Descriptors still open keep the contents.
    return Folder().erase(name) ? 0 : -ENOENT;
}

long __syscall_rename(long oldPath, long newPath) {
    std::string from, to;
    Names whatFrom = Resolve(reinterpret_cast<const char *>(oldPath), from);
    if (whatFrom != Names::File)
        return PathError(whatFrom);
    Names whatTo = Resolve(reinterpret_cast<const char *>(newPath), to);
    auto &folder = Folder();
    auto it = folder.find(from);
    if (it == folder.end())
        return -ENOENT;
    if (whatTo != Names::File)
        return PathError(whatTo);
    if (from != to) {
        folder[to] = it->second;
        folder.erase(from);
    }
    return 0;
}

long __syscall_truncate64(long path, long low, long high) {
    int64_t length = static_cast<int64_t>(
        (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low));
    long error;
    File *file = Lookup(path, error);
    if (!file)
        return error;
    if (length < 0)
        return -EINVAL;
    if (!(file->mode & S_IWUSR))
        return -EACCES;
    file->data.resize(static_cast<size_t>(length));
    return 0;
}

long __syscall_stat64(long path, long buf) {
    struct stat *st = reinterpret_cast<struct stat *>(buf);
    std::memset(st, 0, sizeof *st);
    st->st_nlink = 1;
    st->st_blksize = 4096;
    long error;
    File *file = Lookup(path, error);
    if (!file) {
        if (error != -EISDIR)
            return error;
        st->st_mode = S_IFDIR | 0755;
        return 0;
    }
    st->st_mode = S_IFREG | file->mode;
    st->st_size = static_cast<off_t>(file->data.size());
    st->st_blocks = (st->st_size + 511) / 512;
    return 0;
}

long __syscall_chmod(long path, long mode) {
    long error;
    File *file = Lookup(path, error);
    if (!file)
        return error == -EISDIR ? 0 : error; // the folder's own permission is not kept
    file->mode = static_cast<mode_t>(mode) & 07777;
    return 0;
}

long __syscall_fchmod(long fd, long mode) {
    OpenFile *open = Descriptor(static_cast<int>(fd));
    if (!open)
        return -EBADF;
    open->file->mode = static_cast<mode_t>(mode) & 07777;
    return 0;
}

long __syscall_fcntl64(long fd, long cmd, ...) {
    OpenFile *open = Descriptor(static_cast<int>(fd));
    bool standard = fd >= 0 && fd < FIRST_FILE_FD;
    if (!open && !standard)
        return -EBADF;
    switch (cmd) {
    case F_GETFD:
    case F_SETFD:
        return 0;
    case F_GETFL:
        return open ? open->flags : (fd == 0 ? O_RDONLY : O_WRONLY);
    case F_SETFL: {
        va_list args;
        va_start(args, cmd);
        int flags = va_arg(args, int);
        va_end(args);
        if (open)
            open->flags = (open->flags & ~O_APPEND) | (flags & O_APPEND);
        return 0;
    }
    default:
        return -EINVAL;
    }
}

// The standard streams are the console, a terminal: so standard output is
// written a line at a time.
long __syscall_ioctl(long fd, long request, ...) {
    if (fd >= 0 && fd < FIRST_FILE_FD) {
        if (request != TIOCGWINSZ)
            return -EINVAL;
        va_list args;
        va_start(args, request);
        struct winsize *size = va_arg(args, struct winsize *);
        va_end(args);
        std::memset(size, 0, sizeof *size);
        return 0;
    }
    return Descriptor(static_cast<int>(fd)) ? -ENOTTY : -EBADF;
}

__wasi_errno_t __wasi_fd_close(__wasi_fd_t fd) {
    if (fd < FIRST_FILE_FD)
        return 0;
    OpenFile *open = Descriptor(static_cast<int>(fd));
    if (!open)
        return __WASI_ERRNO_BADF;
    *open = OpenFile{};
    return 0;
}

__wasi_errno_t __wasi_fd_read(__wasi_fd_t fd, const __wasi_iovec_t *iovs, size_t count,
                              __wasi_size_t *read) {
    *read = 0;
    if (fd == 0)
        return 0; // no input: at its end
    OpenFile *open = Descriptor(static_cast<int>(fd));
    if (!open || !Readable(open->flags))
        return __WASI_ERRNO_BADF;
    const std::vector<unsigned char> &data = open->file->data;
    for (size_t i = 0; i < count && open->pos < data.size(); ++i) {
        size_t n = std::min<uint64_t>(iovs[i].buf_len, data.size() - open->pos);
        std::memcpy(iovs[i].buf, data.data() + open->pos, n);
        open->pos += n;
        *read += static_cast<__wasi_size_t>(n);
    }
    return 0;
}

__wasi_errno_t __wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t *iovs, size_t count,
                               __wasi_size_t *written) {
    *written = 0;
    if (fd == 1 || fd == 2) {
        for (size_t i = 0; i < count; ++i) {
            ToConsole(static_cast<int>(fd), iovs[i].buf, iovs[i].buf_len);
            *written += static_cast<__wasi_size_t>(iovs[i].buf_len);
        }
        return 0;
    }
    OpenFile *open = Descriptor(static_cast<int>(fd));
    if (!open || !Writable(open->flags))
        return __WASI_ERRNO_BADF;
    std::vector<unsigned char> &data = open->file->data;
    if (open->flags & O_APPEND)
        open->pos = data.size();
    for (size_t i = 0; i < count; ++i) {
        size_t n = iovs[i].buf_len;
        if (open->pos + n > data.size())
            data.resize(static_cast<size_t>(open->pos + n)); // a gap past the end reads as zeros
        std::memcpy(data.data() + open->pos, iovs[i].buf, n);
        open->pos += n;
        *written += static_cast<__wasi_size_t>(n);
    }
    return 0;
}

__wasi_errno_t __wasi_fd_seek(__wasi_fd_t fd, __wasi_filedelta_t offset, __wasi_whence_t whence,
                              __wasi_filesize_t *position) {
    OpenFile *open = Descriptor(static_cast<int>(fd));
    if (!open)
        return fd < FIRST_FILE_FD ? __WASI_ERRNO_SPIPE : __WASI_ERRNO_BADF;
    int64_t base;
    switch (whence) {
    case __WASI_WHENCE_SET:
        base = 0;
        break;
    case __WASI_WHENCE_CUR:
        base = static_cast<int64_t>(open->pos);
        break;
    case __WASI_WHENCE_END:
        base = static_cast<int64_t>(open->file->data.size());
        break;
    default:
        return __WASI_ERRNO_INVAL;
    }
    if (offset < -base)
        return __WASI_ERRNO_INVAL;
    open->pos = static_cast<uint64_t>(base + offset);
    *position = open->pos;
    return 0;
}

__wasi_errno_t __wasi_fd_fdstat_get(__wasi_fd_t fd, __wasi_fdstat_t *stat) {
    std::memset(stat, 0, sizeof *stat);
    if (fd < FIRST_FILE_FD) {
        stat->fs_filetype = __WASI_FILETYPE_CHARACTER_DEVICE;
    } else {
        OpenFile *open = Descriptor(static_cast<int>(fd));
        if (!open)
            return __WASI_ERRNO_BADF;
        stat->fs_filetype = __WASI_FILETYPE_REGULAR_FILE;
        if (open->flags & O_APPEND)
            stat->fs_flags = __WASI_FDFLAGS_APPEND;
    }
    stat->fs_rights_base = ~__wasi_rights_t{0};
    stat->fs_rights_inheriting = ~__wasi_rights_t{0};
    return 0;
}

// The program reads no environment.
__wasi_errno_t __wasi_environ_sizes_get(__wasi_size_t *count, __wasi_size_t *size) {
    *count = 0;
    *size = 0;
    return 0;
}

__wasi_errno_t __wasi_environ_get(uint8_t **, uint8_t *) {
    return 0;
}

} // extern "C"
