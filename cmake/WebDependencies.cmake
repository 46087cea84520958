# The web build's libraries: the same targets as Dependencies.cmake, from the prefix that
# tools/web/build-libs.sh fills with Debian's sources built by emscripten (HG_WEB_PREFIX).
# Included instead of Dependencies.cmake when configuring with emscripten's toolchain.
if(NOT HG_WEB_PREFIX OR NOT EXISTS "${HG_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "HG_WEB_PREFIX must name the web libraries' prefix; tools/web/build-libs.sh makes it")
endif()

# find_* would look only inside emscripten's own system folder.
function(hg_web_library target)
  cmake_parse_arguments(ARG "PLAIN_INCLUDES" "" "LIBS;INCLUDES;DEFINES;DEPS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED)
  set(includes "")
  foreach(dir IN LISTS ARG_INCLUDES)
    list(APPEND includes "${HG_WEB_PREFIX}/include/${dir}")
  endforeach()
  set(libs "")
  foreach(lib IN LISTS ARG_LIBS)
    if(NOT EXISTS "${HG_WEB_PREFIX}/lib/lib${lib}.a")
      message(FATAL_ERROR "${HG_WEB_PREFIX}/lib/lib${lib}.a is missing; run tools/web/build-libs.sh")
    endif()
    list(APPEND libs "${HG_WEB_PREFIX}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${libs};${ARG_DEPS}"
    INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
  # Plain -I, found before emscripten's own SDL 1 headers, which are a system folder too.
  if(ARG_PLAIN_INCLUDES)
    set_target_properties(${target} PROPERTIES IMPORTED_NO_SYSTEM ON)
  endif()
endfunction()

add_library(Threads::Threads INTERFACE IMPORTED)
hg_web_library(hg::fmt LIBS fmt INCLUDES .)
hg_web_library(hg::spdlog LIBS spdlog INCLUDES . DEFINES SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL DEPS hg::fmt)
hg_web_library(hg::glm INCLUDES . DEFINES GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
hg_web_library(hg::json INCLUDES .)
hg_web_library(hg::sdl2 LIBS SDL2 INCLUDES SDL2 PLAIN_INCLUDES)
hg_web_library(hg::sdl2_mixer LIBS SDL2_mixer vorbisfile vorbis ogg INCLUDES SDL2 DEPS hg::sdl2 PLAIN_INCLUDES)
hg_web_library(hg::bullet LIBS BulletDynamics BulletCollision LinearMath INCLUDES bullet)
hg_web_library(hg::recast LIBS DetourCrowd Detour Recast INCLUDES recastnavigation)
hg_web_library(SQLite::SQLite3 LIBS sqlite3 INCLUDES .)
hg_web_library(hg::stb LIBS stb INCLUDES stb)
hg_web_library(TinyGLTF::TinyGLTF LIBS tinygltf INCLUDES .)
hg_web_library(CLI11::CLI11 INCLUDES .)
# WebGL 2 comes with emscripten's GLES 3 headers and its link flags (cmake/WebTarget.cmake).
add_library(hg::epoxy INTERFACE IMPORTED)

# C++20 coroutines: this emscripten's C++ library has them only as std::experimental.
add_compile_options(-Wno-deprecated-experimental-coroutine)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/tools/web/compat)
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
