# Renders the man page PAGE as plain UTF-8 text into TEXT with GROFF: no bold, underline or
# overstriking, so that any editor shows it as it is.
#   cmake -DGROFF=... -DPAGE=... -DTEXT=... -P RenderManPage.cmake
execute_process(COMMAND ${GROFF} -k -man -Tutf8 -P-cbou
  INPUT_FILE ${PAGE} OUTPUT_FILE ${TEXT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
