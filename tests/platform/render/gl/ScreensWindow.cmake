# Every screen of tests/scenarios/screens_fit.scn in a window at one phone shape, through
# tools/screens_window.sh (the contact sheet's runner), under a virtual X server with
# Mesa's software renderer; then each screenshot is checked to be the window's size and
# not blank. Called by CTest with:
#   -DXVFB_RUN= -DRUNNER= -DBINARY= -DCHECKER= -DSCENARIO= -DSHAPE= -DSIZE=WxH -DWORK=
# Prints "render screenshot skipped" (CTest then counts the test skipped) without xvfb-run.
if(NOT XVFB_RUN)
  message("render screenshot skipped: xvfb-run is not installed")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
# Always the virtual X server, whatever display the test was started from.
unset(ENV{DISPLAY})
execute_process(COMMAND ${RUNNER} ${BINARY} ${SHAPE} ${WORK}/data RESULT_VARIABLE played)
if(NOT played EQUAL 0)
  file(READ ${WORK}/data/run.log log)
  message(FATAL_ERROR "the screens did not play at ${SHAPE} (exit ${played}):\n${log}")
endif()

string(REPLACE "x" " " size "${SIZE}")
# png_check fails a picture of one colour whatever the file says; the opening's text
# on its plain ground is the sparest screen, two colours.
file(WRITE ${WORK}/screen.expect "size ${size}\ncolours 2\n")
file(STRINGS ${SCENARIO} shots REGEX "^screenshot ")
set(failed "")
foreach(line IN LISTS shots)
  string(REGEX REPLACE "^screenshot +" "" shot "${line}")
  execute_process(COMMAND ${CHECKER} ${WORK}/data/${shot} ${WORK}/screen.expect RESULT_VARIABLE checked)
  if(NOT checked EQUAL 0)
    list(APPEND failed ${shot})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "at ${SHAPE} these screenshots in ${WORK}/data are the wrong size or blank: ${failed}")
endif()
