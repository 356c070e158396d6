# Settings of the native Windows build (MinGW-w64, i686; see
# mingw-i686.cmake), included by the top-level CMakeLists.txt.

# A 32-bit build would compute doubles on the x87 unit with 80-bit
# intermediates, which moves the ball differently from every other build.
# SSE2 arithmetic rounds each operation to a double, as x86-64 does.
add_compile_options(-msse2 -mfpmath=sse)

# One executable that needs nothing but Windows' own DLLs, without symbols in
# a release.
add_link_options(-static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>)

# Windows programs' names, as the headers of the host use them.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# GoogleTest, built from the sources Debian ships (package googletest).
set(QZ_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")
if(NOT EXISTS ${QZ_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are missing in ${QZ_GTEST_SOURCE}: "
                        "run scripts/install-deps windows")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
# Its own code is not ours to keep free of warnings: its targets are not
# compiled with warnings as errors.
set(_qz_werror ${CMAKE_COMPILE_WARNING_AS_ERROR})
set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
add_subdirectory(${QZ_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
set(CMAKE_COMPILE_WARNING_AS_ERROR ${_qz_werror})
# GoogleTest's own build names its targets GTest::gtest, GTest::gmock, ...
include(GoogleTest)

# Tests and tools run under Wine, in a prefix of this build's own.
set(QZ_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run ${QZ_WINEPREFIX})

# The licence's copyright line and its holder, for the game's version
# information and the installer.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE QZ_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\([cC]\\) [0-9, -]+ " "" QZ_HOLDER "${QZ_COPYRIGHT}")
if(QZ_HOLDER STREQUAL "" OR QZ_HOLDER STREQUAL QZ_COPYRIGHT)
    message(FATAL_ERROR "no copyright holder in LICENSE")
endif()
# The version with four parts, as Windows' version resources have it.
set(QZ_VERSION4 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
