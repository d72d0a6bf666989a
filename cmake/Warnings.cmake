include_guard(GLOBAL)

# Warnings are errors on our own code; third-party headers come in as system
# headers and stay quiet.
function(fpe_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror)
endfunction()
