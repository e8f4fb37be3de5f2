# The packages, made by CPack from the install rules: on Linux a .deb and a .tar.gz of the
# programs; from a Windows build a .zip with the notices of the MinGW-w64
# runtime its programs link in (the C runtime and winpthreads, and GCC's runtime libraries).
# `cpack` in a configured build tree writes them into D88_PACKAGE_DIRECTORY.
set(CPACK_PACKAGE_NAME d88extract)
set(CPACK_PACKAGE_VENDOR "The d88extract authors")
set(CPACK_PACKAGE_CONTACT "The d88extract authors <maintainers@users.noreply.c-seed-a1c10399.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "extract the files of D88 floppy disk images")
set(CPACK_PACKAGE_DESCRIPTION
  "D88 image files hold the floppy disks of Japanese home computers, one or more\n"
  "disks back to back. d88extract lists the directory of every disk and writes\n"
  "each file's contents into the current directory. d88 info shows what the\n"
  "disks hold and what is damaged without writing anything, also as JSON, and\n"
  "d88 extract writes a folder per disk with names readable on any host, never\n"
  "leaving a lost or half-written file.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(D88_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages CACHE PATH "Where cpack writes the packages")
set(CPACK_PACKAGE_DIRECTORY ${D88_PACKAGE_DIRECTORY})
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # The Windows programs link the MinGW-w64 runtime in; its notices go with them.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "64")
    set(d88_windows win64)
  else()
    set(d88_windows win32)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  foreach(notice IN ITEMS mingw-w64-common gcc-mingw-w64-base)
    set(copyright /usr/share/doc/${notice}/copyright)
    if(EXISTS ${copyright})
      configure_file(${copyright} ${PROJECT_BINARY_DIR}/windows-text/licenses/${notice}.txt
        NEWLINE_STYLE CRLF)
      install(FILES ${PROJECT_BINARY_DIR}/windows-text/licenses/${notice}.txt DESTINATION licenses)
    endif()
  endforeach()
  set(CPACK_PACKAGE_FILE_NAME "d88extract-${PROJECT_VERSION}-${d88_windows}")
  set(CPACK_SOURCE_GENERATOR "")
else()
  set(CPACK_GENERATOR "DEB;TGZ")
  set(CPACK_PACKAGE_FILE_NAME "d88extract-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
  # The source tarball is the commit's, made by make-packages with git archive.
  set(CPACK_SOURCE_GENERATOR "")

  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  include(cmake/DebianDocs.cmake)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageByGenerator.cmake)
endif()

include(CPack)
