# run_under_xvfb(<timeout seconds> [SCREEN WxHxD] COMMAND <program> <args>...)
# Runs a program under its own virtual X server and sets `xvfb_result`, `xvfb_output` and
# `xvfb_errors` in the caller's scope.
#
# xvfb-run -a takes the first display number without a lock file. A server from a run just
# before can still be going away there, and the program then meets it instead of its own, is
# refused and sees no display. So the search starts at a random number, and a run that found no
# display (exit 2 and "display" in its errors) is tried again, three times at most.
function(run_under_xvfb timeout)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SCREEN" "COMMAND")
  set(screen_args "")
  if(arg_SCREEN)
    set(screen_args -s "-screen 0 ${arg_SCREEN}")
  endif()
  foreach(attempt 1 2 3)
    string(RANDOM LENGTH 3 ALPHABET 0123456789 number)
    math(EXPR first "100 + ${number}")
    execute_process(
      COMMAND "${XVFB_RUN}" -a -n ${first} ${screen_args} ${arg_COMMAND}
      RESULT_VARIABLE result
      OUTPUT_VARIABLE output
      ERROR_VARIABLE errors
      TIMEOUT ${timeout})
    if(NOT (result EQUAL 2 AND errors MATCHES "display"))
      break()
    endif()
    message(STATUS "attempt ${attempt} found no display: ${errors}")
  endforeach()
  set(xvfb_result "${result}" PARENT_SCOPE)
  set(xvfb_output "${output}" PARENT_SCOPE)
  set(xvfb_errors "${errors}" PARENT_SCOPE)
endfunction()

# expect_window_run(<screenshot>) fails the test unless the last run_under_xvfb ended well and
# left its screenshot.
function(expect_window_run shot)
  if(NOT xvfb_result EQUAL 0 OR NOT EXISTS "${shot}")
    message(FATAL_ERROR "the window run for ${shot} failed with '${xvfb_result}': ${xvfb_errors}")
  endif()
endfunction()

# expect_check(<what it shows> <checker args>...) runs the test's picture checker (${CHECK}) and
# fails the test, naming what the picture should have shown, when it refuses.
function(expect_check what)
  execute_process(COMMAND "${CHECK}" ${ARGN} RESULT_VARIABLE checked)
  if(NOT checked EQUAL 0)
    message(FATAL_ERROR "the screenshot does not show ${what} (${CHECK} ${ARGN})")
  endif()
endfunction()
