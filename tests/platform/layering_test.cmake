# The layering check on small trees: a sound one passes, and each kind of
# wrong include fails, naming the file.
#   cmake -DCHECK=platform/check_layers.cmake -DWORK=folder -P layering_test.cmake
cmake_minimum_required(VERSION 3.25)

# Writes a sound tree of every layer into `root`.
function(write_sound_tree root)
    file(REMOVE_RECURSE ${root})
    file(WRITE ${root}/game/game.cpp "#include \"platform/framework/wnd.h\"\n")
    file(WRITE ${root}/platform/host.h "#include \"platform/surface.h\"\n")
    file(WRITE ${root}/platform/framework/winapp.h "#include \"platform/framework/runtime.h\"\n")
    file(WRITE ${root}/platform/framework/runtime.h "#include \"platform/host.h\"\n")
    file(WRITE ${root}/platform/framework/wnd.h "#include \"platform/framework/winapp.h\"\n")
    file(WRITE ${root}/platform/framework/wnd.cpp "#include \"platform/framework/wnd.h\"\n")
    file(WRITE ${root}/platform/sdl/host.cpp
         "#include <SDL.h>\n#include \"platform/host.h\"\n#include \"platform/posix/usercache.h\"\n")
    file(WRITE ${root}/platform/sdl/main.cpp
         "#include \"platform/framework/loop.h\"\n#include \"platform/sdl/host.h\"\n")
    file(WRITE ${root}/platform/win32/host.cpp "#include <windows.h>\n")
    file(WRITE ${root}/platform/freetype/fonts.cpp "#include \"platform/fonts.h\"\n")
endfunction()

# Each wrong include: the file it goes into, the line, what the check says.
set(cases
    "game/game.cpp|#include <SDL.h>|a system's header above platform/"
    "platform/framework/wnd.cpp|#include \"platform/sdl/host.h\"|the framework including a port"
    "platform/host.h|#include <windows.h>|the framework including a system's header"
    "platform/sdl/host.cpp|#include \"platform/framework/wnd.h\"|a port calling up into the framework"
    "platform/freetype/fonts.cpp|#include \"platform/framework/gdi.h\"|a port calling up into the framework"
    "platform/sdl/main.cpp|#include \"platform/framework/winapp.h\"|an entry point needs only the message loop"
    "platform/sdl/host.cpp|#include \"platform/win32/host.h\"|one port including another's header"
    "platform/framework/runtime.h|#include \"platform/framework/wnd.h\"|an include cycle"
)

set(root ${WORK}/tree)
write_sound_tree(${root})
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the sound tree fails the check:\n${out}")
endif()

set(failures)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 file)
    list(GET parts 1 line)
    list(GET parts 2 why)
    write_sound_tree(${root})
    file(APPEND ${root}/${file} "${line}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK} RESULT_VARIABLE rc
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(rc EQUAL 0)
        list(APPEND failures "${file}: '${line}' passed the check")
    elseif(NOT out MATCHES "${why}")
        list(APPEND failures "${file}: '${line}' failed without '${why}':\n${out}")
    else()
        get_filename_component(name ${file} NAME_WE)
        if(NOT out MATCHES "${name}")
            list(APPEND failures "${file}: '${line}' failed without naming the file:\n${out}")
        endif()
    endif()
endforeach()
if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()
list(LENGTH cases n)
message("the sound tree passes; ${n} wrong includes fail, each named")
