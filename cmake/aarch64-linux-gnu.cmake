# Cross-builds the headless core and its simulator for 64-bit ARM Linux with
# Debian's aarch64 cross compiler; the programs run under QEMU's user mode.
# Linked statically, so that QEMU needs no ARM sysroot to start them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(VANTO_QEMU_AARCH64 NAMES qemu-aarch64)
if(VANTO_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTO_QEMU_AARCH64})
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
