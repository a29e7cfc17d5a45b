# The web build (-DEMBERPATH_WEB=ON, configured through emcmake): the headless game, driver, replay
# and auto player as emberpath.js and emberpath.wasm, run under node; no window, tests or
# benchmarks. docs/web.md tells how it is built and run.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "EMBERPATH_WEB needs emscripten's toolchain: configure with emcmake cmake")
endif()

# The ad provider's worker is a thread, which node gives only to a program built with pthreads
# whose main() runs on a thread of its own. EMBERPATH_NO_THREADS asks for the ad provider that
# runs on the main loop instead; once it is there, this goes OFF and the thread options go.
option(EMBERPATH_WEB_THREADS "Build the web build with pthreads" ON)

# libc++ 14 has only <experimental/coroutine>, which clang 14 calls deprecated.
set(EMBERPATH_WEB_COMPILE_OPTIONS -fexceptions -Wno-deprecated-experimental-coroutine)
set(EMBERPATH_WEB_LINK_OPTIONS -fexceptions -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=1 "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/node_env.js")
if(EMBERPATH_WEB_THREADS)
  list(APPEND EMBERPATH_WEB_COMPILE_OPTIONS -pthread)
  # emcc warns that memory both grown and shared with threads costs speed: bench/README.md has it.
  list(APPEND EMBERPATH_WEB_LINK_OPTIONS -pthread -sPROXY_TO_PTHREAD=1 -sPTHREAD_POOL_SIZE=4 -Wno-pthreads-mem-growth)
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

# Threads, where there are any, come with -pthread on every compile and link.
add_library(ember_threads INTERFACE)
add_library(Threads::Threads ALIAS ember_threads)
