# The documents installed beside the programs, in share/doc/d88extract (or beside the programs
# on Windows): the licence and the README (the component `portable`: the .deb holds them in
# Debian's form), and the changelog. Where gzip is found and the system is not Windows, the
# changelog goes in compressed as changelog.gz, the name distributions give an upstream
# changelog.
install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT portable)
if(D88_GZIP AND NOT WIN32)
  set(d88_changelog ${PROJECT_BINARY_DIR}/changelog)
  configure_file(CHANGELOG.md ${d88_changelog} COPYONLY)
  d88_compress(${d88_changelog} changelog-compressed)
  install(FILES ${d88_changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
