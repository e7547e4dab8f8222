# Runs tank_render_check under a virtual X server, retrying when the display it picked was
# still going away (see tests/platform/window/WindowScreenshot.cmake).
#   cmake -DXVFB_RUN=... -DCHECK=... -DOUT=dir -P RenderCheck.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
foreach(attempt 1 2 3)
  string(RANDOM LENGTH 3 ALPHABET 0123456789 number)
  math(EXPR first "100 + ${number}")
  execute_process(
    COMMAND "${XVFB_RUN}" -a -n ${first} -s "-screen 0 1080x1920x24" "${CHECK}" "${OUT}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 50)
  if(NOT (result EQUAL 2 AND errors MATCHES "display"))
    break()
  endif()
  message(STATUS "attempt ${attempt} found no display: ${errors}")
endforeach()
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the pictures are not right (${result}): ${errors}; see ${OUT}")
endif()
