# Builds, natively, what the page's test compares the page with: d88 and the images the test
# opens, in a build of their own (BUILD), from the sources at SOURCE.
#   cmake -DSOURCE=... -DBUILD=... -P build_native_programs.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -DCMAKE_BUILD_TYPE=Release
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the native build for the page's test could not be configured")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --parallel --target d88 make_page_images
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the native programs for the page's test could not be built")
endif()
