# Plays level LEVEL in a window under a virtual X server until its intro is over, takes a
# screenshot and checks it against EXPECT, which tells the level's own ground and sky from
# the frame's defaults. Called by CTest with:
#   -DXVFB_RUN= -DBINARY= -DCHECKER= -DLEVEL= -DSCENE= -DEXPECT= -DWORK=
# The intro lasts the title's 5.5 s and 9 s for each of the level's cutscenes, read from
# its scene file. A level whose camera does not yet set a sky of its own is still being
# built: the test prints "render screenshot skipped" (CTest counts it skipped) until it does.
include(${CMAKE_CURRENT_LIST_DIR}/ShotInWindow.cmake)
if(NOT XVFB_RUN)
  message("render screenshot skipped: xvfb-run is not installed")
  return()
endif()
# A picture of an earlier run never stands in for this one.
file(REMOVE_RECURSE ${WORK})
file(READ ${SCENE} scene)
string(FIND "${scene}" "\"skyColor\"" ownSky)
if(ownSky EQUAL -1)
  message("render screenshot skipped: ${SCENE} has no sky of its own yet")
  return()
endif()

set(cutscenes 0)
string(JSON objects ERROR_VARIABLE unread LENGTH "${scene}" objects)
if(unread)
  message(FATAL_ERROR "${SCENE}: ${unread}")
endif()
math(EXPR last "${objects} - 1")
foreach(i RANGE ${last})
  string(JSON listed ERROR_VARIABLE absent LENGTH "${scene}" objects ${i} override
         "GameManager:CutSceneManager_New" Intro_CutScenes)
  if(NOT absent)
    set(cutscenes ${listed})
  endif()
endforeach()
math(EXPR introTenths "55 + 90 * ${cutscenes} + 15")
string(REGEX REPLACE "([0-9])$" ".\\1" intro "${introTenths}")

string(LENGTH "${LEVEL}" digits)
if(digits EQUAL 1)
  set(shot level0${LEVEL}.png)
else()
  set(shot level${LEVEL}.png)
endif()
file(MAKE_DIRECTORY ${WORK}/data)
file(WRITE ${WORK}/shot.scn
  "# Level ${LEVEL} in play after its intro of ${intro} s, standing.\n"
  "fresh\nprefs showConsent = 1\nstart\nload ${LEVEL}\nwait ${intro}\n"
  "click :UIController.Tutorial_Intro_Panel/OK\nwait 1\nscreenshot ${shot}\n")

hg_shot_in_window(${WORK}/shot.scn ${shot} "level ${LEVEL}" "level ${LEVEL}'s own ground and sky")
