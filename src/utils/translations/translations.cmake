# The resource file "translations": zeva3d_fi.ts is compiled with lrelease at build time and the .qm
# with rcc into a source of zevautils, whose ZEVAApplication installs the translators of both programs
# and registers the resource (Q_INIT_RESOURCE). Included where zevautils is defined.
set(ZEVA_TRANSLATIONS_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ZEVA_TRANSLATIONS_BUILD_DIR ${CMAKE_CURRENT_BINARY_DIR}/utils/translations)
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

target_sources(zevautils PRIVATE ${ZEVA_TRANSLATIONS_COMPILED})
