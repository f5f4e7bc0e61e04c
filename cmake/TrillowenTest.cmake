find_package(GTest REQUIRED)
include(GoogleTest)

set(TLW_LSAN_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tests/lsan.supp)
set(TLW_TEST_ENV
  "SDL_VIDEODRIVER=dummy"
  "SDL_AUDIODRIVER=dummy"
  "TLW_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
  "LSAN_OPTIONS=suppressions=${TLW_LSAN_SUPPRESSIONS}:print_suppressions=0"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# add_trillowen_test(NAME SOURCES ... DEPS ...): one GoogleTest executable,
# its tests discovered when ctest runs, with the sanitizer environment set.
function(add_trillowen_test name)
  # RESOURCE_LOCK: a ctest resource every test of the executable holds (a fixed port).
  # TIMEOUT: seconds each test may run, 300 unless given.
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  set(tlw_lock)
  if(ARG_RESOURCE_LOCK)
    set(tlw_lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  set(tlw_timeout 300)
  if(ARG_TIMEOUT)
    set(tlw_timeout ${ARG_TIMEOUT})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE trillowen_options ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  # gtest_discover_tests cannot pass a list-valued ENVIRONMENT through to the
  # tests (only its first entry arrives), so the tests, and their discovery,
  # run under `cmake -E env` with the whole environment instead.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${TLW_TEST_ENV}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${tlw_timeout} ${tlw_lock})
endfunction()
