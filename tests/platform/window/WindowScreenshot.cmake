# Boots a level in the window build under a virtual X server for two seconds of game time and
# checks the screenshot it leaves.
#   cmake -DXVFB_RUN=... -DGAME=... -DCHECK=... -DOUT=dir -P WindowScreenshot.cmake
# (The virtual X server is started as tests/support/RunUnderXvfb.cmake says.)
include("${CMAKE_CURRENT_LIST_DIR}/../../support/RunUnderXvfb.cmake")
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/data")
set(shot "${OUT}/shot.png")
run_under_xvfb(8 COMMAND "${GAME}" --data-dir "${OUT}/data" --scene 2
            --seconds 2 --screenshot "${shot}")
set(result "${xvfb_result}")
set(errors "${xvfb_errors}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the window build exited with '${result}': ${errors}")
endif()
if(NOT EXISTS "${shot}")
  message(FATAL_ERROR "no screenshot at ${shot}")
endif()
execute_process(COMMAND "${CHECK}" "${shot}" RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "the screenshot does not show the level")
endif()
