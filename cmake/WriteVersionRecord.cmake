# Writes the build record data/version.json from data/version.json.in with
# the checkout's commit; the file is only rewritten when its text changes.
find_package(Git QUIET)
set(TLW_GIT_SHA "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${TLW_SOURCE} rev-parse --short=12 HEAD
    OUTPUT_VARIABLE TLW_GIT_SHA OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    set(TLW_GIT_SHA "")
  endif()
endif()
configure_file(${TLW_SOURCE}/data/version.json.in ${TLW_OUTPUT} @ONLY)
