# The game's sounds and music come from their sources: tools/audio/make_audio.py run
# twice writes the same bytes both times, and the same bytes as the repository holds
# (a source changed without running it again fails here).
#   cmake -DROOT=<source dir> -DWORK=<scratch folder> -P GeneratedAudio.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT OR NOT WORK)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -DWORK=<scratch folder> -P GeneratedAudio.cmake")
endif()

foreach(run IN ITEMS first second)
  file(REMOVE_RECURSE ${WORK}/${run})
  execute_process(COMMAND ${ROOT}/tools/audio/make_audio.py --out ${WORK}/${run} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "tools/audio/make_audio.py failed (${failed})")
  endif()
endforeach()

file(GLOB made RELATIVE ${WORK}/first ${WORK}/first/*)
file(GLOB made_again RELATIVE ${WORK}/second ${WORK}/second/*)
if(NOT made)
  message(FATAL_ERROR "tools/audio/make_audio.py made nothing")
endif()
if(NOT made STREQUAL made_again)
  message(FATAL_ERROR "the two runs made different files:\n  ${made}\n  ${made_again}")
endif()

set(problems "")
foreach(name IN LISTS made)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first/${name} ${WORK}/second/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    list(APPEND problems "${name}: the two runs differ")
  endif()
  if(name MATCHES "\\.mid$")
    set(kept tools/audio/music/${name})
  else()
    set(kept content/audio/${name})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first/${name} ${ROOT}/${kept}
                  RESULT_VARIABLE differs)
  if(differs)
    list(APPEND problems "${kept}: not what its source makes; run tools/audio/make_audio.py")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "generated audio:\n  ${text}")
endif()
list(LENGTH made count)
message(STATUS "generated audio: ${count} files, the same on both runs and in the repository")
