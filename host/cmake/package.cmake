# The Debian package (make package, scripts/package.sh): the executable, a desktop entry, the
# icons at the sizes desktops ask for (made from the page's logo at build time) and AppStream
# metadata for software centres. dpkg-shlibdeps turns the libraries the executable links into
# the package's dependencies. A system install is updated by the package manager, so this build
# has no self-update (see CMakeLists.txt).
set(ZAMA_APP_ID "velmo.tutovakivra.cbt")
set(ZAMA_HOMEPAGE "https://github.com/velmo-tutovakivra/zama-cbt")
set(ZAMA_PACKAGE_MAINTAINER "ZAMA CBT maintainers <zama-cbt@tutovakivra.invalid>"
    CACHE STRING "The package's Maintainer field")

find_program(ZAMA_CONVERT NAMES convert)
if(NOT ZAMA_CONVERT)
  message(FATAL_ERROR "ImageMagick's convert is needed to make the package's icons (apt install imagemagick)")
endif()
set(ZAMA_LOGO "${CMAKE_CURRENT_SOURCE_DIR}/../public/logo.png")
set(ZAMA_ICONS "")
foreach(size 16 24 32 48 64 128 256 512)
  set(icon_dir "${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}")
  set(icon "${icon_dir}/${ZAMA_APP_ID}.png")
  add_custom_command(OUTPUT "${icon}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${icon_dir}"
    COMMAND "${ZAMA_CONVERT}" "${ZAMA_LOGO}" -resize ${size}x${size} -strip "PNG32:${icon}"
    DEPENDS "${ZAMA_LOGO}"
    COMMENT "Icon ${size}x${size}"
    VERBATIM)
  list(APPEND ZAMA_ICONS "${icon}")
  install(FILES "${icon}" DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(zama_icons ALL DEPENDS ${ZAMA_ICONS})

configure_file(packaging/${ZAMA_APP_ID}.metainfo.xml.in "${CMAKE_CURRENT_BINARY_DIR}/${ZAMA_APP_ID}.metainfo.xml" @ONLY)
install(TARGETS zama-cbt RUNTIME DESTINATION bin)
install(FILES packaging/${ZAMA_APP_ID}.desktop DESTINATION share/applications)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${ZAMA_APP_ID}.metainfo.xml" DESTINATION share/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zama-cbt)
string(REPLACE "-" "~" CPACK_PACKAGE_VERSION "${ZAMA_VERSION_IN_BUILD}")  # Debian orders ~ before a release
set(CPACK_PACKAGE_VENDOR "Velmo Tutovakivra")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sit your school's computer-based exams")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The exam client of a school's computer-based tests: a full-screen window in which a student\n\
signs in, reads the briefing and sits the paper. Every answer is kept on the computer at once and\n\
saved to the school's exam server in the background.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZAMA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZAMA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
