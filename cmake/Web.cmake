# The browser build (emscripten): exceptions on (the game reports bad files by throwing), a growing
# heap, a deeper stack for nested routines, WebGL 2.
if(NOT EMSCRIPTEN)
  return()
endif()
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8MB -sEXIT_RUNTIME=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# Node runs (the headless game and the unit tests) read and write the real files.
set(LC_WEB_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1)

# Wires the browser page: WebGL 2, Web Audio resumed on the first tap, the save in IndexedDB, the
# assets and the font packed beside the wasm.
# (The "$" names go through a file: the build's shell would expand them.)
file(WRITE ${CMAKE_BINARY_DIR}/web-library-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")
function(lc_web_page target)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sASYNCIFY
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json"
    -sEXPORTED_RUNTIME_METHODS=FS,callMain -sINVOKE_RUN=0 -lidbfs.js
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    "--preload-file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    "--preload-file=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
endfunction()
