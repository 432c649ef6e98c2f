# One object library per folder of the library, combined into libquarvel.so at the root.
#   quarvel_add_unit(<target> SOURCES <files...> [DEPENDS <units...>] [USES <libraries...>]
#                    [HEADERS <unit headers...>])
# DEPENDS names the other units whose headers the folder includes; USES the outside libraries
# (Qt, Boost, OpenSSL, inih) its sources use. Outside libraries are private: no public header
# includes them, so their include paths never reach another folder or a user of the library.
# HEADERS names the unit's own public headers (the ones a user includes); they and every header
# of the project they include are installed.
function(quarvel_add_unit target)
  cmake_parse_arguments(UNIT "" "" "SOURCES;DEPENDS;USES;HEADERS" ${ARGN})
  add_library(${target} OBJECT ${UNIT_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${UNIT_DEPENDS} PRIVATE ${UNIT_USES})
  set_property(GLOBAL APPEND PROPERTY QUARVEL_UNITS ${target})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(header ${UNIT_HEADERS})
    set_property(GLOBAL APPEND PROPERTY QUARVEL_UNIT_HEADERS ${folder}/${header})
  endforeach()
endfunction()

# Embeds data files into a unit: each file becomes
# `quarvel::<symbol>`, a std::string_view over its bytes.
#   quarvel_embed_files(<target> <file> <symbol> [<file> <symbol>...])
function(quarvel_embed_files target)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs file symbol)
    set(input ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded_${symbol}.cpp)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
              -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
      DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
      COMMENT "Embedding ${file}")
    target_sources(${target} PRIVATE ${output})
  endwhile()
endfunction()
