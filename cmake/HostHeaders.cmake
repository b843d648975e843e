# Header-only libraries for a cross build, taken from the build machine's
# /usr/include. Only their own folders are linked into the build tree, so the
# target's compiler never sees the build machine's C library headers.
set(STMK_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
foreach(folder nlohmann CLI)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing (nlohmann-json3-dev, libcli11-dev)")
  endif()
  file(MAKE_DIRECTORY ${STMK_HOST_HEADERS})
  file(CREATE_LINK /usr/include/${folder} ${STMK_HOST_HEADERS}/${folder} SYMBOLIC)
endforeach()
add_library(stmk_host_headers INTERFACE)
target_include_directories(stmk_host_headers SYSTEM INTERFACE ${STMK_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json ALIAS stmk_host_headers)
