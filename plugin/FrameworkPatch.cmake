# The framework, mended where hosts as Debian's Ardour 7.3 use it: each patch in patches/ is
# applied at configure time to a copy of one framework module in the build folder
# (juce-patched/<module>), and the targets that compile that module compile the copy. The
# installed framework is never touched. A copy is made again only when its patch or an installed
# file the patch mends changed, so that an ordinary re-configure rebuilds nothing.
#
#   quarvo_patch_framework_module(<module> <patch> <target> <source>)
#
# patches <module> and has the framework's interface <target> compile <source> (a file of the
# module that the target lists) from the copy. QUARVO_PATCHED_MODULES is the folder of the copies.

set(QUARVO_PATCHED_MODULES ${CMAKE_BINARY_DIR}/juce-patched)

find_program(QUARVO_PATCH_PROGRAM patch)
if(NOT QUARVO_PATCH_PROGRAM)
    message(FATAL_ERROR "The 'patch' program is needed to mend the framework (scripts/setup.sh installs it).")
endif()

function(quarvo_patch_framework_module module patch target source)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch})
    get_target_property(installed_modules juce::${module} INTERFACE_JUCE_MODULE_PATH)
    set(copy ${QUARVO_PATCHED_MODULES}/${module})

    # What the copy was made from: the framework's version, the patch, and each file it mends.
    file(SHA256 ${patch} patch_hash)
    set(stamp "JUCE ${JUCE_VERSION} patch ${patch_hash}")
    file(STRINGS ${patch} mended REGEX "^\\+\\+\\+ b/")
    foreach(line IN LISTS mended)
        string(REGEX REPLACE "^\\+\\+\\+ b/([^\t\r]*).*$" "\\1" path "${line}")
        if(NOT path MATCHES "^${module}/" OR NOT EXISTS ${installed_modules}/${path})
            message(FATAL_ERROR "${patch} mends ${path}, which is not a file of the installed ${module}.")
        endif()
        file(SHA256 ${installed_modules}/${path} file_hash)
        string(APPEND stamp " ${path} ${file_hash}")
    endforeach()
    set(stamp_file ${QUARVO_PATCHED_MODULES}/${module}.stamp)
    set(previous_stamp "")
    if(EXISTS ${stamp_file})
        file(READ ${stamp_file} previous_stamp)
    endif()

    if(NOT previous_stamp STREQUAL stamp OR NOT EXISTS ${copy})
        file(REMOVE_RECURSE ${copy} ${stamp_file})
        file(MAKE_DIRECTORY ${QUARVO_PATCHED_MODULES})
        file(COPY ${installed_modules}/${module} DESTINATION ${QUARVO_PATCHED_MODULES})
        # A dry run first: a module the patch does not fit (another JUCE version) stays unchanged.
        foreach(pass --dry-run "")
            execute_process(
                COMMAND ${QUARVO_PATCH_PROGRAM} ${pass} --batch --forward --fuzz=0 --silent -p1 -d ${QUARVO_PATCHED_MODULES} -i ${patch}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
            if(NOT status EQUAL 0)
                file(REMOVE_RECURSE ${copy})
                message(FATAL_ERROR
                    "The framework's ${module} cannot be mended: ${patch} does not apply to "
                    "${installed_modules}/${module} (JUCE ${JUCE_VERSION}; the patch is made for Debian's "
                    "JUCE 7.0.5).\n${output}")
            endif()
        endforeach()
        file(WRITE ${stamp_file} "${stamp}")
        message(STATUS "Mended the framework's ${module} in ${copy}")
    endif()

    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${installed_modules}/${module}/" "${copy}/")
    if(NOT sources MATCHES "${copy}/${source}")
        message(FATAL_ERROR "The framework's ${target} no longer names ${source}: ${sources}")
    endif()
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES ${sources})
endfunction()

# The X11 window system, in every target: inside a plug-in, an X request about a window the host
# or its window manager may destroy at any moment never hands the host an X error.
quarvo_patch_framework_module(juce_gui_basics ${CMAKE_CURRENT_LIST_DIR}/patches/juce-7.0.5-x11-error-traps.patch
    juce_gui_basics juce_gui_basics.cpp)
