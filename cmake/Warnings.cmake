# Warnings for the project's own targets (not for GoogleTest or references).
function(quenlith_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wconversion -Wno-sign-conversion -Werror=return-type)
endfunction()
