# Cross-compiling for 32-bit Windows with Debian's MinGW-w64. The -posix
# compilers carry std::thread and std::mutex, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(QZ_MINGW i686-w64-mingw32)
set(CMAKE_C_COMPILER ${QZ_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QZ_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${QZ_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QZ_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
