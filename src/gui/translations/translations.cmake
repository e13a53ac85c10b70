# The resource file "translations": zeva3d_fi.ts is compiled with lrelease at build time and the .qm
# with rcc into the static library zevatranslations. Both programs install their translators in
# ZEVAApplication, so zevautils links the library and registers the resource there (Q_INIT_RESOURCE);
# included where zevautils is defined.
set(ZEVA_TRANSLATIONS_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ZEVA_TRANSLATIONS_BUILD_DIR ${CMAKE_CURRENT_BINARY_DIR}/translations)
set(ZEVA_TRANSLATION_SOURCES ${ZEVA_TRANSLATIONS_SOURCE_DIR}/zeva3d_fi.ts)
set(ZEVA_TRANSLATIONS_QRC ${ZEVA_TRANSLATIONS_SOURCE_DIR}/translations.qrc)

set(ZEVA_TRANSLATIONS_COMPILED ${ZEVA_TRANSLATIONS_BUILD_DIR}/qrc_translations.cpp)
add_custom_command(OUTPUT ${ZEVA_TRANSLATIONS_COMPILED}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEVA_TRANSLATIONS_BUILD_DIR}
  COMMAND Qt5::lrelease -silent ${ZEVA_TRANSLATION_SOURCES} -qm ${ZEVA_TRANSLATIONS_BUILD_DIR}/zeva3d_fi.qm
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZEVA_TRANSLATIONS_QRC} ${ZEVA_TRANSLATIONS_BUILD_DIR}
  COMMAND Qt5::rcc --name translations --output ${ZEVA_TRANSLATIONS_COMPILED}
          ${ZEVA_TRANSLATIONS_BUILD_DIR}/translations.qrc
  DEPENDS ${ZEVA_TRANSLATION_SOURCES} ${ZEVA_TRANSLATIONS_QRC}
  COMMENT "Compiling the resource file translations")
set_source_files_properties(${ZEVA_TRANSLATIONS_COMPILED} PROPERTIES GENERATED ON SKIP_AUTOGEN ON)

add_library(zevatranslations STATIC ${ZEVA_TRANSLATIONS_COMPILED})
target_link_libraries(zevatranslations PRIVATE Qt5::Core)
# The completeness test refreshes a copy of the .ts from the sources with this folder's script.
target_compile_definitions(zevatranslations INTERFACE
  ZEVA_TRANSLATIONS_SOURCE_DIR="${ZEVA_TRANSLATIONS_SOURCE_DIR}")
target_link_libraries(zevautils PUBLIC zevatranslations)
