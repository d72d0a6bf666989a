include_guard(GLOBAL)

# Warnings on our own code; third-party headers come in as system headers and
# stay quiet. They are errors only when this project is the top-level build, so
# a project that adds engine/ or ui/ to its own build does not inherit -Werror.
function(fpe_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
  if(floatformats_IS_TOP_LEVEL)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
