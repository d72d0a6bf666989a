# Packs the npm package with npm pack, installs the tarball into an empty
# folder as a user would, and runs a node script there that uses it.
# Usage: cmake -DNPM=... -DNODE=... -DPACKAGE_DIR=... -DOUT_DIR=...
#        -DTEST_SCRIPT=... -P CheckNpmPackage.cmake
file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}/pack" "${OUT_DIR}/user")

function(run dir)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${dir}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

# npm's cache in the check's own folder: nothing of the user's is touched.
set(npm_options --cache "${OUT_DIR}/npm-cache" --no-audit --no-fund --no-update-notifier)
run("${OUT_DIR}/pack" "${NPM}" pack "${PACKAGE_DIR}" ${npm_options})
file(GLOB tarball "${OUT_DIR}/pack/floatformats-*.tgz")
if(NOT tarball)
  message(FATAL_ERROR "npm pack made no floatformats-*.tgz")
endif()
message(STATUS "packed ${tarball}")

# The package has no dependencies: installing it needs no network.
file(WRITE "${OUT_DIR}/user/package.json" "{\"name\": \"user\", \"private\": true}\n")
run("${OUT_DIR}/user" "${NPM}" install --offline ${npm_options} "${tarball}")
file(COPY "${TEST_SCRIPT}" DESTINATION "${OUT_DIR}/user")
get_filename_component(script "${TEST_SCRIPT}" NAME)
run("${OUT_DIR}/user" "${NODE}" "${script}")
message("${output}")
