# Warnings and sanitizers for our own targets, in one interface target that
# every library, executable and test links.
add_library(trillowen_options INTERFACE)
target_compile_options(trillowen_options INTERFACE -Wall -Wextra)
if(TLW_SANITIZE)
  target_compile_options(trillowen_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(trillowen_options INTERFACE -fsanitize=address,undefined)
endif()

# add_trillowen_library(NAME SOURCES ... DEPS ...): one static library of a folder.
function(add_trillowen_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC trillowen_options ${ARG_DEPS})
endfunction()
