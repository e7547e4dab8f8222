# Plays a fresh level in the window build at 540 x 960 (the phone's 9:16 at half its size) under a virtual X server:
# the tank drives onto the upgrade pad and the window opens; the last frame is checked.
#   cmake -DXVFB_RUN=... -DGAME=... -DCHECK=... -DSCRIPT=... -DOUT=dir -P UpgradeWindowScreenshot.cmake
# (The virtual X server is started as tests/support/RunUnderXvfb.cmake says.)
include("${CMAKE_CURRENT_LIST_DIR}/../../support/RunUnderXvfb.cmake")
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/data")
set(shot "${OUT}/upgrade.png")
run_under_xvfb(40 SCREEN 540x960x24 COMMAND "${GAME}"
            --data-dir "${OUT}/data" --scene 2 --window 540x960 --input "${SCRIPT}"
            --seconds 3.5 --cheats --screenshot "${shot}")
expect_window_run("${shot}")
expect_check("the upgrade window's bars in place" "${shot}")
