# The pilot plays a first run in the window build under a virtual X server: the consent panel,
# the whole tutorial and the start of the first level, on the fixed clock. Then the same run
# headless: a window session that autoplays must leave the very files the headless one leaves.
# `--fps 0` lets the fixed clock run as fast as the frames draw; it is still one 1/60 s step
# per frame, so the game is the same.
#   cmake -DXVFB_RUN=... -DGAME=... -DCHECK=... -DOUT=dir -P WindowAutoplay.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../support/RunUnderXvfb.cmake")
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/probe" "${OUT}/window" "${OUT}/headless")
set(shot "${OUT}/autoplay.png")

# How long the pilot takes: a headless run finds when level 1 loads (the status line every
# five seconds before it), and the window plays ten seconds past that.
execute_process(COMMAND "${GAME}" --headless --autoplay --seed 1 --data-dir "${OUT}/probe"
                        --seconds 400
                RESULT_VARIABLE result OUTPUT_VARIABLE probe ERROR_VARIABLE errors TIMEOUT 120)
string(FIND "${probe}" "Scene 2 loaded" at)
if(NOT result EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "headless, the pilot did not reach level 1 in 400 s (${result}): ${errors}")
endif()
string(SUBSTRING "${probe}" 0 ${at} before)
string(REGEX MATCHALL "\\[[0-9]+s\\]" stamps "${before}")
list(GET stamps -1 last)
string(REGEX REPLACE "[^0-9]" "" last "${last}")
math(EXPR seconds "${last} + 10")
message(STATUS "level 1 loads after ${last} s of game time; the window plays ${seconds} s")

run_under_xvfb(500 COMMAND "${GAME}" --window 360x640 --fps 0 --autoplay --seed 1
               --data-dir "${OUT}/window"
               --seconds ${seconds} --screenshot "${shot}")
expect_window_run("${shot}")
string(REGEX MATCHALL "Scene [0-9] loaded" scenes "${xvfb_output}")
if(NOT scenes STREQUAL "Scene 0 loaded;Scene 1 loaded;Scene 2 loaded")
  message(FATAL_ERROR "the window run went through '${scenes}', not boot, tutorial, level 1")
endif()

file(READ "${OUT}/window/prefs.json" prefs)
if(NOT prefs MATCHES "\"Tutorial\": 1")
  message(FATAL_ERROR "the tutorial is not marked done: ${prefs}")
endif()
file(READ "${OUT}/window/analytics.jsonl" events)
foreach(line
        "{\"event\":\"level_finish\",\"params\":{\"level_number\":2,"
        "\"result\":\"win\""
        "{\"event\":\"level_start\",\"params\":{\"level_number\":2,")
  string(FIND "${events}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no ${line} in the analytics: ${events}")
  endif()
endforeach()

expect_check("the level" "${shot}")

execute_process(COMMAND "${GAME}" --headless --autoplay --seed 1 --data-dir "${OUT}/headless"
                        --seconds ${seconds}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the headless run failed with '${result}': ${errors}")
endif()
file(GLOB saved RELATIVE "${OUT}/window" "${OUT}/window/*")
file(GLOB again RELATIVE "${OUT}/headless" "${OUT}/headless/*")
if(NOT saved STREQUAL again)
  message(FATAL_ERROR "the window left '${saved}', the headless run '${again}'")
endif()
# The lock file names the process that held the folder, which differs from run to run.
list(REMOVE_ITEM saved game.lock)
foreach(name ${saved})
  file(READ "${OUT}/window/${name}" a)
  file(READ "${OUT}/headless/${name}" b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${name} differs between the window and the headless run")
  endif()
endforeach()
