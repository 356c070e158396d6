# The layers of the source tree, checked on its #include lines:
#  - nothing above platform/ (app, game, sprite, settings, tools) includes a
#    system's headers (SDL, the Windows API, emscripten);
#  - the framework (platform/framework/) and the host contract (the files at
#    the top of platform/) include no port's or shared folder's header and no
#    system's header;
#  - a port (platform/sdl, win32, web, headless) and the folders ports share
#    (posix, freetype, fontconfig, embedded) never call up into the framework;
#    only a port's main.cpp includes the message loop, platform/framework/loop.h;
#  - one port never includes another's headers;
#  - framework files include each other in one direction only (no cycle).
# Names each offending line and fails.
#   cmake -DROOT=source/folder -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

set(QZ_PORTS headless sdl web win32)
set(QZ_SHARED posix freetype fontconfig embedded)
set(QZ_SYSTEM_HEADERS "SDL|windows\\.h|emscripten|ft2build|fontconfig/")
set(bad)

# The C/C++ files under each of `dirs` (relative to ROOT), into `out`.
function(sources_in out)
    set(found_all)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h)
        list(APPEND found_all ${found})
    endforeach()
    set(${out} ${found_all} PARENT_SCOPE)
endfunction()

# Adds to `bad` every #include line of `files` whose header matches `pattern`
# (a regex on what follows `#include "` or `#include <`), saying `why`.
function(forbid files pattern why)
    set(found_bad ${bad})
    foreach(file IN LISTS files)
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${pattern})")
        foreach(line IN LISTS lines)
            file(RELATIVE_PATH rel ${ROOT} ${file})
            list(APPEND found_bad "${rel}: ${line} (${why})")
        endforeach()
    endforeach()
    set(bad ${found_bad} PARENT_SCOPE)
endfunction()

sources_in(above app game sprite settings tools)
forbid("${above}" "${QZ_SYSTEM_HEADERS}" "a system's header above platform/")

file(GLOB contract ${ROOT}/platform/*.cpp ${ROOT}/platform/*.h)
sources_in(framework platform/framework)
set(outside_in)
foreach(dir IN LISTS QZ_PORTS QZ_SHARED)
    list(APPEND outside_in "platform/${dir}/")
endforeach()
list(JOIN outside_in "|" outside_in)
forbid("${framework};${contract}" "${outside_in}" "the framework including a port")
forbid("${framework};${contract}" "${QZ_SYSTEM_HEADERS}" "the framework including a system's header")

foreach(port IN LISTS QZ_PORTS QZ_SHARED)
    sources_in(files platform/${port})
    set(mains ${files})
    list(FILTER mains INCLUDE REGEX "/main\\.cpp$")
    list(FILTER files EXCLUDE REGEX "/main\\.cpp$")
    forbid("${files}" "platform/framework/" "a port calling up into the framework")
    forbid("${mains}" "platform/framework/[^l]|platform/framework/l[^o]"
           "an entry point needs only the message loop")
    if(port IN_LIST QZ_PORTS)
        set(others ${QZ_PORTS})
        list(REMOVE_ITEM others ${port})
        list(TRANSFORM others PREPEND "platform/")
        list(TRANSFORM others APPEND "/")
        list(JOIN others "|" others)
        sources_in(all platform/${port})
        forbid("${all}" "${others}" "one port including another's header")
    endif()
endforeach()

# The framework's include graph, searched depth first for a cycle.
set(nodes)
foreach(file IN LISTS framework)
    get_filename_component(name ${file} NAME_WE)
    list(APPEND nodes ${name})
    set(edges_${name})
endforeach()
foreach(file IN LISTS framework)
    get_filename_component(name ${file} NAME_WE)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"platform/framework/")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE ".*platform/framework/([A-Za-z0-9_]+)\\..*" "\\1" to "${line}")
        if(NOT to STREQUAL name)
            list(APPEND edges_${name} ${to})
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES nodes)
set(finished)
function(visit node path)
    if(node IN_LIST path)
        list(APPEND path ${node})
        list(JOIN path " -> " text)
        set(bad ${bad} "platform/framework: ${text} (an include cycle)" PARENT_SCOPE)
        set(cycle_found TRUE PARENT_SCOPE)
        return()
    endif()
    if(node IN_LIST finished)
        return()
    endif()
    foreach(next IN LISTS edges_${node})
        set(deeper ${path} ${node})
        visit(${next} "${deeper}")
        if(cycle_found)
            set(bad ${bad} PARENT_SCOPE)
            set(cycle_found TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(finished ${finished} ${node} PARENT_SCOPE)
endfunction()
foreach(node IN LISTS nodes)
    set(cycle_found FALSE)
    visit(${node} "")
    if(cycle_found)
        break()
    endif()
endforeach()

if(bad)
    list(JOIN bad "\n  " text)
    message(FATAL_ERROR "layering broken:\n  ${text}")
endif()
list(LENGTH above n_above)
list(LENGTH framework n_framework)
message("layers hold: ${n_above} files above platform/, ${n_framework} framework files")
