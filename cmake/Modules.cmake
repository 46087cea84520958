# Each engine module is an OBJECT library built once from src/platform/<name>/*.cpp.
# Executables link the objects of every module they use directly, so the static
# type registrations inside each module's sources are always part of the binary.

function(hg_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/${name}/*.cpp)
  set(target hg_${name})
  # A module without sources yet is headers only.
  if(sources)
    add_library(${target} OBJECT ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${CMAKE_SOURCE_DIR}/src)
  set(module_deps "")
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET hg_${dep})
      target_link_libraries(${target} ${scope} hg_${dep})
      list(APPEND module_deps ${dep})
    else()
      target_link_libraries(${target} ${scope} ${dep})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY HG_MODULE_DEPS_${name} "${module_deps}")
endfunction()

# Collects a module list with every module it depends on, dependencies first.
function(hg_module_closure out)
  set(result "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending m)
    if(NOT m IN_LIST result)
      list(APPEND result ${m})
      get_property(deps GLOBAL PROPERTY HG_MODULE_DEPS_${m})
      list(APPEND pending ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# hg_link_modules(target PRIVATE|INTERFACE module...): links the modules with
# their dependencies. An executable links the objects directly (PRIVATE); an
# interface target passes them on to whatever links it (INTERFACE).
function(hg_link_modules target scope)
  hg_module_closure(all ${ARGN})
  foreach(m IN LISTS all)
    get_target_property(kind hg_${m} TYPE)
    if(scope STREQUAL "INTERFACE" AND kind STREQUAL "OBJECT_LIBRARY")
      target_link_libraries(${target} INTERFACE hg_${m} $<TARGET_OBJECTS:hg_${m}>)
    else()
      target_link_libraries(${target} ${scope} hg_${m})
    endif()
  endforeach()
endfunction()
