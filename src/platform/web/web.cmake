# The player for the browser: WebAssembly and its JavaScript loader
# (ornqx.js, ornqx.wasm), linked against the static libraries that
# scripts/build-web.sh builds into ORNQX_WEB_PREFIX. No tools, tests or
# picture captures (libpng is not built for the browser).
if(NOT ORNQX_WEB_PREFIX)
  message(FATAL_ERROR "ORNQX_WEB_PREFIX must name the web libraries (scripts/build-web.sh sets it)")
endif()

# C++ exceptions carry the player's exit (PlayerExit): the browser's own
# exception handling is smaller and faster than emulating it in JavaScript.
set(ORNQX_WEB_FLAGS -fwasm-exceptions)
add_compile_options(${ORNQX_WEB_FLAGS})

file(GLOB_RECURSE ORNQX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(REMOVE_ITEM ORNQX_SOURCES ${CMAKE_SOURCE_DIR}/src/main.cpp ${CMAKE_SOURCE_DIR}/src/platform/picture_files.cpp
            ${CMAKE_SOURCE_DIR}/src/platform/settings_file.cpp)
# No debugger in the browser (it has no terminal): web/no_debugger.cpp says so.
list(FILTER ORNQX_SOURCES EXCLUDE REGEX "/src/debug/")
add_executable(ornqx ${ORNQX_SOURCES})
target_include_directories(ornqx PRIVATE ${CMAKE_SOURCE_DIR}/src ${ORNQX_WEB_PREFIX}/include
                           ${ORNQX_WEB_PREFIX}/include/SDL2)
# By path: emcc takes -lSDL2 and the like as requests for its own ports.
foreach(lib SDL2_mixer modplug SDL2 minizip z)
  target_link_libraries(ornqx PRIVATE ${ORNQX_WEB_PREFIX}/lib/lib${lib}.a)
endforeach()
# SDL's audio asks for these: the first resumes the browser's sound, which
# starts suspended, at the page's first click or key press. (In a file:
# the build tools would mangle the dollar signs.)
file(WRITE ${CMAKE_BINARY_DIR}/web_library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")
set(ORNQX_WEB_EXPORTS _main,_ornqx_web_frame_ms,_ornqx_web_frames,_ornqx_web_time_frames)
target_link_options(ornqx PRIVATE ${ORNQX_WEB_FLAGS}
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_FUNCTIONS=${ORNQX_WEB_EXPORTS}
  -sEXPORTED_RUNTIME_METHODS=callMain,FS,IDBFS,ENV,addRunDependency,removeRunDependency
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web_library_funcs.json
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2)
