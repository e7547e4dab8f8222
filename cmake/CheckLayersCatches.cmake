# Shows that cmake/CheckLayers.cmake catches what it is there to catch (run as a test: cmake -P).
# Each case plants one file with one include in a tree of its own under WORK and runs the check
# on it; a case with a message expects the check to fail naming it, one without expects a pass.
cmake_minimum_required(VERSION 3.25)

if(NOT WORK OR NOT CHECK)
  message(FATAL_ERROR "CheckLayersCatches: pass -DWORK=<scratch folder> -DCHECK=<CheckLayers.cmake>")
endif()

# file | include | what the failure says (empty: the tree is clean)
set(CASES
  "platform/storage/PreferenceStore.cpp|platform/data/Reflection.h|platform/storage includes platform/data/Reflection.h from a floor at or above"
  "platform/ui/Button.cpp|platform/input/InputRecorder.h|platform/ui includes platform/input/InputRecorder.h from a floor at or above"
  "platform/core/Engine.cpp|platform/window/Window.h|platform/core includes platform/window/Window.h from a floor at or above"
  "platform/gadgets/Gadget.h|platform/core/Engine.h|the folder platform/gadgets has no floor"
  "platform/physics/Rigidbody.h|game/combat/BaseEntity.h|the engine includes game/combat/BaseEntity.h"
  "game/flow/Saver.cpp|game/base/Barrack.h|game/flow includes game/base/Barrack.h from a floor at or above"
  "game/units/Bot.cpp|btBulletDynamicsCommon.h|game code includes the backend header btBulletDynamicsCommon.h"
  "game/hud/Bars.cpp|app/GameApp.h|game code includes app/GameApp.h"
  "platform/input/InputRecorder.h|platform/ui/WidgetObserver.h|"
  "platform/data/AssetDatabase.cpp|platform/storage/TextFile.h|"
  "game/base/Barrack.cpp|game/flow/Saver.h|")

file(REMOVE_RECURSE "${WORK}")
set(failures "")
set(n 0)
foreach(case IN LISTS CASES)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 planted)
  list(GET parts 1 include)
  list(LENGTH parts count)
  set(expected "")
  if(count GREATER 2)
    list(GET parts 2 expected)
  endif()
  math(EXPR n "${n} + 1")
  set(tree "${WORK}/case${n}/src")
  file(WRITE "${tree}/${planted}" "#include \"${include}\"\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSRC=${tree} -P "${CHECK}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # The check's message comes wrapped to the terminal's width: compare it as one line.
  string(REGEX REPLACE "[ \t\r\n]+" " " said "${out}${err}")
  string(FIND "${said}" "${expected}" at)
  if(expected STREQUAL "" AND NOT rc EQUAL 0)
    string(APPEND failures "${planted} including ${include} was refused:\n${err}\n")
  elseif(NOT expected STREQUAL "" AND (rc EQUAL 0 OR at EQUAL -1))
    string(APPEND failures "${planted} including ${include} was not refused as \"${expected}\":\n${out}${err}\n")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")

if(failures)
  message(FATAL_ERROR "The layer check missed:\n${failures}")
endif()
message(STATUS "Layers check: ${n} planted trees judged as expected")
