# The browser's binary (see src/main/web/WebMain.cpp): hearthguard.html, .js, .wasm and
# .data, the last the content folder and the scenario scripts as a preloaded file system.
# WebGL 2 only; the data folder is an IndexedDB file system (tools/web/pre.js).
add_executable(hearthguard ${CMAKE_SOURCE_DIR}/src/main/web/WebMain.cpp)
target_link_libraries(hearthguard PRIVATE hg_game hg_platform CLI11::CLI11 hg::json)
set_target_properties(hearthguard PROPERTIES SUFFIX ".html")
set(HG_WEB_DIR ${CMAKE_SOURCE_DIR}/tools/web)
target_link_options(hearthguard PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sEXPORTED_RUNTIME_METHODS=FS -sFORCE_FILESYSTEM=1 -sMINIFY_HTML=0 -lidbfs.js
  # What SDL's audio code calls in emscripten's JavaScript library.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${HG_WEB_DIR}/library-functions.json
  --pre-js ${HG_WEB_DIR}/pre.js --shell-file ${HG_WEB_DIR}/shell.html
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/scenarios@/tests/scenarios"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/web@/tests/web")
set_property(TARGET hearthguard APPEND PROPERTY LINK_DEPENDS ${HG_WEB_DIR}/pre.js ${HG_WEB_DIR}/shell.html)
