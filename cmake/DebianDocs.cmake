# What a Debian package holds beside the programs in /usr/share/doc/d88extract: the copyright
# file (the licence, in Debian's machine-readable form), the README compressed, and the Debian
# changelog, compressed, dated the day of the release; in the
# component `debian`, which only the .deb installs: `cmake --install` to any prefix, and the
# .tar.gz, leave it out.

# The release date as seconds since 1970 (days from the civil date, at noon UTC), so that the
# changelog's date in RFC 2822 form comes from the one date the project keeps.
string(REPLACE "-" ";" d88_date ${D88_RELEASE_DATE})
list(GET d88_date 0 y)
list(GET d88_date 1 m)
list(GET d88_date 2 d)
set(y_march ${y})
if(m LESS_EQUAL 2)
  math(EXPR y_march "${y} - 1")
endif()
math(EXPR era "${y_march} / 400")
math(EXPR year_of_era "${y_march} - ${era} * 400")
math(EXPR month_from_march "(${m} + 9) % 12")
math(EXPR day_of_year "(153 * ${month_from_march} + 2) / 5 + ${d} - 1")
math(EXPR day_of_era
  "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
math(EXPR seconds "${days} * 86400 + 43200")
set(d88_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${seconds})
string(TIMESTAMP D88_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(d88_saved_epoch STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${d88_saved_epoch}")
endif()

set(d88_debian ${PROJECT_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.Debian.in ${d88_debian}/changelog.Debian
  @ONLY)
# The copyright in Debian's machine-readable form, the one licence text of the package: the
# licence's own notice line as the Copyright field, its text as the License paragraph.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE d88_licence_lines)
set(d88_copyright_line "")
set(d88_licence_text "")
foreach(line IN LISTS d88_licence_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(d88_copyright_line "${CMAKE_MATCH_1}")
  elseif(d88_copyright_line STREQUAL "")
    continue()  # the licence's name, above its notice
  elseif(line STREQUAL "")
    string(APPEND d88_licence_text "\n .")
  else()
    string(APPEND d88_licence_text "\n ${line}")
  endif()
endforeach()
string(REGEX REPLACE "^\n \\." "" d88_licence_text "${d88_licence_text}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in ${d88_debian}/copyright @ONLY)
# Debian compresses the documents it ships; the README is the largest.
configure_file(${PROJECT_SOURCE_DIR}/README.md ${d88_debian}/README.md COPYONLY)
install(FILES ${d88_debian}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT debian EXCLUDE_FROM_ALL)
if(D88_GZIP)
  d88_compress(${d88_debian}/changelog.Debian debian-changelog-compressed)
  d88_compress(${d88_debian}/README.md debian-readme-compressed)
  install(FILES ${d88_debian}/changelog.Debian.gz ${d88_debian}/README.md.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
endif()

# The package is made for users of Debian-based systems, not uploaded to Debian: its first
# changelog entry closes no bug that asks for it.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME d88extract COMPONENT debian
  EXCLUDE_FROM_ALL)
