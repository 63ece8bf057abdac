# The warnings every target of ours compiles with, programs and tests alike.
# The sanitizer build makes them errors, so a new warning fails ./test; the
# everyday build only shows them.
function(zelvori_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wconversion -Wno-sign-conversion -Wnull-dereference -Wimplicit-fallthrough)
  if(ZELVORI_SANITIZE)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
