# A seed plays the same headless game on a machine without a network: the same command run
# as it is and inside a network namespace of its own (loopback only) prints the same status
# lines and leaves the same analytics. The run is one where the tank falls within seconds (the
# combat ground, with the saved stats of a tank that cannot survive there), so the bonus
# life's ad decides how the run goes on. Needs `unshare -n` (root); where it cannot make the
# namespace the test is skipped (exit code 77).
#   cmake -DGAME=... -DUNSHARE=... -DOUT=dir -P HeadlessWithoutNetwork.cmake
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${UNSHARE}" -n true RESULT_VARIABLE can)
if(NOT can EQUAL 0)
  message(STATUS "no network namespace can be made here (${can}): skipped")
  cmake_language(EXIT 77)
endif()
set(prefs "{\"GDPR Accept\": 1, \"AdServiceConsent\": 1, \"rate_us\": 1}")
foreach(run net nonet)
  file(MAKE_DIRECTORY "${OUT}/${run}")
  file(WRITE "${OUT}/${run}/prefs.json" "${prefs}")
  file(WRITE "${OUT}/${run}/Player_Stats.json"
       "{\"speedPoint\": 8, \"healthPoint\": 8, \"damagePoint\": 0}")
  set(command "${GAME}" --headless --autoplay --seed 4 --scene 7 --data-dir "${OUT}/${run}"
              --seconds 30)
  if(run STREQUAL "nonet")
    list(PREPEND command "${UNSHARE}" -n)
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE out_${run}
                  ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${run} run failed with '${result}': ${errors}")
  endif()
  file(READ "${OUT}/${run}/analytics.jsonl" events_${run})
endforeach()
if(NOT events_net MATCHES "\"event\":\"video_ads_watch\"")
  message(FATAL_ERROR "the run did not come to the bonus life's ad: ${events_net}")
endif()
if(NOT out_net STREQUAL out_nonet)
  message(FATAL_ERROR "without a network the game went otherwise:\n--- with\n${out_net}\n"
                      "--- without\n${out_nonet}")
endif()
if(NOT events_net STREQUAL events_nonet)
  message(FATAL_ERROR "without a network the analytics differ:\n${events_net}\n---\n${events_nonet}")
endif()
