# The module boundaries, checked on every include line (cmake -DROOT=<source dir> -P this file).
#   Game code (src/<game folder>) includes platform headers, game headers and the C++
#   standard library only: no library header, no module internals, no EngineAccess.h or
#   EngineImpl.h. Game tests (tests/game) follow the same rules, test libraries aside.
#   An engine module (src/platform/<module>) includes no other module's internal/ headers
#   and no game header.
# Every broken rule is printed as file:line with the include; any makes the check fail.
cmake_minimum_required(VERSION 3.25)
cmake_policy(SET CMP0007 NEW)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -P CheckIncludes.cmake")
endif()

set(game_folders level player combat enemies vehicles world screens ads)
set(test_libraries gtest gmock)
set(standard_headers
  algorithm any array atomic barrier bit bitset cassert ccomplex cctype cerrno cfenv cfloat
  charconv chrono cinttypes climits clocale cmath codecvt compare complex concepts
  condition_variable coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib
  cstring ctime cuchar cwchar cwctype deque exception execution expected filesystem format
  forward_list fstream functional future initializer_list iomanip ios iosfwd iostream
  istream iterator latch limits list locale map memory memory_resource mutex new numbers
  numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
  shared_mutex source_location span sstream stack stdexcept stop_token streambuf string
  string_view syncstream system_error thread tuple type_traits typeindex typeinfo
  unordered_map unordered_set utility valarray variant vector version)

set(problems "")

# Appends "file:line: #include X: why" to problems.
macro(hg_problem file line include why)
  file(RELATIVE_PATH rel ${ROOT} ${file})
  list(APPEND problems "${rel}:${line}: #include ${include}: ${why}")
endmacro()

# The includes of `file`, each as "line|kind|name" with kind "<" or "\"".
function(hg_includes_of file out)
  file(STRINGS ${file} lines)
  set(found "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      list(APPEND found "${number}|${CMAKE_MATCH_1}|${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(hg_split entry line kind name)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 l)
  list(GET parts 1 k)
  list(GET parts 2 n)
  set(${line} ${l} PARENT_SCOPE)
  set(${kind} ${k} PARENT_SCOPE)
  set(${name} ${n} PARENT_SCOPE)
endfunction()

function(hg_is_game_header name out)
  set(result FALSE)
  foreach(folder IN LISTS game_folders)
    if(name MATCHES "^${folder}/")
      set(result TRUE)
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Game code and game tests. `allowed_libraries` names library folders the files may
# still include (the test libraries, for tests).
function(hg_check_game_files files allowed_libraries)
  foreach(file IN LISTS files)
    get_filename_component(dir ${file} DIRECTORY)
    hg_includes_of(${file} includes)
    foreach(entry IN LISTS includes)
      hg_split("${entry}" line kind name)
      if(kind STREQUAL "<")
        set(shown "<${name}>")
      else()
        set(shown "\"${name}\"")
      endif()
      string(REGEX MATCH "^[^/]+" top "${name}")
      get_filename_component(leaf ${name} NAME)
      if(name MATCHES "(^|/)internal/")
        hg_problem(${file} ${line} "${shown}" "a module's internal header")
      elseif(leaf STREQUAL "EngineAccess.h" OR leaf STREQUAL "EngineImpl.h")
        hg_problem(${file} ${line} "${shown}" "the engine's own access, for engine modules only")
      elseif(top IN_LIST allowed_libraries)
      elseif(kind STREQUAL "<")
        if(NOT name IN_LIST standard_headers)
          hg_problem(${file} ${line} "${shown}" "a library header (game code reaches libraries through platform headers)")
        endif()
      elseif(NOT EXISTS ${ROOT}/src/${name} AND NOT EXISTS ${dir}/${name} AND NOT EXISTS ${ROOT}/tests/support/${name})
        hg_problem(${file} ${line} "${shown}" "not a header of ours (game code reaches libraries through platform headers)")
      endif()
    endforeach()
  endforeach()
  set(problems ${problems} PARENT_SCOPE)
endfunction()

set(game_files "")
foreach(folder IN LISTS game_folders)
  file(GLOB_RECURSE found ${ROOT}/src/${folder}/*.h ${ROOT}/src/${folder}/*.cpp)
  list(APPEND game_files ${found})
endforeach()
hg_check_game_files("${game_files}" "")
file(GLOB_RECURSE game_test_files ${ROOT}/tests/game/*.h ${ROOT}/tests/game/*.cpp)
hg_check_game_files("${game_test_files}" "${test_libraries}")

file(GLOB module_dirs LIST_DIRECTORIES true ${ROOT}/src/platform/*)
foreach(module_dir IN LISTS module_dirs)
  if(NOT IS_DIRECTORY ${module_dir})
    continue()
  endif()
  get_filename_component(module ${module_dir} NAME)
  file(GLOB_RECURSE module_files ${module_dir}/*.h ${module_dir}/*.cpp)
  foreach(file IN LISTS module_files)
    hg_includes_of(${file} includes)
    foreach(entry IN LISTS includes)
      hg_split("${entry}" line kind name)
      hg_is_game_header("${name}" game_header)
      if(name MATCHES "^platform/([^/]+)/(.+/)?internal/" AND NOT CMAKE_MATCH_1 STREQUAL module)
        hg_problem(${file} ${line} "\"${name}\"" "the ${CMAKE_MATCH_1} module's internal header")
      elseif(kind STREQUAL "\"" AND game_header)
        hg_problem(${file} ${line} "\"${name}\"" "a game header (the engine knows nothing of the game)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(LENGTH problems count)
  foreach(p IN LISTS problems)
    message(NOTICE "${p}")
  endforeach()
  message(FATAL_ERROR "${count} include(s) cross a module boundary")
endif()
message(STATUS "every include keeps to the module boundaries")
