# Installing the library and the program: `cmake --install` and the Debian package (CPack).
#   bin/ferrymate, lib/libquarvel.so.<version> with its soname link and development link,
#   include/quarvel/<folder>/<header>.h (the unit headers and the project headers they include,
#   nothing else), lib/cmake/quarvel/ (find_package(quarvel CONFIG) -> quarvel::quarvel),
#   lib/pkgconfig/quarvel.pc, share/man/man1/ferrymate.1.gz.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUARVEL_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/quarvel)
set(QUARVEL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/quarvel)

# The project headers reachable from `roots` through `#include "..."` lines, roots included,
# as paths relative to the source folder. Private headers (internal/) are an error: a public
# header must never need one, or an installed tree would not compile.
function(quarvel_header_closure out_var)
  set(pending ${ARGN})
  set(seen)
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST seen)
      continue()
    endif()
    if(header MATCHES "/internal/")
      message(FATAL_ERROR "A public header includes the private header ${header}")
    endif()
    list(APPEND seen ${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" included "${line}")
      if(EXISTS ${PROJECT_SOURCE_DIR}/${included})
        list(APPEND pending ${included})
      else()
        message(FATAL_ERROR "${header} includes ${included}, which is not a path from the root")
      endif()
    endforeach()
  endwhile()
  list(SORT seen)
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

get_property(quarvel_unit_headers GLOBAL PROPERTY QUARVEL_UNIT_HEADERS)
quarvel_header_closure(quarvel_public_headers ${quarvel_unit_headers})
set(QUARVEL_PUBLIC_HEADERS ${quarvel_public_headers} CACHE INTERNAL "Installed headers")
foreach(header ${quarvel_public_headers})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${QUARVEL_INSTALL_INCLUDEDIR}/${folder})
endforeach()

install(TARGETS quarvel EXPORT quarvelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Unspecified)
install(TARGETS ferrymate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(EXPORT quarvelTargets NAMESPACE quarvel:: DESTINATION ${QUARVEL_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/quarvelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/quarvelConfig.cmake INSTALL_DESTINATION ${QUARVEL_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quarvelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quarvelConfig.cmake
              ${PROJECT_BINARY_DIR}/quarvelConfigVersion.cmake
        DESTINATION ${QUARVEL_INSTALL_CMAKEDIR})

# The pkg-config file finds its prefix from its own place, so the same file serves /usr,
# /usr/local, a temporary prefix and a tree unpacked with dpkg -x.
file(RELATIVE_PATH pc_to_prefix ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig
     ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/quarvel.pc.in ${PROJECT_BINARY_DIR}/quarvel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quarvel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Man pages are installed compressed, as Debian expects.
set(man_page ${PROJECT_BINARY_DIR}/ferrymate.1.gz)
add_custom_command(OUTPUT ${man_page}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/transfer/ferrymate.1 > ${man_page}
  DEPENDS ${PROJECT_SOURCE_DIR}/transfer/ferrymate.1 VERBATIM)
add_custom_target(ferrymate_man ALL DEPENDS ${man_page})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# One Debian package with the program, the library and its development files. Runtime
# dependencies come from dpkg-shlibdeps, never from a hand-written list.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ferrymate)
set(CPACK_PACKAGE_VENDOR "Quarvel")
set(CPACK_PACKAGE_CONTACT "Quarvel developers <developers@quarvel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Velumo's kit and texture transfer tool, with the Quarvel utility library")
set(CPACK_PACKAGE_DESCRIPTION
    "Ferrymate moves and copies the content kits and textures of the Velumo photo-album
application into the shared data folder, with a progress dialog. The package also holds
libquarvel, the utility library the tool is built on, with its headers, CMake package and
pkg-config file.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The reference of the installed API (Doxygen), from exactly the installed headers.
find_program(DOXYGEN_EXECUTABLE doxygen)
if(DOXYGEN_EXECUTABLE)
  set(DOC_OUTPUT_DIR ${PROJECT_BINARY_DIR}/doc)
  list(TRANSFORM quarvel_public_headers PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE doc_input)
  list(JOIN doc_input " " DOC_INPUT)
  configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
  add_custom_target(doc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DOC_OUTPUT_DIR}
    COMMAND ${DOXYGEN_EXECUTABLE} ${PROJECT_BINARY_DIR}/Doxyfile
    COMMENT "Reference in ${DOC_OUTPUT_DIR}/html/index.html" VERBATIM)
endif()
