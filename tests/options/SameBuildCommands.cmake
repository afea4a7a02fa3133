# Configures the project with another combination of QUARVO_BUILD_PLUGIN / _TESTS / _BENCH in a
# scratch folder and checks that every target it shares with the build under test is built there
# by the same commands (compile, archive, link, generate), with each build folder's path replaced
# by a placeholder. The build under test ran those commands and they linked, so the other
# combination links too, without building it: a target that links only because another folder
# adds a library to it shows up as a different command.
#   cmake -DSOURCE=<source folder> -DBUILD=<build under test> -DSCRATCH=<folder> -DGENERATOR=Ninja
#         -DSETTINGS=<initial cache: the build's settings> -DPLUGIN=ON|OFF -DTESTS=ON|OFF -DBENCH=ON|OFF
#         -DNINJA=<ninja> [-DLEAVE_OUT=<target>,...] -P SameBuildCommands.cmake
# LEAVE_OUT names targets that this combination builds otherwise by design; they are not compared.
cmake_minimum_required(VERSION 3.22)

set(combination "QUARVO_BUILD_PLUGIN=${PLUGIN} QUARVO_BUILD_TESTS=${TESTS} QUARVO_BUILD_BENCH=${BENCH}")
file(REMOVE_RECURSE ${SCRATCH})
# The file API lists the scratch build's targets.
file(WRITE ${SCRATCH}/.cmake/api/v1/query/codemodel-v2 "")
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH} -G ${GENERATOR} -C ${SETTINGS}
            -DQUARVO_BUILD_PLUGIN=${PLUGIN} -DQUARVO_BUILD_TESTS=${TESTS} -DQUARVO_BUILD_BENCH=${BENCH}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring with ${combination} failed:\n${output}")
endif()

file(GLOB index ${SCRATCH}/.cmake/api/v1/reply/index-*.json)
file(READ "${index}" index)
string(JSON codemodel GET "${index}" reply codemodel-v2 jsonFile)
file(READ ${SCRATCH}/.cmake/api/v1/reply/${codemodel} codemodel)
string(JSON count LENGTH "${codemodel}" configurations 0 targets)
math(EXPR last "${count} - 1")

# Commands are handled as CMake list items: characters that lists treat specially are swapped
# for control characters while they are.
string(ASCII 1 semicolon)
string(ASCII 2 open)
string(ASCII 3 close)
macro(protect variable)
    string(REPLACE ";" "${semicolon}" ${variable} "${${variable}}")
    string(REPLACE "[" "${open}" ${variable} "${${variable}}")
    string(REPLACE "]" "${close}" ${variable} "${${variable}}")
endmacro()
macro(unprotect variable)
    string(REPLACE "${semicolon}" ";" ${variable} "${${variable}}")
    string(REPLACE "${open}" "[" ${variable} "${${variable}}")
    string(REPLACE "${close}" "]" ${variable} "${${variable}}")
endmacro()

# Every command ninja would run to build a target from nothing, one a line, the build folder's
# path replaced by a placeholder.
function(build_commands folder target out_status out_commands)
    execute_process(
        COMMAND ${NINJA} -C ${folder} -t commands ${target}
        RESULT_VARIABLE status
        OUTPUT_VARIABLE commands
        ERROR_QUIET)
    string(REPLACE "${folder}" "<build>" commands "${commands}")
    set(${out_status} ${status} PARENT_SCOPE)
    set(${out_commands} "${commands}" PARENT_SCOPE)
endfunction()

# Files the differing targets' commands make, with each side's command (variables named after
# a hash of the file: cmd_<side>_<hash>), in the order first seen.
set(products "")
function(collect side commands)
    protect(commands)
    string(REPLACE "\n" ";" commands "${commands}")
    foreach(command IN LISTS commands)
        if(command MATCHES " -o (\"[^\"]+\"|[^ ]+)")
            set(product "${CMAKE_MATCH_1}")
        else()
            set(product "${command}")   # a custom command: the command names it
        endif()
        string(MD5 key "${product}")
        if(NOT DEFINED cmd_${side}_${key})
            set(cmd_${side}_${key} "${command}" PARENT_SCOPE)
            set(name_${key} "${product}" PARENT_SCOPE)
            list(APPEND products ${key})
        endif()
    endforeach()
    set(products ${products} PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" LEAVE_OUT "${LEAVE_OUT}")
set(compared "")
set(left_out "")
set(differing "")
foreach(i RANGE ${last})
    string(JSON target GET "${codemodel}" configurations 0 targets ${i} name)
    if(target IN_LIST LEAVE_OUT)
        list(APPEND left_out ${target})
        continue()
    endif()
    build_commands(${BUILD} ${target} status here)
    if(NOT status EQUAL 0)
        continue()   # not a target of the build under test
    endif()
    build_commands(${SCRATCH} ${target} status there)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "ninja knows no target ${target} in ${SCRATCH}")
    endif()
    list(APPEND compared ${target})
    if(NOT here STREQUAL there)
        list(APPEND differing ${target})
        collect(here "${here}")
        collect(there "${there}")
    endif()
endforeach()

list(LENGTH compared compared_count)
if(compared_count EQUAL 0)
    message(FATAL_ERROR "no target of ${SCRATCH} is one of ${BUILD}")
endif()
if(NOT differing)
    file(REMOVE_RECURSE ${SCRATCH})
    string(REPLACE ";" " " compared "${compared}")
    message(STATUS "${compared_count} targets built by the same commands with ${combination}: ${compared}")
    if(left_out)
        string(REPLACE ";" " " left_out "${left_out}")
        message(STATUS "not compared (built otherwise by design): ${left_out}")
    endif()
    return()
endif()

# The differences, grouped by the words that differ: what_<hash of the description> holds the
# description, files_<hash> the files whose commands differ that way.
list(REMOVE_DUPLICATES products)
set(groups "")
foreach(key IN LISTS products)
    set(a "${cmd_here_${key}}")
    set(b "${cmd_there_${key}}")
    if(a STREQUAL b)
        continue()
    endif()
    if(NOT DEFINED cmd_there_${key})
        set(what "made only by this build")
    elseif(NOT DEFINED cmd_here_${key})
        set(what "made only with ${combination}")
    else()
        unprotect(a)
        unprotect(b)
        separate_arguments(words_a UNIX_COMMAND "${a}")
        separate_arguments(words_b UNIX_COMMAND "${b}")
        set(only_a ${words_a})
        set(only_b ${words_b})
        if(words_b)
            list(REMOVE_ITEM only_a ${words_b})
        endif()
        if(words_a)
            list(REMOVE_ITEM only_b ${words_a})
        endif()
        if(NOT only_a AND NOT only_b)
            # Libraries in another order: the object files are left out of the report.
            list(FILTER words_a EXCLUDE REGEX "\\.o$")
            list(FILTER words_b EXCLUDE REGEX "\\.o$")
            string(REPLACE ";" " " words_a "${words_a}")
            string(REPLACE ";" " " words_b "${words_b}")
            set(what "the same words in another order (object files left out), in this build:\n      ${words_a}\n    with ${combination}:\n      ${words_b}")
        else()
            string(REPLACE ";" " " only_a "${only_a}")
            string(REPLACE ";" " " only_b "${only_b}")
            set(what "only in this build: ${only_a}\n    only with ${combination}: ${only_b}")
        endif()
    endif()
    string(MD5 group "${what}")
    if(NOT DEFINED files_${group})
        list(APPEND groups ${group})
        set(what_${group} "${what}")
    endif()
    set(name "${name_${key}}")
    unprotect(name)
    list(APPEND files_${group} "${name}")
endforeach()

set(report "")
foreach(group IN LISTS groups)
    list(LENGTH files_${group} n)
    list(GET files_${group} 0 example)
    if(n GREATER 1)
        math(EXPR others "${n} - 1")
        string(APPEND report "  ${n} commands (${example} and ${others} more):\n    ${what_${group}}\n")
    else()
        string(APPEND report "  the command of ${example}:\n    ${what_${group}}\n")
    endif()
endforeach()
list(LENGTH differing differing_count)
string(REPLACE ";" " " differing "${differing}")
message(FATAL_ERROR "${differing_count} of ${compared_count} targets are built by other commands with "
    "${combination} than in this build (a library or setting that reaches a target only through a "
    "folder that this combination leaves out?): ${differing}\n${report}"
    "The scratch build is kept in ${SCRATCH}.")
