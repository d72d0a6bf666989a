# Cross-compiles for 64-bit Windows on x86-64 with Debian's MinGW-w64; tests run
# under wine. See MinGW.cmake.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(FPE_MINGW_TRIPLE x86_64-w64-mingw32)
set(FPE_WINE_NAMES wine64 wine)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
