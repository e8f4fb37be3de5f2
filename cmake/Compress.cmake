# d88_compress(FILE TARGET): compresses FILE into FILE.gz at build time (gzip -9n: the best
# compression, no name or time stored, so that the same file compresses to the same bytes), as
# part of the default build under the target name TARGET. Where gzip is not found it does
# nothing, and D88_GZIP is false.
find_program(D88_GZIP gzip)

function(d88_compress file target)
  if(NOT D88_GZIP)
    return()
  endif()
  add_custom_command(OUTPUT ${file}.gz
    COMMAND ${D88_GZIP} -9nkf ${file}
    DEPENDS ${file}
    COMMENT "Compressing ${file}")
  add_custom_target(${target} ALL DEPENDS ${file}.gz)
endfunction()
