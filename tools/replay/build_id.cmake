# Writes OUTPUT, a source that defines emberpath::tools::BuildId(): a digest of every source of the
# game's program under SOURCE_DIR. Run at each build; the file is rewritten only when the digest
# changes, so that an unchanged tree rebuilds nothing.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/engine/* ${SOURCE_DIR}/game/* ${SOURCE_DIR}/scenes/* ${SOURCE_DIR}/frontend/*
     ${SOURCE_DIR}/app/* ${SOURCE_DIR}/tools/driver/* ${SOURCE_DIR}/tools/autoplay/*
     ${SOURCE_DIR}/tools/replay/*)
list(APPEND sources CMakeLists.txt tools/CMakeLists.txt tools/command_line.hpp)
list(SORT sources)
set(listing "")
foreach(source IN LISTS sources)
  file(SHA256 ${SOURCE_DIR}/${source} hash)
  string(APPEND listing "${source} ${hash}\n")
endforeach()
string(SHA256 id "${listing}")
string(SUBSTRING ${id} 0 16 id)
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "// Made by tools/replay/build_id.cmake at each build.
#include \"tools/replay/replay_check.hpp\"

const std::string& emberpath::tools::BuildId() {
    static const std::string id = \"${id}\";
    return id;
}
" @ONLY)
