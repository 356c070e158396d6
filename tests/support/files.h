// Byte-exact reading and writing of a whole file, for tests that set up a
// settings file or check what the game left in it (on every platform).
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace settings_test {

inline void WriteFile(const std::string &sName, const std::string &sBytes) {
    std::ofstream out(sName, std::ios::binary | std::ios::trunc);
    out.write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string &sName) {
    std::ifstream in(sName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace settings_test
