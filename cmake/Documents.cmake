# The documents installed beside the programs, in share/doc/d88extract (or beside the programs
# on Windows): the licence, the README and the changelog. Where gzip is found and the system is
# not Windows, the changelog goes in compressed as changelog.gz, the name distributions give an
# upstream changelog.
install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(D88_GZIP AND NOT WIN32)
  set(d88_changelog ${PROJECT_BINARY_DIR}/changelog)
  configure_file(CHANGELOG.md ${d88_changelog} COPYONLY)
  add_custom_command(OUTPUT ${d88_changelog}.gz
    COMMAND ${D88_GZIP} -9nkf ${d88_changelog}
    DEPENDS ${d88_changelog}
    COMMENT "Compressing the changelog")
  add_custom_target(changelog-compressed ALL DEPENDS ${d88_changelog}.gz)
  install(FILES ${d88_changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
