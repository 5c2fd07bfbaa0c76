# cmake -DMANUAL=page.1 -DOUTPUT=page.txt -DGROFF=/usr/bin/groff -P ManualText.cmake
# Renders a manual page as plain ASCII text without overstriking or
# hyphenation, with Windows line ends, for readers who have no man.
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-cbou -rHY=0 ${MANUAL}
  OUTPUT_VARIABLE text
  ERROR_VARIABLE problems
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT problems STREQUAL "")
  message(FATAL_ERROR "groff could not render ${MANUAL} (${status}): ${problems}")
endif()
# The page's blank top and bottom margins go; CR LF ends every line.
string(REGEX REPLACE "^\n+" "" text "${text}")
string(REGEX REPLACE "\n\n+$" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
