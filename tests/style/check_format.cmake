# Checks that every C++ file of the tree is formatted as the repository's
# .clang-format says, and names the files that are not (with the command that
# formats them).
#   cmake -DCLANG_FORMAT=clang-format -DROOT=source/folder -P check_format.cmake
if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "clang-format was not found: install it with scripts/install-deps linux")
endif()
set(files)
foreach(dir app bench game platform resources settings sprite tests tools)
    file(GLOB_RECURSE found ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h)
    list(APPEND files ${found})
endforeach()
list(FILTER files EXCLUDE REGEX "/node_modules/")
# One run over all files; each unformatted spot is reported as
# "FILE:LINE:COLUMN: error: code should be clang-formatted".
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files} RESULT_VARIABLE rc
                OUTPUT_QUIET ERROR_VARIABLE report)
set(bad)
if(NOT rc EQUAL 0)
    string(REGEX MATCHALL "[^\n]*:[0-9]+:[0-9]+: (error|warning): code should be clang-formatted"
           spots "${report}")
    foreach(spot IN LISTS spots)
        string(REGEX REPLACE ":[0-9]+:[0-9]+: .*" "" file "${spot}")
        file(RELATIVE_PATH rel ${ROOT} ${file})
        list(APPEND bad ${rel})
    endforeach()
    list(REMOVE_DUPLICATES bad)
    if(NOT bad)
        message(FATAL_ERROR "clang-format failed:\n${report}")
    endif()
endif()
list(LENGTH files total)
if(bad)
    list(LENGTH bad n)
    list(JOIN bad " " names)
    message(FATAL_ERROR "${n} of ${total} C++ files are not formatted; format them with\n"
                        "  clang-format -i ${names}")
endif()
message("${total} C++ files formatted")
