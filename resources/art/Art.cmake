# The editor's images and the model catalogue, painted at build time by quarvo_artgen from the
# model facts of the DSP library and the layout table in resources/art/. The result is the
# resource folder QUARVO_ART_DIR; contact sheets for review go to QUARVO_ART_REVIEW_DIR.
file(GLOB QUARVO_ARTGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(quarvo_artgen ${QUARVO_ARTGEN_SOURCES})
target_include_directories(quarvo_artgen PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_options(quarvo_artgen PRIVATE -Wall -Wextra)
target_link_libraries(quarvo_artgen PRIVATE quarvo_dsp quarvo_fonts PkgConfig::IMAGES)

set(QUARVO_ART_DIR ${CMAKE_BINARY_DIR}/resources/art CACHE INTERNAL "Generated resource folder")
set(QUARVO_ART_REVIEW_DIR ${CMAKE_BINARY_DIR}/resources/art-review)
set(QUARVO_ART_STAMP ${CMAKE_BINARY_DIR}/resources/art.stamp)

add_custom_command(
    OUTPUT ${QUARVO_ART_STAMP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUARVO_ART_DIR} ${QUARVO_ART_REVIEW_DIR}
    COMMAND quarvo_artgen ${QUARVO_ART_DIR} ${QUARVO_ART_REVIEW_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${QUARVO_ART_STAMP}
    DEPENDS quarvo_artgen
    COMMENT "Painting the editor's images and writing the model catalogue"
    VERBATIM)
add_custom_target(quarvo_art ALL DEPENDS ${QUARVO_ART_STAMP})
set_property(TARGET quarvo_art PROPERTY QUARVO_ART_DIR ${QUARVO_ART_DIR})

# The installed location the resource loader looks at first: JUCE's common application data
# folder (on Linux /opt) followed by Zorvek/QuarvoAmp.
install(DIRECTORY ${QUARVO_ART_DIR}/ DESTINATION /opt/Zorvek/QuarvoAmp COMPONENT resources)
