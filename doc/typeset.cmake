# groff prints its warnings and still writes a PDF; a warning here is a fault
# of the source (an unknown glyph drops letters from the page), so it fails
# the build and leaves no half-right manual behind.
execute_process(COMMAND "${GROFF}" -ms -Tpdf -wall "${SOURCE}"
  OUTPUT_FILE "${OUTPUT}.tmp"
  ERROR_VARIABLE warnings
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
  file(REMOVE "${OUTPUT}.tmp")
  message(FATAL_ERROR "groff could not typeset ${SOURCE} cleanly (${rc}):\n${warnings}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
