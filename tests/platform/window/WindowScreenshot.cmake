# Boots a level in the window build under a virtual X server for two seconds of game time and
# checks the screenshot it leaves.
#   cmake -DXVFB_RUN=... -DGAME=... -DCHECK=... -DOUT=dir -P WindowScreenshot.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/data")
set(shot "${OUT}/shot.png")
execute_process(
  COMMAND "${XVFB_RUN}" -a "${GAME}" --data-dir "${OUT}/data" --scene 2 --seconds 2
          --screenshot "${shot}"
  RESULT_VARIABLE result
  TIMEOUT 25)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the window build exited with '${result}'")
endif()
if(NOT EXISTS "${shot}")
  message(FATAL_ERROR "no screenshot at ${shot}")
endif()
execute_process(COMMAND "${CHECK}" "${shot}" RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "the screenshot does not show the level")
endif()
