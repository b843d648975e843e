# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (the posix
# thread model, which std::thread and OpenMP need). Programs are linked
# statically, so they run on a bare Windows without any DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(STMK_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${STMK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${STMK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${STMK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${STMK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# OpenMP's runtime as a static library too: CMake's OpenMP search would take
# the import library of libgomp-1.dll.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgomp.a
                OUTPUT_VARIABLE STMK_STATIC_GOMP OUTPUT_STRIP_TRAILING_WHITESPACE)
if(EXISTS "${STMK_STATIC_GOMP}")
  set(OpenMP_gomp_LIBRARY "${STMK_STATIC_GOMP}" CACHE FILEPATH "OpenMP runtime, static" FORCE)
endif()

# CTest and test discovery run the programs through Wine.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(STMK_WINE wine REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${STMK_WINE})
endif()
