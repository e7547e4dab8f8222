# Plays the combat ground in the window build under a virtual X server and checks what the HUD
# draws: the health bar over the tank shrinks after hits, a way pointer stands at the screen
# edge toward enemies out of view, and the settings window is drawn while the game stands.
#   cmake -DXVFB_RUN=... -DGAME=... -DCHECK=... -DOUT=dir -P WindowHud.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../../support/RunUnderXvfb.cmake")
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

# One window run: a fresh data folder, the input script, a screenshot after `seconds`. Tried
# again when it met another run's X server (see tests/support/RunUnderXvfb.cmake).
function(play name script seconds)
  file(WRITE "${OUT}/${name}.json" "${script}")
  file(MAKE_DIRECTORY "${OUT}/${name}-data")
  # The bar's length is measured by its green: without the red flash of a hit, which a shot
  # could otherwise catch.
  file(WRITE "${OUT}/${name}-data/SETTINGS" "{\"healthFlash\": false}")
  run_under_xvfb(60 COMMAND "${GAME}" --data-dir "${OUT}/${name}-data" --scene 7
              --seconds ${seconds} --input "${OUT}/${name}.json" --screenshot "${OUT}/${name}.png")
  expect_window_run("${OUT}/${name}.png")
endfunction()

# Driving up into the soldiers' fire.
set(drive "{\"events\": [{\"t\": 0.2, \"joystick\": [0.0, 1.0]}]}")
play(full "${drive}" 1)
play(hurt "${drive}" 5)
expect_check("the health bar shrinking" bar "${OUT}/full.png" "${OUT}/hurt.png")
expect_check("a way pointer at the edge" pointer "${OUT}/full.png")

# Escape opens the settings window; two moments of it must show the same standing game.
set(escape "{\"events\": [{\"t\": 0.3, \"key\": \"Escape\"}]}")
play(open-early "${escape}" 1.5)
play(open-later "${escape}" 3)
expect_check("the settings window over a standing game" settings "${OUT}/open-early.png"
             "${OUT}/open-later.png")
