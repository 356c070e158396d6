# Fails the build when the page's script answers a system call itself. The
# page's program keeps its files in memfiles.cpp; without a file system
# emscripten gives the script an empty stand-in for any other call, which
# would report success and do nothing. A call the program newly makes must
# be served in memfiles.cpp instead.
#
#   cmake -DSCRIPT=quarzel.js -P check_script.cmake
file(READ ${SCRIPT} _text)
string(REGEX MATCHALL "function (___syscall_[a-z0-9_]+|_fd_[a-z_]+|_environ_[a-z_]+)\\(" _calls "${_text}")
if(_calls)
    list(TRANSFORM _calls REPLACE "function (.*)\\(" "\\1")
    list(JOIN _calls ", " _names)
    message(FATAL_ERROR "${SCRIPT} answers system calls the program should get from memfiles.cpp: ${_names}")
endif()
