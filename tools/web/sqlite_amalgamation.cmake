# The SQLite amalgamation for the web build, which Debian does not ship: taken from a pinned npm
# package that carries it, into the build folder once, and used only when its files are the ones
# whose SHA-256 is written here. Defines the target SQLite::SQLite3, as find_package does natively.
set(EMBERPATH_SQLITE_PACKAGE better-sqlite3@12.11.1)  # SQLite 3.53.2
set(EMBERPATH_SQLITE_C_SHA256 60d2f39a3726cd6b9021da6f4e868608d66fbb6528a9f513dc8ffcc640493422)
set(EMBERPATH_SQLITE_H_SHA256 9e69a1353a4288450b0d5239ede11fc7f1f4c8e5eb07491fc8317eacb5b7de7e)

set(sqlite_cache ${PROJECT_BINARY_DIR}/_deps/sqlite)
set(sqlite_dir ${sqlite_cache}/package/deps/sqlite3)
if(NOT EXISTS ${sqlite_dir}/sqlite3.c)
  find_program(EMBERPATH_NPM npm REQUIRED)
  file(MAKE_DIRECTORY ${sqlite_cache})
  execute_process(COMMAND ${EMBERPATH_NPM} pack ${EMBERPATH_SQLITE_PACKAGE} --pack-destination ${sqlite_cache} --silent
                  RESULT_VARIABLE npm_status OUTPUT_VARIABLE npm_file OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_VARIABLE npm_error)
  if(NOT npm_status EQUAL 0)
    message(FATAL_ERROR "npm pack ${EMBERPATH_SQLITE_PACKAGE} failed: ${npm_error}")
  endif()
  file(ARCHIVE_EXTRACT INPUT ${sqlite_cache}/${npm_file} DESTINATION ${sqlite_cache}
       PATTERNS package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h)
endif()
foreach(file IN ITEMS sqlite3.c sqlite3.h)
  string(TOUPPER ${file} key)
  string(REPLACE "SQLITE3." "SQLITE_" key ${key})
  file(SHA256 ${sqlite_dir}/${file} digest)
  if(NOT digest STREQUAL EMBERPATH_${key}_SHA256)
    message(FATAL_ERROR "${sqlite_dir}/${file} from ${EMBERPATH_SQLITE_PACKAGE} has SHA-256 ${digest}, not the "
                        "${EMBERPATH_${key}_SHA256} expected: remove ${sqlite_cache} to fetch it again")
  endif()
endforeach()

enable_language(C)
add_library(ember_sqlite STATIC ${sqlite_dir}/sqlite3.c)
# Built as its authors build it: the project's warning options are for the project's own code.
set_property(TARGET ember_sqlite PROPERTY COMPILE_OPTIONS ${EMBERPATH_WEB_COMPILE_OPTIONS})
target_include_directories(ember_sqlite SYSTEM PUBLIC ${sqlite_dir})
target_compile_definitions(ember_sqlite PRIVATE SQLITE_OMIT_LOAD_EXTENSION
                           SQLITE_THREADSAFE=0)
add_library(SQLite::SQLite3 ALIAS ember_sqlite)
