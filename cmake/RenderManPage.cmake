# Renders the man page PAGE as plain UTF-8 text into TEXT with GROFF: no bold, underline or
# overstriking, and CR LF line ends, so that any editor on Windows shows it as it is.
#   cmake -DGROFF=... -DPAGE=... -DTEXT=... -P RenderManPage.cmake
execute_process(COMMAND ${GROFF} -k -man -Tutf8 -P-cbou
  INPUT_FILE ${PAGE} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
# With CR LF line ends, as Windows editors read text.
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
