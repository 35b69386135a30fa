# Cross-builds Vanto for 64-bit Windows with Debian's mingw-w64 (the POSIX
# thread model, for std::thread and std::async). Programs the build runs
# for the target, such as the test discovery, run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VANTO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VANTO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VANTO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VANTO_MINGW_TRIPLE}-windres)

# Libraries cross-built for Windows live in the mingw sysroot and, when
# VANTO_WINDOWS_PREFIX names one, in a prefix of their own.
set(CMAKE_FIND_ROOT_PATH /usr/${VANTO_MINGW_TRIPLE} $ENV{VANTO_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(VANTO_WINE NAMES wine)
if(VANTO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTO_WINE})
endif()

# The C and C++ runtimes go into each program, so that it needs no DLL from
# the compiler beside it; zlib too, where both forms are there.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
