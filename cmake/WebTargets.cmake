# The browser build's two programs, from the same objects:
# - tankgame (tankgame.js + .wasm here): runs under node with the host's files, the same flags,
#   lines and save files as the desktop binary (`node --no-experimental-fetch tankgame.js ...`);
# - the page (build/web/): index.html loads tankgame.js, whose game data comes in one package
#   file, keeps its data folder and navigation meshes in IndexedDB and draws with WebGL 2.
set(TANK_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the page is built")

set(WEB_LINK_OPTIONS
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # The socket library that libc's interface listing pulls in wants these two.
  -sEXPORTED_FUNCTIONS=_main,_htons,_ntohs)

target_link_options(tankgame PRIVATE ${WEB_LINK_OPTIONS} -sNODERAWFS=1 -sEXIT_RUNTIME=1
                    -sENVIRONMENT=node)

# The text face the game draws with: the desktop's CJK font cut down to the characters the
# shipped texts use (scripts/web-font), so the download stays small.
set(WEB_FONT_SOURCE /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH
    "The font the web build's subset is cut from")
file(GLOB_RECURSE WEB_TEXT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json)
set(WEB_STAGE ${CMAKE_BINARY_DIR}/stage)
add_custom_command(
  OUTPUT ${WEB_STAGE}/fonts/game.ttf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_STAGE}/fonts
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-font ${CMAKE_SOURCE_DIR}/assets
          ${WEB_FONT_SOURCE} ${WEB_STAGE}/fonts/game.ttf
  DEPENDS ${WEB_TEXT_FILES} ${CMAKE_SOURCE_DIR}/scripts/web-font
  COMMENT "Cutting the web font down to the game's texts"
  VERBATIM)
add_custom_target(web_font DEPENDS ${WEB_STAGE}/fonts/game.ttf)

file(GLOB_RECURSE WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_executable(tankgame_page src/app/main.cpp)
target_link_libraries(tankgame_page PRIVATE tank_app SDL2::SDL2)
add_dependencies(tankgame_page web_font)
set_target_properties(tankgame_page PROPERTIES OUTPUT_NAME tankgame RUNTIME_OUTPUT_DIRECTORY
                                                                     ${TANK_WEB_OUT})
target_link_options(tankgame_page PRIVATE ${WEB_LINK_OPTIONS} -sENVIRONMENT=web,worker
  -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,UTF8ToString
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${WEB_STAGE}/fonts/game.ttf@/fonts/game.ttf")
set_property(TARGET tankgame_page APPEND PROPERTY LINK_DEPENDS ${WEB_ASSET_FILES}
                                                  ${WEB_STAGE}/fonts/game.ttf)

# The page's own files, copied beside the program.
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
foreach(f ${WEB_PAGE_FILES})
  get_filename_component(name ${f} NAME)
  add_custom_command(OUTPUT ${TANK_WEB_OUT}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${f} ${TANK_WEB_OUT}/${name}
                     DEPENDS ${f} VERBATIM)
  list(APPEND WEB_PAGE_OUTPUTS ${TANK_WEB_OUT}/${name})
endforeach()
foreach(size 192 512)
  add_custom_command(OUTPUT ${TANK_WEB_OUT}/icon-${size}.png
                     COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-icon ${size} ${TANK_WEB_OUT}/icon-${size}.png
                     DEPENDS ${CMAKE_SOURCE_DIR}/scripts/web-icon VERBATIM)
  list(APPEND WEB_PAGE_OUTPUTS ${TANK_WEB_OUT}/icon-${size}.png)
endforeach()
add_custom_target(web_page ALL DEPENDS ${WEB_PAGE_OUTPUTS} tankgame_page)

# The level benchmark under node (build/web-obj/level.js), against the desktop's build/default/level
# (scripts/web-bench).
file(GLOB WEB_BENCH_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/support/*.cpp)
add_executable(level ${CMAKE_SOURCE_DIR}/bench/level.cpp ${WEB_BENCH_SUPPORT})
target_include_directories(level PRIVATE ${CMAKE_SOURCE_DIR}/bench)
target_link_libraries(level PRIVATE tank_app)
target_link_options(level PRIVATE ${WEB_LINK_OPTIONS} -sNODERAWFS=1 -sEXIT_RUNTIME=1
                    -sENVIRONMENT=node)
