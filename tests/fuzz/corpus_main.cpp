// Replays fuzz corpora without libFuzzer: each file named on the command line, or each file
// in a folder named there, goes once through the target's entry point. A regular build runs
// this in the tests, so every kept input is checked in seconds on every build.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pData, std::size_t nSize);
// Only some targets prepare something first.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *pArgc, char ***pArgv);

namespace fs = std::filesystem;

int main(int argc, char **argv) {
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            for (const fs::directory_entry &entry : fs::directory_iterator(argv[i]))
                if (entry.is_regular_file())
                    inputs.push_back(fs::absolute(entry.path()));
        } else {
            inputs.push_back(fs::absolute(argv[i]));
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER-OR-FILE...: no inputs given\n", argv[0]);
        return 2;
    }
    // Read every input before the target may change the working folder.
    std::vector<std::vector<std::uint8_t>> data;
    for (const fs::path &path : inputs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 2;
        }
        data.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    for (std::size_t i = 0; i < data.size(); ++i)
        LLVMFuzzerTestOneInput(data[i].data(), data[i].size());
    std::printf("%zu inputs replayed\n", data.size());
    return 0;
}
