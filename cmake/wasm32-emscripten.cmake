# Cross-compiles for WebAssembly with Debian's emscripten; programs and tests
# run under node.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-emscripten.cmake -DFPE_CROSS_PREFIX=DIR ...
#
# FPE_CROSS_PREFIX is the prefix that packaging/cross/cross-deps.sh printed.
# emcc runs its JavaScript tools on node, which finds Debian's node modules
# (acorn) only with NODE_PATH=/usr/share/nodejs in the environment.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FPE_CROSS_PREFIX)
list(APPEND CMAKE_FIND_ROOT_PATH ${FPE_CROSS_PREFIX})

# The engine reports failures as exceptions, which emscripten leaves
# uncatchable unless asked.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
# Programs behave as on any other system under node: the real files and
# standard streams (NODERAWFS), flushed at exit (EXIT_RUNTIME), memory that
# grows for long texts, and the WebAssembly compiled before main (node 20's
# fetch cannot read the file that asynchronous compilation asks it for).
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-fexceptions -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0")
