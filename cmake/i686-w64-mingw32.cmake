# Cross-compiles for 32-bit Windows on x86 (i686) with Debian's MinGW-w64; tests run
# under wine. See MinGW.cmake.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(FPE_MINGW_TRIPLE i686-w64-mingw32)
set(FPE_WINE_NAMES wine)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
