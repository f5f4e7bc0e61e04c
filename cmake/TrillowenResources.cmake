# The packaged resources beside the executable in the build tree (the folder
# AppFolders::resources() finds there):
#   i18n/translations.csv and its identical copy translations.txt;
#   voice/<locale>/: the voice clips, synthesised by make_voice_clips;
#   fonts/: the theme font (see fonts/README);
#   assets/: the app's own packaged pictures (assets/ui/: the ring images of
#            the skeleton view, painted by content/tools/make_ring_images.sh;
#            the coach hint's arrow, painted by content/tools/make_coach_arrow.sh;
#            the login box's identity icons and the therapist's login
#            background, painted by content/tools/make_role_art.sh);
#   sounds/: the app's own packaged sound cues (poka01.mp3, the coach hint's
#            cue, made by content/tools/make_sounds);
#   data/version.json: the build record, written on every build when it changes;
#   data/: the source data/ files, and the bundled demo content base content/
#          linked in entry by entry, so that the executable's "data" folder is
#          the content base (it holds Setting/_trillowen.json) while the build's
#          own files (version.json, screenshots in shots/) stay in the build tree.

set(tlw_res ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

# Translations: copied at build time, so that an edit of the table is picked up.
add_custom_command(
  OUTPUT ${tlw_res}/i18n/translations.csv ${tlw_res}/i18n/translations.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${tlw_res}/i18n
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/i18n/translations.csv ${tlw_res}/i18n/translations.csv
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/i18n/translations.csv ${tlw_res}/i18n/translations.txt
  DEPENDS ${PROJECT_SOURCE_DIR}/i18n/translations.csv
  COMMENT "Packaging the translations table")

# The build record, with the checkout's commit.
math(EXPR TLW_VERSION_CODE "${PROJECT_VERSION_MAJOR} * 10000 + ${PROJECT_VERSION_MINOR} * 100 + ${PROJECT_VERSION_PATCH}")
add_custom_target(trillowen_version_record
  COMMAND ${CMAKE_COMMAND}
    -DTLW_SOURCE=${PROJECT_SOURCE_DIR}
    -DTLW_OUTPUT=${tlw_res}/data/version.json
    -DTLW_VERSION_CODE=${TLW_VERSION_CODE}
    -DTLW_VERSION_NAME=${PROJECT_VERSION}
    -P ${PROJECT_SOURCE_DIR}/cmake/WriteVersionRecord.cmake
  BYPRODUCTS ${tlw_res}/data/version.json
  COMMENT "Writing the build record")

# Voice clips: synthesised from the translations and the demo content's
# per-game programs whenever either changes (voice/README says how).
set(tlw_voice_outputs)
if(TLW_SPEECH)
  file(GLOB tlw_programs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/Setting/TRILLOWEN/*.json)
  add_custom_command(
    OUTPUT ${tlw_res}/voice/.made
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
      $<TARGET_FILE:make_voice_clips> ${PROJECT_SOURCE_DIR}/i18n/translations.csv ${PROJECT_SOURCE_DIR}/content ${tlw_res}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/voice/README ${tlw_res}/voice/README
    COMMAND ${CMAKE_COMMAND} -E touch ${tlw_res}/voice/.made
    DEPENDS make_voice_clips ${PROJECT_SOURCE_DIR}/i18n/translations.csv ${PROJECT_SOURCE_DIR}/voice/README ${tlw_programs}
    COMMENT "Synthesising the voice clips")
  set(tlw_voice_outputs ${tlw_res}/voice/.made)
endif()

add_custom_target(trillowen_resources ALL
  DEPENDS ${tlw_res}/i18n/translations.csv ${tlw_res}/i18n/translations.txt ${tlw_voice_outputs})
add_dependencies(trillowen_resources trillowen_version_record)

# Packaged pictures: linked in, so that a repainted image is picked up. The
# output folder is made first: on a fresh build tree it does not exist yet at
# configure time, the link would fail and COPY_ON_ERROR would leave an empty
# folder in its place (which an earlier such configure may have left behind).
file(MAKE_DIRECTORY ${tlw_res})
if(EXISTS ${tlw_res}/assets AND NOT IS_SYMLINK ${tlw_res}/assets)
  file(REMOVE_RECURSE ${tlw_res}/assets)
endif()
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets ${tlw_res}/assets COPY_ON_ERROR SYMBOLIC)
# Packaged sound cues: linked in the same way.
if(EXISTS ${tlw_res}/sounds AND NOT IS_SYMLINK ${tlw_res}/sounds)
  file(REMOVE_RECURSE ${tlw_res}/sounds)
endif()
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/sounds ${tlw_res}/sounds COPY_ON_ERROR SYMBOLIC)

# The theme font: a packaged single-face file, else a link to the system's collection.
file(MAKE_DIRECTORY ${tlw_res}/fonts)
set(tlw_cjk_single ${PROJECT_SOURCE_DIR}/fonts/NotoSansCJKtc-Regular.otf)
set(tlw_cjk_collection /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc)
if(EXISTS ${tlw_cjk_single})
  file(CREATE_LINK ${tlw_cjk_single} ${tlw_res}/fonts/NotoSansCJKtc-Regular.otf COPY_ON_ERROR SYMBOLIC)
elseif(EXISTS ${tlw_cjk_collection})
  file(CREATE_LINK ${tlw_cjk_collection} ${tlw_res}/fonts/NotoSansCJK-Regular.ttc COPY_ON_ERROR SYMBOLIC)
else()
  message(WARNING "Noto Sans CJK is not installed (fonts-noto-cjk); text falls back to whatever the system has")
endif()
# The bold collection beside it, for the lines drawn at weight 700 (face 3 again).
set(tlw_cjk_bold_collection /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc)
if(EXISTS ${tlw_cjk_bold_collection})
  file(CREATE_LINK ${tlw_cjk_bold_collection} ${tlw_res}/fonts/NotoSansCJK-Bold.ttc COPY_ON_ERROR SYMBOLIC)
endif()

# data/: the source data files and the demo content, linked in.
file(MAKE_DIRECTORY ${tlw_res}/data)
file(GLOB tlw_data_entries CONFIGURE_DEPENDS
  LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/data/* ${PROJECT_SOURCE_DIR}/content/*)
foreach(entry IN LISTS tlw_data_entries)
  get_filename_component(name ${entry} NAME)
  if(name STREQUAL "version.json.in" OR name STREQUAL "tools" OR name STREQUAL "README.md")
    continue()
  endif()
  file(CREATE_LINK ${entry} ${tlw_res}/data/${name} COPY_ON_ERROR SYMBOLIC)
endforeach()
