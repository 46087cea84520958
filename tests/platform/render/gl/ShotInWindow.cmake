# What the window screenshot tests share, included by WindowScreenshot.cmake and
# LevelScreenshot.cmake with XVFB_RUN, BINARY, CHECKER, EXPECT and WORK set.

# Runs the game under a virtual X server with Mesa's software renderer in a 1024x576
# window on the data folder WORK/data, playing `scenario` with the extra arguments after
# it, then checks the screenshot `shot` the scenario takes there against EXPECT. A failure
# says that `played` failed in the window, or that the screenshot does not show `shows`.
function(hg_shot_in_window scenario shot played shows)
  set(ENV{LIBGL_ALWAYS_SOFTWARE} 1)
  set(ENV{SDL_AUDIODRIVER} dummy)
  set(ENV{SDL_VIDEODRIVER} x11)
  execute_process(
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" ${BINARY} --window 1024x576 ${ARGN}
            --data-dir ${WORK}/data --fresh --run ${scenario}
    RESULT_VARIABLE exit_code)
  if(NOT exit_code EQUAL 0)
    message(FATAL_ERROR "${played} failed in the window (exit ${exit_code})")
  endif()
  execute_process(COMMAND ${CHECKER} ${WORK}/data/${shot} ${EXPECT} RESULT_VARIABLE checked)
  if(NOT checked EQUAL 0)
    message(FATAL_ERROR "the screenshot ${WORK}/data/${shot} does not show ${shows}")
  endif()
endfunction()
