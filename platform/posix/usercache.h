// The user's cache folder, where the program keeps what it worked out in an
// earlier run to start faster (remembered font lookups): where files go, a
// cheap fingerprint of a file's state, and whole-file reads and replacing
// writes. Everything here may fail quietly; a cache is only ever a shortcut.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The path of `name` in the program's cache folder: $XDG_CACHE_HOME/quarzel,
// else $HOME/.cache/quarzel. Nothing when neither is set to an absolute path.
std::optional<std::string> UserCacheFile(const char *name);

// What a file or folder looks like now: whether it exists, its size and its
// modification time in nanoseconds. Adding or removing an entry in a folder
// changes the folder's modification time.
struct FileStamp {
    bool exists = false;
    std::int64_t mtimeNs = 0;
    std::uint64_t size = 0;

    bool operator==(const FileStamp &) const = default;
};
FileStamp StampOf(const std::string &path);

// The whole file, or nothing when it cannot be read or is larger than maxBytes.
std::optional<std::string> ReadWholeFile(const std::string &path, std::size_t maxBytes);

// Replaces the file with `data` through a temporary file and a rename, so a
// reader sees the old contents or the new ones, never a part; creates the
// folder first. False when it could not be written.
bool ReplaceFile(const std::string &path, const std::string &data);
