# Runs tank_render_check under a virtual X server, retrying when the display it picked was
# still going away or was taken by another test starting at the same moment (see
# tests/support/RunUnderXvfb.cmake).
#   cmake -DXVFB_RUN=... -DCHECK=... -DOUT=dir -P RenderCheck.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../../support/RunUnderXvfb.cmake")
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
run_under_xvfb(50 SCREEN 1080x1920x24 COMMAND "${CHECK}" "${OUT}")
set(result "${xvfb_result}")
set(output "${xvfb_output}")
set(errors "${xvfb_errors}")
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the pictures are not right (${result}): ${errors}; see ${OUT}")
endif()
