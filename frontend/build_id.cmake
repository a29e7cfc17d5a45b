# Writes OUTPUT, the header of the build id that the program and its window module both carry: the
# first 16 hexadecimal digits of a SHA-256 over INPUTS, a file whose first line names the compiler
# and flags and whose other lines are the sources the two share, each hashed by its content. The
# header is rewritten only when the id changes, so that a build that changed none of them
# recompiles nothing for it.
file(STRINGS "${INPUTS}" lines)
list(POP_FRONT lines compiler)
set(summary "${compiler}\n")
foreach(source IN LISTS lines)
  file(SHA256 "${source}" digest)
  file(RELATIVE_PATH name "${ROOT}" "${source}")
  string(APPEND summary "${name} ${digest}\n")
endforeach()
string(SHA256 id "${summary}")
string(SUBSTRING "${id}" 0 16 BUILD_ID)
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT [[
#pragma once
// Made by frontend/build_id.cmake: the build of the engine and front-end sources this was compiled
// from. A constant, so that the window module reads its own, never the program's.
namespace emberpath::frontend {
constexpr const char* kBuildId = "@BUILD_ID@";
}  // namespace emberpath::frontend
]] @ONLY)
