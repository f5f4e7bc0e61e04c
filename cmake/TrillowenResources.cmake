# The packaged resources beside the executable in the build tree (the folder
# AppFolders::resources() finds there):
#   i18n/translations.csv and its identical copy translations.txt;
#   fonts/: the theme font (see fonts/README);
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

add_custom_target(trillowen_resources ALL
  DEPENDS ${tlw_res}/i18n/translations.csv ${tlw_res}/i18n/translations.txt)
add_dependencies(trillowen_resources trillowen_version_record)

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
