# Installs the build into a fresh prefix, then configures, builds and runs a
# separate project that finds the engine there with find_package(FloatFormats).
# With PKG_CONFIG (and CXX, the compiler), the same program is built without
# CMake instead: one compiler command with the flags that pkg-config gives
# for floatformats, found through PKG_CONFIG_PATH.
# Usage: cmake -DBUILD_DIR=... -DOUT_DIR=... -DSOURCE_DIR=... [-DCXX_FLAGS=...]
#        [-DPKG_CONFIG=... -DCXX=... -DLIBDIR=...] -P CheckConsumer.cmake
file(REMOVE_RECURSE "${OUT_DIR}")
set(prefix "${OUT_DIR}/prefix")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
if(PKG_CONFIG)
  # As a shell user types it; pkg-config adds MPFR and GMP. The flags are
  # those of the consumer's CMake project.
  set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
  file(MAKE_DIRECTORY "${OUT_DIR}/build")
  run(sh -c "\"$0\" -std=c++17 -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror ${CXX_FLAGS} \
             \"$1\" -o \"$2\" $(\"$3\" --cflags --libs floatformats)"
      "${CXX}" "${SOURCE_DIR}/main.cpp" "${OUT_DIR}/build/consumer" "${PKG_CONFIG}")
else()
  # The package finds MPFR and GMP itself; the consumer names only FloatFormats.
  run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${OUT_DIR}/build" -G Ninja
      "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
  run("${CMAKE_COMMAND}" --build "${OUT_DIR}/build")
endif()
run("${OUT_DIR}/build/consumer")
set(expected "0011111110111001100110011001100110011001100110011001100110011010
0x1.99999ap-4 3 1
0x1.999999999999ap-4
0x1.0000000000001p+53
0x2E66
1 beyond extended
beyond the largest single:
")
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "the consumer printed:\n${output}\nexpected:\n${expected}")
endif()
message(STATUS "a separate project builds and runs against the installed engine")
