# Writes OUTPUT, the header of the game's build ids, at every build; it is rewritten only when an
# id changes, so that an unchanged tree recompiles nothing.
#   kSourcesId: a digest of every source of the game's program. A recording names it: another
#     source is another game, whatever compiled it.
#   kBuildId: that digest and COMPILER (the compiler, its version and flags). The program and its
#     window module both carry it, so that the program refuses a module of another build.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/engine/* ${SOURCE_DIR}/game/* ${SOURCE_DIR}/scenes/* ${SOURCE_DIR}/frontend/*
     ${SOURCE_DIR}/app/* ${SOURCE_DIR}/tools/driver/* ${SOURCE_DIR}/tools/autoplay/*
     ${SOURCE_DIR}/tools/replay/*)
list(APPEND sources CMakeLists.txt tools/CMakeLists.txt tools/command_line.hpp tools/build_id.cmake)
list(SORT sources)
set(listing "")
foreach(source IN LISTS sources)
  file(SHA256 ${SOURCE_DIR}/${source} hash)
  string(APPEND listing "${source} ${hash}\n")
endforeach()
string(SHA256 sources_id "${listing}")
string(SUBSTRING ${sources_id} 0 16 SOURCES_ID)
string(SHA256 build_id "${SOURCES_ID} ${COMPILER}")
string(SUBSTRING ${build_id} 0 16 BUILD_ID)
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT [[
#pragma once
// Made by tools/build_id.cmake at each build. Constants, so that the window module reads its own,
// never the program's.
namespace emberpath {
constexpr const char* kSourcesId = "@SOURCES_ID@";
constexpr const char* kBuildId = "@BUILD_ID@";
}  // namespace emberpath
]] @ONLY)
