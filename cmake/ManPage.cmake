# d88_man_page(NAME): configures the man page NAME from NAME.in with the project's version and
# release date, and installs it: compressed where gzip is found, as distributions ship man pages;
# for Windows, which has no man, rendered as plain UTF-8 text (NAME.txt) where groff is found.
find_program(D88_GROFF groff)

function(d88_man_page name)
  set(D88_MAN_DATE ${D88_RELEASE_DATE})
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${name})
  configure_file(${name}.in ${page} @ONLY)
  if(WIN32)
    if(NOT D88_GROFF)
      message(WARNING "groff not found: the man page ${name} is not installed as text")
      return()
    endif()
    add_custom_command(OUTPUT ${page}.txt
      COMMAND ${CMAKE_COMMAND} -DGROFF=${D88_GROFF} -DPAGE=${page} -DTEXT=${page}.txt
        -P ${PROJECT_SOURCE_DIR}/cmake/RenderManPage.cmake
      DEPENDS ${page} ${PROJECT_SOURCE_DIR}/cmake/RenderManPage.cmake
      COMMENT "Rendering ${name} as text")
    add_custom_target(${name}-text ALL DEPENDS ${page}.txt)
    install(FILES ${page}.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})
  elseif(D88_GZIP)
    d88_compress(${page} ${name}-compressed)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()
