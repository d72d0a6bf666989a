# Builds the Debian package from this build and holds it to lintian's default
# level: no error and no warning.
# Usage: cmake -DBUILD_DIR=... -DOUT_DIR=... -DLINTIAN=... -P CheckPackage.cmake
file(REMOVE_RECURSE "${OUT_DIR}")
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" -G DEB -B "${OUT_DIR}"
                        --config "${BUILD_DIR}/CPackConfig.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${output}")
endif()
file(GLOB debs "${OUT_DIR}/*.deb")
if(NOT debs)
  message(FATAL_ERROR "cpack made no .deb: ${output}")
endif()
execute_process(COMMAND "${LINTIAN}" --fail-on error,warning ${debs} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian found errors or warnings")
endif()
message(STATUS "lintian: no errors or warnings in ${debs}")
