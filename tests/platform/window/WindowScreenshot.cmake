# Boots a level in the window build under a virtual X server for two seconds of game time and
# checks the screenshot it leaves.
#   cmake -DXVFB_RUN=... -DGAME=... -DCHECK=... -DOUT=dir -P WindowScreenshot.cmake
# (The virtual X server is started as tests/support/RunUnderXvfb.cmake says.)
include("${CMAKE_CURRENT_LIST_DIR}/../../support/RunUnderXvfb.cmake")
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/data")
set(shot "${OUT}/shot.png")
run_under_xvfb(8 COMMAND "${GAME}" --data-dir "${OUT}/data" --scene 2
            --seconds 2 --screenshot "${shot}")
expect_window_run("${shot}")
expect_check("the level" "${shot}")
