# find_package(FloatFormats) gives FloatFormats::engine, the x87-exact
# decimal conversion engine, with MPFR and GMP as its link dependencies.
include(${CMAKE_CURRENT_LIST_DIR}/FloatFormatsDependencies.cmake)
if(NOT TARGET FloatFormats::MPFR)
  set(FloatFormats_FOUND FALSE)
  set(FloatFormats_NOT_FOUND_MESSAGE
      "FloatFormats needs MPFR and GMP (Debian: libmpfr-dev, libgmp-dev)")
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/FloatFormatsTargets.cmake)
