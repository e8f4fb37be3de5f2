# The documents installed beside the programs, in share/doc/d88extract (or beside the programs
# on Windows): the licence and the README (the component `portable`: the .deb holds them in
# Debian's form), and the changelog. Where gzip is found and the system is not Windows, the
# changelog goes in compressed as changelog.gz, the name distributions give an upstream
# changelog.
if(WIN32)
  # Text files as Windows editors read them: CR LF line ends, and a licence that says its kind.
  foreach(document IN ITEMS LICENSE README.md CHANGELOG.md)
    set(name ${document})
    if(document STREQUAL "LICENSE")
      set(name LICENSE.txt)
    endif()
    # As they stand: nothing in them is a variable (@ONLY, and no @...@ in them).
    configure_file(${document} ${PROJECT_BINARY_DIR}/windows-text/${name} @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${PROJECT_BINARY_DIR}/windows-text/${name} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endforeach()
  return()
endif()
install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT portable)
if(D88_GZIP)
  set(d88_changelog ${PROJECT_BINARY_DIR}/changelog)
  configure_file(CHANGELOG.md ${d88_changelog} COPYONLY)
  d88_compress(${d88_changelog} changelog-compressed)
  install(FILES ${d88_changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
