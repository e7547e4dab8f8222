# Plays a fresh level in the window build at 540 x 960 (the phone's 9:16 at half its size) under a virtual X server:
# the tank drives onto the upgrade pad and the window opens; the last frame is checked.
#   cmake -DXVFB_RUN=... -DGAME=... -DCHECK=... -DSCRIPT=... -DOUT=dir -P UpgradeWindowScreenshot.cmake
# (Display numbers start at random and a run that found no display is tried again, as in the
# level screenshot test.)
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/data")
set(shot "${OUT}/upgrade.png")
foreach(attempt 1 2 3)
  string(RANDOM LENGTH 3 ALPHABET 0123456789 number)
  math(EXPR first "100 + ${number}")
  execute_process(
    COMMAND "${XVFB_RUN}" -a -n ${first} -s "-screen 0 540x960x24" "${GAME}"
            --data-dir "${OUT}/data" --scene 2 --window 540x960 --input "${SCRIPT}"
            --seconds 3.5 --screenshot "${shot}"
    RESULT_VARIABLE result
    ERROR_VARIABLE errors
    TIMEOUT 40)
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
  message(FATAL_ERROR "the screenshot does not show the upgrade window's bars in place")
endif()
