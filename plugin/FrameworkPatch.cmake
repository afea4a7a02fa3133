# The VST3 wrapper of the framework, mended for hosts as Debian's Ardour 7.3 uses it:
# patches/juce-7.0.5-vst3-wrapper.patch, applied at configure time to a copy of the plug-in client
# module in the build folder (the installed framework is never touched). The VST3 deliverable
# compiles the wrapper from that copy; every other target uses the installed modules as they are.
#
# Sets QUARVO_PATCHED_MODULES (the folder holding the patched juce_audio_plugin_client).

set(QUARVO_WRAPPER_PATCH ${CMAKE_CURRENT_LIST_DIR}/patches/juce-7.0.5-vst3-wrapper.patch)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUARVO_WRAPPER_PATCH})

get_target_property(QUARVO_INSTALLED_MODULES juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(QUARVO_PATCHED_MODULES ${CMAKE_BINARY_DIR}/juce-patched)
set(QUARVO_PATCHED_CLIENT ${QUARVO_PATCHED_MODULES}/juce_audio_plugin_client)

find_program(QUARVO_PATCH_PROGRAM patch)
if(NOT QUARVO_PATCH_PROGRAM)
    message(FATAL_ERROR "The 'patch' program is needed to mend the framework's VST3 wrapper (scripts/setup.sh installs it).")
endif()

# The copy is made again only when the patch or the installed framework changed, so that an
# ordinary re-configure does not rebuild the wrapper.
file(SHA256 ${QUARVO_WRAPPER_PATCH} patch_hash)
file(SHA256 ${QUARVO_INSTALLED_MODULES}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp wrapper_hash)
set(stamp "JUCE ${JUCE_VERSION} wrapper ${wrapper_hash} patch ${patch_hash}")
set(stamp_file ${QUARVO_PATCHED_MODULES}/patched.stamp)
set(previous_stamp "")
if(EXISTS ${stamp_file})
    file(READ ${stamp_file} previous_stamp)
endif()

if(NOT previous_stamp STREQUAL stamp OR NOT EXISTS ${QUARVO_PATCHED_CLIENT})
    file(REMOVE_RECURSE ${QUARVO_PATCHED_MODULES})
    file(MAKE_DIRECTORY ${QUARVO_PATCHED_MODULES})
    file(COPY ${QUARVO_INSTALLED_MODULES}/juce_audio_plugin_client DESTINATION ${QUARVO_PATCHED_MODULES})
    # A dry run first: a wrapper the patch does not fit (another JUCE version) stays unchanged.
    foreach(pass --dry-run "")
        execute_process(
            COMMAND ${QUARVO_PATCH_PROGRAM} ${pass} --batch --forward --silent -p1 -d ${QUARVO_PATCHED_MODULES} -i ${QUARVO_WRAPPER_PATCH}
            RESULT_VARIABLE status
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(NOT status EQUAL 0)
            file(REMOVE_RECURSE ${QUARVO_PATCHED_MODULES})
            message(FATAL_ERROR
                "The framework's VST3 wrapper cannot be mended: ${QUARVO_WRAPPER_PATCH} does not apply to "
                "${QUARVO_INSTALLED_MODULES}/juce_audio_plugin_client (JUCE ${JUCE_VERSION}; the patch is made "
                "for Debian's JUCE 7.0.5).\n${output}")
        endif()
    endforeach()
    file(WRITE ${stamp_file} "${stamp}")
    message(STATUS "Mended the framework's VST3 wrapper in ${QUARVO_PATCHED_CLIENT}")
endif()

# The VST3 wrapper target compiles the patched copy (the deliverable also puts the copy's folder
# first on its include path, so that the wrapper's includes of its module resolve there too).
get_target_property(vst3_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(TRANSFORM vst3_sources REPLACE "^${QUARVO_INSTALLED_MODULES}/juce_audio_plugin_client/" "${QUARVO_PATCHED_CLIENT}/")
if(NOT vst3_sources MATCHES "${QUARVO_PATCHED_CLIENT}/juce_audio_plugin_client_VST3.cpp")
    message(FATAL_ERROR "The framework's VST3 wrapper target no longer names juce_audio_plugin_client_VST3.cpp: ${vst3_sources}")
endif()
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${vst3_sources})
