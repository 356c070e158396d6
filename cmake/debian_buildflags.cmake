# Compiles and links as Debian builds its packages: the flags dpkg-buildflags
# gives, with every hardening feature on (fortified functions, the stack
# protector, read-only relocations bound at start-up; GCC makes position-
# independent executables by default). Included by the top-level
# CMakeLists.txt when QZ_DEBIAN_BUILDFLAGS is on.
#
# The flags change no arithmetic: the optimisation level stays the build
# type's -O2 and contraction and fast-math stay off, so replays give the same
# traces as the ordinary build.
find_program(QZ_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(_var CPPFLAGS CXXFLAGS LDFLAGS)
    # Run in the source folder: its path is mapped to "." in the debug
    # information (-ffile-prefix-map), so the package does not depend on
    # where it was built.
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${QZ_DPKG_BUILDFLAGS} --get ${_var}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE QZ_DEB_${_var}
        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
string(APPEND CMAKE_CXX_FLAGS " ${QZ_DEB_CPPFLAGS} ${QZ_DEB_CXXFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${QZ_DEB_LDFLAGS}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${QZ_DEB_LDFLAGS}")
message(STATUS "Debian build flags: ${QZ_DEB_CPPFLAGS} ${QZ_DEB_CXXFLAGS}; linking: ${QZ_DEB_LDFLAGS}")
