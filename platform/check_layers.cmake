# Nothing above the platform layer includes a host's headers (SDL, the Windows
# API, emscripten): the game code and the tools build on every host alike.
# Names each offending line.
#   cmake -DROOT=source/folder -P check_layers.cmake
set(files)
foreach(dir app game sprite settings tools)
    file(GLOB_RECURSE found ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h)
    list(APPEND files ${found})
endforeach()
set(bad)
foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|windows\\.h|emscripten)")
    foreach(line IN LISTS lines)
        file(RELATIVE_PATH rel ${ROOT} ${file})
        list(APPEND bad "${rel}: ${line}")
    endforeach()
endforeach()
if(bad)
    list(JOIN bad "\n  " text)
    message(FATAL_ERROR "a host's header included above platform/:\n  ${text}")
endif()
list(LENGTH files total)
message("${total} files above platform/ include no host's headers")
