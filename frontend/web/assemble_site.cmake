# Assembles the web version's static site into SITE, around whatever the web build already put
# there (index.html, emberpath.js, emberpath.wasm, emberpath.data with the data, sprites and Ogg
# sounds the game reads): the icons, the fonts and their licence, the data, the sprites, the web app
# manifest and last the service worker, whose cache is named after the content of every other file.
#
#   cmake -DSOURCE_DIR=. -DSITE=build-web/site -P frontend/web/assemble_site.cmake
#
# Optional: -DPYFTSUBSET=path, -DFONTS_DIR=folder of DejaVuSans*.ttf, -DFONT_LICENSE=file.
cmake_minimum_required(VERSION 3.25)

foreach(required SOURCE_DIR SITE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "assemble_site: -D${required}=... is needed")
  endif()
endforeach()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
get_filename_component(SITE "${SITE}" ABSOLUTE)
if(NOT DEFINED FONTS_DIR)
  set(FONTS_DIR /usr/share/fonts/truetype/dejavu)
endif()
if(NOT DEFINED FONT_LICENSE)
  set(FONT_LICENSE /usr/share/doc/fonts-dejavu-core/copyright)
endif()
if(NOT DEFINED PYFTSUBSET)
  find_program(PYFTSUBSET pyftsubset)
endif()
if(NOT PYFTSUBSET)
  message(FATAL_ERROR "assemble_site: pyftsubset is missing: install the Debian package fonttools")
endif()

# The palette's interface colours (assets/README.md): Night is the top of the sky the browser's bar
# runs into, Dusk the panels the splash screen shows.
set(NIGHT "#181426")
set(DUSK "#3A2848")

# The folders the step owns are made afresh, so that nothing removed from the sources lingers (the
# sounds of earlier builds included: the page carries its own).
foreach(owned icons fonts data assets/sprites assets/sounds)
  file(REMOVE_RECURSE "${SITE}/${owned}")
endforeach()
file(MAKE_DIRECTORY "${SITE}/icons" "${SITE}/fonts" "${SITE}/data" "${SITE}/assets/sprites")

file(GLOB icons "${SOURCE_DIR}/assets/web/icon-*.png")
file(COPY ${icons} DESTINATION "${SITE}/icons")

# The faces cut to what the game can show: its texts (data/ and the code in scenes/, game/ and
# frontend/, all of them Latin and punctuation today, which the site's tests hold) and what a
# player can type into its text fields. The outlines, hinting, kerning and names are DejaVu's own,
# so the page's text looks as in the window; the cut keeps a tenth of each face.
set(FONT_UNICODES
    U+0020-007E   # Basic Latin
    U+00A0-00FF   # Latin-1 Supplement
    U+0100-017F   # Latin Extended-A
    U+2000-206F)  # General Punctuation
list(JOIN FONT_UNICODES "," font_unicodes)
foreach(face DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${FONTS_DIR}/${face}")
    message(FATAL_ERROR "assemble_site: ${FONTS_DIR}/${face} is missing: install the Debian package fonts-dejavu-core")
  endif()
  execute_process(COMMAND "${PYFTSUBSET}" "${FONTS_DIR}/${face}" "--unicodes=${font_unicodes}" "--name-IDs=*"
                          "--output-file=${SITE}/fonts/${face}"
                  RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "assemble_site: pyftsubset could not cut ${face}: ${error}")
  endif()
endforeach()
if(NOT EXISTS "${FONT_LICENSE}")
  message(FATAL_ERROR "assemble_site: the fonts' licence ${FONT_LICENSE} is missing: install fonts-dejavu-core")
endif()
file(COPY_FILE "${FONT_LICENSE}" "${SITE}/fonts/LICENSE")

file(GLOB data "${SOURCE_DIR}/data/*.json")
file(COPY ${data} DESTINATION "${SITE}/data")
file(GLOB sprites "${SOURCE_DIR}/assets/sprites/*.png" "${SOURCE_DIR}/assets/sprites/manifest.json")
file(COPY ${sprites} DESTINATION "${SITE}/assets/sprites")


set(icon_entries "")
foreach(size 192 512)
  foreach(purpose any maskable)
    set(file "icon-${size}.png")
    if(purpose STREQUAL "maskable")
      set(file "icon-maskable-${size}.png")
    endif()
    if(NOT EXISTS "${SITE}/icons/${file}")
      message(FATAL_ERROR "assemble_site: assets/web/${file} is missing: run emberpath-art")
    endif()
    list(APPEND icon_entries
         "    {\"src\": \"icons/${file}\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\", \"purpose\": \"${purpose}\"}")
  endforeach()
endforeach()
list(JOIN icon_entries ",\n" icon_entries)
file(WRITE "${SITE}/manifest.webmanifest" "{
  \"name\": \"Emberpath\",
  \"short_name\": \"Emberpath\",
  \"start_url\": \"./\",
  \"scope\": \"./\",
  \"display\": \"standalone\",
  \"orientation\": \"portrait\",
  \"theme_color\": \"${NIGHT}\",
  \"background_color\": \"${DUSK}\",
  \"icons\": [
${icon_entries}
  ]
}
")

# The page's settings (the collectors' endpoints and keys, docs/web.md): the host's own file is
# kept; a site without one gets one that sets nothing, so the page's look for it always finds it.
if(NOT EXISTS "${SITE}/settings.json")
  file(WRITE "${SITE}/settings.json" "{}\n")
endif()

# The service worker last: every other file, in a fixed order, with its digest.
file(REMOVE "${SITE}/sw.js")
file(GLOB_RECURSE files RELATIVE "${SITE}" LIST_DIRECTORIES false "${SITE}/*")
list(SORT files)
set(digests "")
set(precache "")
foreach(file ${files})
  if(file MATCHES "[\"\\\\]")
    message(FATAL_ERROR "assemble_site: a file name the service worker cannot list: ${file}")
  endif()
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  list(APPEND precache "\"${file}\"")
endforeach()
string(SHA256 content "${digests}")
string(SUBSTRING "${content}" 0 16 content)
set(CACHE_NAME "emberpath-${content}")
list(JOIN precache ", " precache)
set(PRECACHE "[${precache}]")
configure_file("${CMAKE_CURRENT_LIST_DIR}/sw.js.in" "${SITE}/sw.js" @ONLY)
list(LENGTH files count)
message(STATUS "assemble_site: ${SITE}: ${count} files and sw.js, cache ${CACHE_NAME}")
