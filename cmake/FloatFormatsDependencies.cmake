# MPFR and GMP as the imported targets FloatFormats::MPFR and FloatFormats::GMP,
# found the same way by this build and by the installed package's config.
# Leaves the targets undefined when a library is missing.
include_guard(GLOBAL)

find_path(MPFR_INCLUDE_DIR mpfr.h)
find_library(MPFR_LIBRARY mpfr)
find_library(GMP_LIBRARY gmp)

if(MPFR_INCLUDE_DIR AND MPFR_LIBRARY AND GMP_LIBRARY AND NOT TARGET FloatFormats::MPFR)
  add_library(FloatFormats::GMP UNKNOWN IMPORTED)
  set_target_properties(FloatFormats::GMP PROPERTIES IMPORTED_LOCATION "${GMP_LIBRARY}")
  add_library(FloatFormats::MPFR UNKNOWN IMPORTED)
  set_target_properties(FloatFormats::MPFR PROPERTIES
    IMPORTED_LOCATION "${MPFR_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${MPFR_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES FloatFormats::GMP)
endif()
