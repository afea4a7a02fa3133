# The factory preset database, generated at build time by quarvo_presetgen. The generator
# compiles the chain record's writer directly (linking quarvo_core would be a cycle: the core
# embeds the generator's output). Included from the top-level list so that quarvo_core, in the
# same directory, can take the generated source.
add_executable(quarvo_presetgen
    ${CMAKE_CURRENT_LIST_DIR}/PresetGen.cpp
    ${CMAKE_SOURCE_DIR}/core/ChainState.cpp
    ${CMAKE_SOURCE_DIR}/core/XmlSafety.cpp)
target_include_directories(quarvo_presetgen PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
target_compile_options(quarvo_presetgen PRIVATE ${QUARVO_DSP_FLAGS} -Wall -Wextra)
target_link_libraries(quarvo_presetgen PRIVATE quarvo_dsp PkgConfig::SQLITE3)

set(QUARVO_PRESETS_DIR ${CMAKE_BINARY_DIR}/presets)
set(QUARVO_FACTORY_PRESETS_SOURCE ${QUARVO_PRESETS_DIR}/FactoryPresetsImage.cpp)
add_custom_command(
    OUTPUT ${QUARVO_FACTORY_PRESETS_SOURCE} ${QUARVO_PRESETS_DIR}/Presets.db
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUARVO_PRESETS_DIR}
    COMMAND quarvo_presetgen ${QUARVO_PRESETS_DIR}
    DEPENDS quarvo_presetgen
    COMMENT "Generating the factory preset database"
    VERBATIM)
