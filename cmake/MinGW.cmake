# Shared part of the Windows toolchain files: Debian's MinGW-w64 compilers
# (the POSIX thread model, for std::thread and std::mutex), the libraries of
# packaging/cross/cross-deps.sh, and wine to run what is built.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake -DFPE_CROSS_PREFIX=DIR ...
#
# FPE_CROSS_PREFIX is the prefix that cross-deps.sh printed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${FPE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FPE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${FPE_MINGW_TRIPLE}-windres)

# try_compile projects read this file again: hand them the prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FPE_CROSS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${FPE_MINGW_TRIPLE} ${FPE_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs carry the C and C++ run-times and winpthread inside: a single
# .exe that runs on any Windows, with no MinGW DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Tests run under wine: Debian's 64-bit loader for x86-64 (its `wine` would
# take the 32-bit one whenever wine32 is installed), `wine` for i686.
# Each program starts through tests/windows/wine_start.py, which tells a
# program that wine did not start from one that ran and failed.
find_program(FPE_WINE NAMES ${FPE_WINE_NAMES} PATHS /usr/lib/wine REQUIRED)
find_program(FPE_WINE_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FPE_WINE_PYTHON3}
                                  ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine_start.py ${FPE_WINE})
