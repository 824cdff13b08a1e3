# Installation and the Debian package.
#
#   cmake --install build [--prefix /usr/local]     installs the two programs, their man pages,
#                                                   the README, the licence and the example data
#   cmake --build build --target package            builds morvalix_<version>-<revision>_<arch>.deb
#
# Both hold the licence (LICENSE, as the machine-readable copyright file Debian asks for); the
# package adds its Debian changelog. Nothing else may be installed: tests/packaging/packaging_test.sh
# checks the installed tree and the package against a written-down list of files, and runs lintian.

include(GNUInstallDirs)

# The documentation folder carries the package's name, whatever the project is called; a value
# given on the command line (-DCMAKE_INSTALL_DOCDIR=...) wins.
if("$CACHE{CMAKE_INSTALL_DOCDIR}" STREQUAL "")
  set(CMAKE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/morvalix")
  GNUInstallDirs_get_absolute_install_dir(CMAKE_INSTALL_FULL_DOCDIR CMAKE_INSTALL_DOCDIR DOCDIR)
endif()

install(TARGETS morvalix zelmor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages are installed compressed, as Debian keeps them; gzip -n leaves out the name and the
# time stamp, so the same page always gives the same bytes.  Without gzip they go in as written.
find_program(MORVALIX_GZIP gzip)
mark_as_advanced(MORVALIX_GZIP)
set(MORVALIX_MAN_PAGES morvalix.1 zelmor.1)
set(MORVALIX_MAN_FILES "")
if(MORVALIX_GZIP)
  set(MORVALIX_MAN_SUFFIX ".gz")
  foreach(page IN LISTS MORVALIX_MAN_PAGES)
    set(source "${PROJECT_SOURCE_DIR}/man/${page}")
    set(copy "${PROJECT_BINARY_DIR}/man/${page}")
    set(packed "${copy}.gz")
    add_custom_command(OUTPUT "${packed}"
      COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${copy}"
      COMMAND "${MORVALIX_GZIP}" -9 -n -f "${copy}"
      DEPENDS "${source}"
      COMMENT "Compressing man page ${page}"
      VERBATIM)
    list(APPEND MORVALIX_MAN_FILES "${packed}")
  endforeach()
  add_custom_target(morvalix_man_pages ALL DEPENDS ${MORVALIX_MAN_FILES})
else()
  set(MORVALIX_MAN_SUFFIX "")
  list(TRANSFORM MORVALIX_MAN_PAGES PREPEND "${PROJECT_SOURCE_DIR}/man/" OUTPUT_VARIABLE MORVALIX_MAN_FILES)
endif()
install(FILES ${MORVALIX_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Every example data file that the repository holds; the glob is looked at again at each build,
# so a new example is picked up without a fresh configure.
file(GLOB MORVALIX_EXAMPLES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/examples/*.dat")
install(FILES "${PROJECT_SOURCE_DIR}/README.md" ${MORVALIX_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(MORVALIX_MAINTAINER "MORVALIX developers <morvalix@example.org>")

# The machine-readable copyright file, made from LICENSE so that the two cannot differ: the
# licence's copyright line gives the Copyright field, and its text, each line one space in and
# each empty line a lone ".", the License paragraph.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" license)
if(NOT license MATCHES "Copyright \\(c\\) ([^\n]+)")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\"")
endif()
set(MORVALIX_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
string(FIND "${license}" "Permission is hereby granted" start)
if(start LESS 0)
  message(FATAL_ERROR "LICENSE does not hold the text of the MIT licence")
endif()
string(SUBSTRING "${license}" ${start} -1 license)
string(STRIP "${license}" license)
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " MORVALIX_LICENSE_BODY " ${license}")
configure_file("${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in" "${PROJECT_BINARY_DIR}/debian/copyright" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/debian/copyright" DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian changelog and lintian's overrides belong to the package only: their component is left
# out of a plain cmake --install, and the package is built from every component.
set(MORVALIX_CHANGELOG "${PROJECT_SOURCE_DIR}/cmake/debian/changelog")
if(MORVALIX_GZIP)
  set(MORVALIX_CHANGELOG "${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz")
  add_custom_command(OUTPUT "${MORVALIX_CHANGELOG}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/cmake/debian/changelog"
      "${PROJECT_BINARY_DIR}/debian/changelog.Debian"
    COMMAND "${MORVALIX_GZIP}" -9 -n -f "${PROJECT_BINARY_DIR}/debian/changelog.Debian"
    DEPENDS "${PROJECT_SOURCE_DIR}/cmake/debian/changelog"
    COMMENT "Compressing the Debian changelog"
    VERBATIM)
  add_custom_target(morvalix_debian_changelog ALL DEPENDS "${MORVALIX_CHANGELOG}")
  install(FILES "${MORVALIX_CHANGELOG}" DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
else()
  install(FILES "${MORVALIX_CHANGELOG}" DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME changelog.Debian
    COMPONENT debian EXCLUDE_FROM_ALL)
endif()
install(FILES "${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides" RENAME morvalix
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)

# The Debian package.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "morvalix")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# The Debian revision: the packaging's own version, counted again from 1 for each version of the
# programs (and named in the first entry of cmake/debian/changelog).
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_VENDOR "MORVALIX developers")
set(CPACK_PACKAGE_CONTACT "${MORVALIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "transform the variables of statistical data sets")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "morvalix reads a data set of up to 25 variables with up to 400 observations\n"
  "each, from a plain-text data file or typed at the keyboard, and makes new\n"
  "variables from it one at a time: logarithms, powers, roots, scaling,\n"
  "products, deflation, differences, lags and leads. Every transformation is\n"
  "checked against every observation before it is carried out, and the\n"
  "enlarged data set is saved in the same file format.\n"
  "\n"
  "zelmor rewrites numbers written in exponent notation into the plain decimal\n"
  "form that morvalix reads.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# One package of every component, the Debian-only files included.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

find_program(MORVALIX_DPKG dpkg)
mark_as_advanced(MORVALIX_DPKG)
if(MORVALIX_DPKG AND NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  execute_process(COMMAND "${MORVALIX_DPKG}" --print-architecture
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE dpkg_result ERROR_QUIET)
  if(NOT dpkg_result EQUAL 0)
    unset(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  endif()
endif()

# The dependencies are read off the binaries where dpkg-shlibdeps can; otherwise the C and C++
# run-time libraries that every build of the programs needs.
find_program(MORVALIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(MORVALIX_DPKG_SHLIBDEPS)
if(MORVALIX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()

set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git(/|$)" "/build/" "/\\\\.cache/")
include(CPack)

if(MORVALIX_TESTS)
  find_program(MORVALIX_BASH bash)
  find_program(MORVALIX_DPKG_DEB dpkg-deb)
  mark_as_advanced(MORVALIX_BASH MORVALIX_DPKG_DEB)
  if(MORVALIX_BASH AND MORVALIX_DPKG_DEB AND EXISTS "${CMAKE_CPACK_COMMAND}")
    add_test(NAME packaging
      COMMAND "${MORVALIX_BASH}" "${PROJECT_SOURCE_DIR}/tests/packaging/packaging_test.sh"
        "${PROJECT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}" "$<CONFIG>" "${MORVALIX_MAN_SUFFIX}"
        "${CMAKE_COMMAND}" "${CMAKE_CPACK_COMMAND}"
        "$<AND:$<CONFIG:Release,RelWithDebInfo,MinSizeRel>,$<NOT:$<BOOL:${MORVALIX_SANITIZE}>>>")
    set_tests_properties(packaging PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS packaging)
  endif()
endif()
