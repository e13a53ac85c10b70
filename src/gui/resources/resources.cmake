# The viewer's resource files "zeva" and "displayModes". Their images are drawn at build time by the
# host tool zevaicongen; the .qrc files and the style sheets are copied beside them and compiled with rcc
# into sources of zevagui (DisplayMode's initDisplayModeResources() keeps them in the static library).
set(ZEVA_RESOURCES_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/resources)
set(ZEVA_RESOURCES_BUILD_DIR ${CMAKE_CURRENT_BINARY_DIR}/resources)

file(GLOB ZEVA_ICONGEN_SOURCES CONFIGURE_DEPENDS ${ZEVA_RESOURCES_SOURCE_DIR}/icongen/*.cpp
  ${ZEVA_RESOURCES_SOURCE_DIR}/icongen/*.h)
add_executable(zevaicongen ${ZEVA_ICONGEN_SOURCES})
target_link_libraries(zevaicongen PRIVATE Qt5::Gui)

set(ZEVA_ICONS_STAMP ${ZEVA_RESOURCES_BUILD_DIR}/icons.stamp)
add_custom_command(OUTPUT ${ZEVA_ICONS_STAMP}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:zevaicongen> ${ZEVA_RESOURCES_BUILD_DIR}/icons ${PROJECT_VERSION}
  COMMAND ${CMAKE_COMMAND} -E touch ${ZEVA_ICONS_STAMP}
  DEPENDS zevaicongen
  COMMENT "Drawing the viewer's icons")

# The style sheets are copied once, by one command: "displayModes" holds them.
set(ZEVA_STYLE_SHEET_COPIES ${ZEVA_RESOURCES_BUILD_DIR}/day_mode.qss ${ZEVA_RESOURCES_BUILD_DIR}/night_mode.qss)
add_custom_command(OUTPUT ${ZEVA_STYLE_SHEET_COPIES}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZEVA_RESOURCES_SOURCE_DIR}/day_mode.qss
          ${ZEVA_RESOURCES_SOURCE_DIR}/night_mode.qss ${ZEVA_RESOURCES_BUILD_DIR}
  DEPENDS ${ZEVA_RESOURCES_SOURCE_DIR}/day_mode.qss ${ZEVA_RESOURCES_SOURCE_DIR}/night_mode.qss
  COMMENT "Copying the style sheets")
set(ZEVA_RESOURCE_INPUTS_zeva ${ZEVA_ICONS_STAMP})
set(ZEVA_RESOURCE_INPUTS_displayModes ${ZEVA_ICONS_STAMP} ${ZEVA_STYLE_SHEET_COPIES})

foreach(resource zeva displayModes)
  set(compiled ${ZEVA_RESOURCES_BUILD_DIR}/qrc_${resource}.cpp)
  add_custom_command(OUTPUT ${compiled}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZEVA_RESOURCES_SOURCE_DIR}/${resource}.qrc
            ${ZEVA_RESOURCES_BUILD_DIR}
    COMMAND Qt5::rcc --name ${resource} --output ${compiled} ${ZEVA_RESOURCES_BUILD_DIR}/${resource}.qrc
    DEPENDS ${ZEVA_RESOURCES_SOURCE_DIR}/${resource}.qrc ${ZEVA_RESOURCE_INPUTS_${resource}}
    COMMENT "Compiling the resource file ${resource}")
  set_source_files_properties(${compiled} PROPERTIES GENERATED ON SKIP_AUTOGEN ON)
  list(APPEND ZEVAGUI_RESOURCES ${compiled})
endforeach()
