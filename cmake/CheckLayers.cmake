# Checks the house's layers by reading every #include under src/ (run as a test: cmake -P).
#   platform/ never includes game/ or app/;
#   an engine folder includes only folders on a lower engine floor (or itself);
#   game/ never includes app/ nor a backend header (SDL, GL, OpenAL, Bullet, Recast/Detour);
#   a game folder includes only folders on a lower floor (or itself), so no two include each
#   other. A new folder, in the engine or the game, takes a floor here and in ARCHITECTURE.md.
# Prints every offending line with its file and fails when there is one.
cmake_minimum_required(VERSION 3.25)

set(ENGINE_FLOORS core web storage data services animation audio physics navigation ui tween input
    render camera window)
set(FLOORS effects flow ads combat camera hud upgrades units player loot base tutorial)
set(BACKEND_PATTERN "^(SDL|GL/|GLES|epoxy/|emscripten|AL/|al\\.h|alc\\.h|bullet/|Bullet|bt[A-Z]|LinearMath/|Recast|Detour|DetourCrowd|recastnavigation/)")

if(NOT SRC)
  message(FATAL_ERROR "CheckLayers: pass -DSRC=<source tree>/src")
endif()

# An include of `top`/<other>/... from `folder`, on `floor` of the list named `floors`, is
# refused when <other> stands on that floor or above.
macro(check_floor top floors)
  string(REGEX REPLACE "^${top}/([a-z]+)/.*" "\\1" other "${inc}")
  list(FIND ${floors} "${other}" otherFloor)
  if(NOT other STREQUAL folder AND otherFloor GREATER_EQUAL floor)
    string(APPEND problems "${rel}: ${top}/${folder} includes ${inc} from a floor at or above its own\n")
  endif()
endmacro()

set(problems "")
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
foreach(rel ${files})
  string(REGEX MATCH "^[a-z]+" top "${rel}")
  file(STRINGS "${SRC}/${rel}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(folder "")
  set(floor -1)
  if(top STREQUAL "game" OR top STREQUAL "platform")
    string(REGEX REPLACE "^${top}/([a-z]+)/.*" "\\1" folder "${rel}")
    if(top STREQUAL "game")
      list(FIND FLOORS "${folder}" floor)
    else()
      list(FIND ENGINE_FLOORS "${folder}" floor)
    endif()
    if(floor EQUAL -1)
      string(APPEND problems "${rel}: the folder ${top}/${folder} has no floor in cmake/CheckLayers.cmake\n")
    endif()
  endif()
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" inc "${line}")
    if(top STREQUAL "platform")
      if(inc MATCHES "^(game|app)/")
        string(APPEND problems "${rel}: the engine includes ${inc}\n")
      elseif(inc MATCHES "^platform/[a-z]+/")
        check_floor(platform ENGINE_FLOORS)
      endif()
    elseif(top STREQUAL "game")
      if(inc MATCHES "^app/")
        string(APPEND problems "${rel}: game code includes ${inc}\n")
      elseif(inc MATCHES "${BACKEND_PATTERN}" OR inc MATCHES "^platform/[a-z]+/(bullet|recast|gl|openal)/")
        string(APPEND problems "${rel}: game code includes the backend header ${inc}\n")
      elseif(inc MATCHES "^game/[a-z]+/")
        check_floor(game FLOORS)
      endif()
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Layer rules broken:\n${problems}")
endif()
list(LENGTH files count)
message(STATUS "Layers: ${count} files, every include keeps to its floor")
