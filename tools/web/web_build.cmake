# The web build (-DEMBERPATH_WEB=ON, configured through emcmake): the headless game, driver, replay
# and auto player as emberpath.js and emberpath.wasm, run under node; no window, tests or
# benchmarks. With -DEMBERPATH_WEB_PAGE=ON, for the browser instead: the page's program
# (frontend/web, the target emberpath-page). docs/web.md tells how each is built and run.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "EMBERPATH_WEB needs emscripten's toolchain: configure with emcmake cmake")
endif()

# No threads, as in a browser page: EMBERPATH_NO_THREADS makes the ad provider run on the main
# loop, in play time, as its worker does natively.
# libc++ 14 has only <experimental/coroutine>, which clang 14 calls deprecated.
set(EMBERPATH_WEB_COMPILE_OPTIONS -fexceptions -Wno-deprecated-experimental-coroutine)
if(EMBERPATH_WEB_PAGE)
  # The page's build (frontend/web): for the browser, its files preloaded into memory.
  set(EMBERPATH_WEB_LINK_OPTIONS -fexceptions -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1)
else()
  set(EMBERPATH_WEB_LINK_OPTIONS -fexceptions -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
      -sEXIT_RUNTIME=1 "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/node_env.js")
endif()
add_compile_options(${EMBERPATH_WEB_COMPILE_OPTIONS})
add_compile_definitions(EMBERPATH_NO_THREADS)
add_link_options(${EMBERPATH_WEB_LINK_OPTIONS})

include(${CMAKE_CURRENT_LIST_DIR}/sqlite_amalgamation.cmake)

# nlohmann-json is header-only: Debian's headers, without the rest of /usr/include, which is the
# host's C library and not emscripten's.
set(json_include ${PROJECT_BINARY_DIR}/_deps/json/include)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK /usr/include/nlohmann ${json_include}/nlohmann SYMBOLIC)
add_library(ember_json INTERFACE)
target_include_directories(ember_json SYSTEM INTERFACE ${json_include})
add_library(nlohmann_json::nlohmann_json ALIAS ember_json)

# The build has no threads; what links Threads::Threads natively links nothing here.
add_library(ember_threads INTERFACE)
add_library(Threads::Threads ALIAS ember_threads)
