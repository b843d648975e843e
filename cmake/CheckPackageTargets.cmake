# Fails when a build without tests (the one the packages are made from) has a
# target the packages do not ship: the soak run, the screenshot tool and the
# random tester come with the tests alone. Run by CTest:
#   cmake -DSOURCE_DIR=<project> -DSCRATCH=<folder> -P CheckPackageTargets.cmake
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${SCRATCH}" -G "Unix Makefiles"
          -DCMAKE_BUILD_TYPE=Release -DSTMK_BUILD_TESTS=OFF -DSTMK_BUILD_BENCH=OFF
  RESULT_VARIABLE configured OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the build without tests does not configure:\n${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build "${SCRATCH}" --target help
                OUTPUT_VARIABLE targets RESULT_VARIABLE listed)
file(REMOVE_RECURSE "${SCRATCH}")
if(NOT listed EQUAL 0 OR NOT targets MATCHES "\\.\\.\\. strewmark-cli\n")
  message(FATAL_ERROR "no target list with strewmark-cli:\n${targets}")
endif()
set(extra "")
foreach(tool strewmark-soak strewmark-screenshots strewmark-monkey)
  if(targets MATCHES "\\.\\.\\. ${tool}\n")
    list(APPEND extra ${tool})
  endif()
endforeach()
if(extra)
  message(FATAL_ERROR "the build without tests makes ${extra}")
endif()
