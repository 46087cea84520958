# Runs a scenario in a window under a virtual X server with Mesa's software renderer,
# then checks the screenshot it took. Called by CTest with:
#   -DXVFB_RUN= -DBINARY= -DCHECKER= -DSCENARIO= -DSHOT= -DEXPECT= -DWORK= [-DCONTENT=] [-DFONTS=]
# CONTENT, when given, is a content folder of the test's own; FONTS is copied into it.
# Prints "render screenshot skipped" (CTest then counts the test skipped) without xvfb-run.
include(${CMAKE_CURRENT_LIST_DIR}/ShotInWindow.cmake)
if(NOT XVFB_RUN)
  message("render screenshot skipped: xvfb-run is not installed")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
set(content_args "")
if(CONTENT)
  file(COPY ${CONTENT}/ DESTINATION ${WORK}/content)
  file(COPY ${FONTS} DESTINATION ${WORK}/content)
  set(content_args --content ${WORK}/content)
endif()
hg_shot_in_window(${SCENARIO} ${SHOT} "the scenario" "what ${EXPECT} says" ${content_args})
