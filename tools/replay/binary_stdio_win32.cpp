// On Windows the C runtime opens standard input and output in text mode,
// which writes "\n" as CR LF. The replay tool's trace and scripts are bytes,
// the same on every platform, so both are switched to binary before main runs.
#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

const bool g_binaryStdio = [] {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    return true;
}();

} // namespace
