# Boots a level in the window build under a virtual X server for two seconds of game time and
# checks the screenshot it leaves.
#   cmake -DXVFB_RUN=... -DGAME=... -DCHECK=... -DOUT=dir -P WindowScreenshot.cmake
#
# xvfb-run -a takes the first display number without a lock file. A server from a run just
# before can still be going away there, and the game then meets it instead of its own, is
# refused and sees no display. So the search starts at a random number, and a run that found
# no display is tried again.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/data")
set(shot "${OUT}/shot.png")
foreach(attempt 1 2 3)
  string(RANDOM LENGTH 3 ALPHABET 0123456789 number)
  math(EXPR first "100 + ${number}")
  execute_process(
    COMMAND "${XVFB_RUN}" -a -n ${first} "${GAME}" --data-dir "${OUT}/data" --scene 2
            --seconds 2 --screenshot "${shot}"
    RESULT_VARIABLE result
    ERROR_VARIABLE errors
    TIMEOUT 8)
  if(NOT (result EQUAL 2 AND errors MATCHES "no display"))
    break()
  endif()
  message(STATUS "attempt ${attempt} found no display: ${errors}")
endforeach()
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
