# Writes one of the viewer's style sheets: the template with every @NAME@ replaced by the palette's value.
#   cmake -Dtemplate=mode.qss.in -Dpalette=day.palette -Doutput=day_mode.qss -P stylesheet.cmake
# A palette holds NAME=value lines (NAME in capitals); other lines are comments. The template and the
# palette must name the same set: a name missing on either side stops the build.
file(STRINGS ${palette} entries REGEX "^[A-Z_]+=")
set(defined "")
foreach(entry IN LISTS entries)
  string(REGEX MATCH "^([A-Z_]+)=(.*)$" matched "${entry}")
  set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  list(APPEND defined ${CMAKE_MATCH_1})
endforeach()

file(READ ${template} text)
string(REGEX MATCHALL "@[A-Z_]+@" used "${text}")
string(REPLACE "@" "" used "${used}")
list(REMOVE_DUPLICATES used)
set(missing ${used})
list(REMOVE_ITEM missing ${defined})
set(unused ${defined})
list(REMOVE_ITEM unused ${used})
if(missing OR unused)
  message(FATAL_ERROR "${palette} does not fit ${template}: missing ${missing}; unused ${unused}")
endif()

configure_file(${template} ${output} @ONLY)
