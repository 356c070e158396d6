# Reading the resource manifest (resources/resources.list), for every user of
# it: the resources folder's build (which files the generated sources depend
# on), the embedded table (embed.cmake) and the Windows resource script
# (resource_script.cmake). Usable both in a build and in a cmake -P script.
#
#   qz_read_resources(MANIFEST SRC_DIR PREFIX)
#
# The manifest holds one resource a line, NAME TYPE FILE with FILE relative
# to SRC_DIR; blank lines and lines starting with # are skipped. Sets in the
# caller's scope three lists of equal length, one element a resource in the
# manifest's order:
#   PREFIX_NAMES  the names in upper case (lookups ignore case)
#   PREFIX_TYPES  BITMAP, ICON or MENU
#   PREFIX_FILES  the files' full paths
# A line that is not three words, an unknown type, a name given twice or a
# missing file stops the build with the manifest's line number.
function(qz_read_resources manifest src_dir prefix)
    file(STRINGS "${manifest}" lines)
    set(names "")
    set(types "")
    set(files "")
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        string(STRIP "${line}" line)
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        separate_arguments(parts UNIX_COMMAND "${line}")
        list(LENGTH parts count)
        if(NOT count EQUAL 3)
            message(FATAL_ERROR "${manifest}:${number}: expected NAME TYPE FILE, found '${line}'")
        endif()
        list(GET parts 0 name)
        list(GET parts 1 type)
        list(GET parts 2 path)
        string(TOUPPER "${name}" name)
        if(NOT type MATCHES "^(BITMAP|ICON|MENU)$")
            message(FATAL_ERROR "${manifest}:${number}: unknown resource type ${type}")
        endif()
        list(FIND names "${name}" earlier)
        if(NOT earlier EQUAL -1)
            message(FATAL_ERROR "${manifest}:${number}: ${name} is listed twice")
        endif()
        if(NOT EXISTS "${src_dir}/${path}")
            message(FATAL_ERROR "${manifest}:${number}: no file ${src_dir}/${path}")
        endif()
        list(APPEND names "${name}")
        list(APPEND types "${type}")
        list(APPEND files "${src_dir}/${path}")
    endforeach()
    set(${prefix}_NAMES "${names}" PARENT_SCOPE)
    set(${prefix}_TYPES "${types}" PARENT_SCOPE)
    set(${prefix}_FILES "${files}" PARENT_SCOPE)
endfunction()
