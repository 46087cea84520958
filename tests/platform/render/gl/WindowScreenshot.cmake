# Runs a scenario in a window under a virtual X server with Mesa's software renderer,
# then checks the screenshot it took. Called by CTest with:
#   -DXVFB_RUN= -DBINARY= -DCHECKER= -DSCENARIO= -DSHOT= -DEXPECT= -DWORK= [-DCONTENT=] [-DFONTS=]
# CONTENT, when given, is a content folder of the test's own; FONTS is copied into it.
# Prints "render screenshot skipped" (CTest then counts the test skipped) without xvfb-run.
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
set(ENV{LIBGL_ALWAYS_SOFTWARE} 1)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{SDL_VIDEODRIVER} x11)
execute_process(
  COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" ${BINARY} --window 1024x576 ${content_args}
          --data-dir ${WORK}/data --fresh --run ${SCENARIO}
  RESULT_VARIABLE played)
if(NOT played EQUAL 0)
  message(FATAL_ERROR "the scenario failed in the window (exit ${played})")
endif()
execute_process(COMMAND ${CHECKER} ${WORK}/data/${SHOT} ${EXPECT} RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "the screenshot ${WORK}/data/${SHOT} does not show what ${EXPECT} says")
endif()
