# The viewer's resource files "zeva" and "displayModes". Their images are drawn at build time by the
# host tool zevaicongen (tools/icongen), the day and night style sheets are written from one template
# and a palette each, and the .qrc files are copied beside them; rcc compiles each resource file into a
# source of zevagui (DisplayMode's initDisplayModeResources() keeps them in the static library).
# Each command makes the build folder before it writes there (zevaicongen makes its own): Makefiles,
# unlike Ninja, run a custom command without making its output's folder.
set(ZEVA_RESOURCES_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/resources)
set(ZEVA_RESOURCES_BUILD_DIR ${CMAKE_CURRENT_BINARY_DIR}/resources)

set(ZEVA_ICONS_STAMP ${ZEVA_RESOURCES_BUILD_DIR}/icons.stamp)
add_custom_command(OUTPUT ${ZEVA_ICONS_STAMP}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:zevaicongen> ${ZEVA_RESOURCES_BUILD_DIR}/icons ${PROJECT_VERSION}
  COMMAND ${CMAKE_COMMAND} -E touch ${ZEVA_ICONS_STAMP}
  DEPENDS zevaicongen
  COMMENT "Drawing the viewer's icons")

set(ZEVA_STYLE_SHEETS "")
foreach(mode day night)
  set(sheet ${ZEVA_RESOURCES_BUILD_DIR}/${mode}_mode.qss)
  add_custom_command(OUTPUT ${sheet}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEVA_RESOURCES_BUILD_DIR}
    COMMAND ${CMAKE_COMMAND} -Dtemplate=${ZEVA_RESOURCES_SOURCE_DIR}/mode.qss.in
            -Dpalette=${ZEVA_RESOURCES_SOURCE_DIR}/${mode}.palette -Doutput=${sheet}
            -P ${ZEVA_RESOURCES_SOURCE_DIR}/stylesheet.cmake
    DEPENDS ${ZEVA_RESOURCES_SOURCE_DIR}/mode.qss.in ${ZEVA_RESOURCES_SOURCE_DIR}/${mode}.palette
            ${ZEVA_RESOURCES_SOURCE_DIR}/stylesheet.cmake
    COMMENT "Writing the ${mode} style sheet")
  list(APPEND ZEVA_STYLE_SHEETS ${sheet})
endforeach()
set(ZEVA_RESOURCE_INPUTS_zeva ${ZEVA_ICONS_STAMP})
set(ZEVA_RESOURCE_INPUTS_displayModes ${ZEVA_ICONS_STAMP} ${ZEVA_STYLE_SHEETS})

foreach(resource zeva displayModes)
  set(compiled ${ZEVA_RESOURCES_BUILD_DIR}/qrc_${resource}.cpp)
  add_custom_command(OUTPUT ${compiled}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEVA_RESOURCES_BUILD_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZEVA_RESOURCES_SOURCE_DIR}/${resource}.qrc
            ${ZEVA_RESOURCES_BUILD_DIR}/${resource}.qrc
    COMMAND Qt5::rcc --name ${resource} --output ${compiled} ${ZEVA_RESOURCES_BUILD_DIR}/${resource}.qrc
    DEPENDS ${ZEVA_RESOURCES_SOURCE_DIR}/${resource}.qrc ${ZEVA_RESOURCE_INPUTS_${resource}}
    COMMENT "Compiling the resource file ${resource}")
  set_source_files_properties(${compiled} PROPERTIES GENERATED ON SKIP_AUTOGEN ON)
  list(APPEND ZEVAGUI_RESOURCES ${compiled})
endforeach()

# The resources on their own: zevagui waits for them, and CI builds them with each generator.
add_custom_target(zevagui_resources DEPENDS ${ZEVAGUI_RESOURCES})
