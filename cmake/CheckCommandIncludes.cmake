# Fails when a file of the undo commands (src/ui/commands/) includes a window
# header: commands change the profile through the document and know no window.
# They may include the C++ and Qt headers, the core's, their own folder's and
# the document's. Run by CTest: cmake -DSOURCE_DIR=<src> -P CheckCommandIncludes.cmake
file(GLOB files "${SOURCE_DIR}/ui/commands/*")
set(bad "")
foreach(file ${files})
  file(STRINGS "${file}" lines REGEX "^#include \"ui/")
  foreach(line ${lines})
    if(NOT line MATCHES "^#include \"ui/(commands/[^\"]+|ProfileDocument\\.h)\"")
      list(APPEND bad "${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "commands include window headers:\n${text}")
endif()
