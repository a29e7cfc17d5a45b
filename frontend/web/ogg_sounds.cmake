# The game's sounds as Ogg Vorbis, as the web version plays them: emberpath_encode_sounds(WAV_DIR
# OUT_DIR OGGENC) writes OUT_DIR/NAME.ogg for each WAV_DIR/NAME.wav, again only when the WAV is
# newer, and deletes whatever else is in OUT_DIR. Run by the page's build (the sounds in its
# emberpath.data):
#
#   cmake -DWAV_DIR=assets/sounds -DOUT_DIR=out -DOGGENC=/usr/bin/oggenc -P frontend/web/ogg_sounds.cmake
#
# Quality 3 for the effects and 1 for the themes, mono as the WAVs are. A fixed stream serial makes the same
# WAV give the same bytes, so a rebuild from nothing keeps the service worker's cache name.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

function(emberpath_encode_sounds wav_dir out_dir oggenc)
  file(MAKE_DIRECTORY "${out_dir}")
  file(GLOB wavs "${wav_dir}/*.wav")
  set(wanted "")
  foreach(wav ${wavs})
    get_filename_component(name "${wav}" NAME_WE)
    set(ogg "${out_dir}/${name}.ogg")
    list(APPEND wanted "${ogg}")
    if(NOT EXISTS "${ogg}" OR "${wav}" IS_NEWER_THAN "${ogg}")
      # The themes are long and soft-edged: quality 1 keeps a minute of one near 240 kB.
      set(quality 3)
      if(name MATCHES "^theme_")
        set(quality 1)
      endif()
      execute_process(COMMAND "${oggenc}" --quiet --quality ${quality} --serial 1 -o "${ogg}.part" "${wav}"
                      RESULT_VARIABLE status ERROR_VARIABLE error)
      if(NOT status EQUAL 0)
        file(REMOVE "${ogg}.part")
        message(FATAL_ERROR "oggenc could not encode ${wav}: ${error}")
      endif()
      file(RENAME "${ogg}.part" "${ogg}")
    endif()
  endforeach()
  file(GLOB made "${out_dir}/*")
  foreach(file ${made})
    if(NOT file IN_LIST wanted)
      file(REMOVE "${file}")
    endif()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(required WAV_DIR OUT_DIR OGGENC)
    if(NOT DEFINED ${required})
      message(FATAL_ERROR "ogg_sounds: -D${required}=... is needed")
    endif()
  endforeach()
  emberpath_encode_sounds("${WAV_DIR}" "${OUT_DIR}" "${OGGENC}")
endif()
