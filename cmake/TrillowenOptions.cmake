# Warnings and sanitizers for our own targets, in one interface target that
# every library, executable and test links.
add_library(trillowen_options INTERFACE)
target_compile_options(trillowen_options INTERFACE -Wall -Wextra)
# The checking builds (the sanitizer test build and the fuzz build) let no
# warning through; a user's app build only shows them.
if(TLW_WERROR)
  target_compile_options(trillowen_options INTERFACE -Werror)
endif()
if(TLW_SANITIZE)
  # float-cast-overflow is not part of "undefined": a float too large for
  # the integer it is converted to is caught as well.
  target_compile_options(trillowen_options INTERFACE
    -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow
    -fno-omit-frame-pointer)
  target_link_options(trillowen_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()

# add_trillowen_library(NAME SOURCES ... DEPS ...): one static library of a folder.
function(add_trillowen_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC trillowen_options ${ARG_DEPS})
endfunction()
