# How every Windows program of the build is compiled and linked, so that the Quenlith.exe the
# tests run is the one that ships (scripts/release only splits its debug information off).
#
# Debug information: -g on every object (it changes no code); the release moves it into a file
# of its own beside the zip.
# Small: the preset builds for size (MinSizeRel), and every function and object sits in a
# section of its own for the linker's garbage collection. The default linker script keeps all
# of .pdata and .xdata, which refer to every function with unwind data, so the collection drops
# only what nothing refers to at all.
# Hardened: a stack protector (libssp, linked statically like the rest of the runtime), the
# C library's checked string functions where the headers have them, ASLR with high entropy,
# DEP. Said explicitly although this binutils defaults to the three image flags.
# Reproducible: no build or source folder in any output (file names and debug information are
# relative to the source tree), and no link time in the image header (the time stamp is 0).
add_compile_options(-g -ffunction-sections -fdata-sections -fstack-protector-strong)
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)  # needs optimisation
# The last matching map wins: the build folder (inside or outside the source tree) becomes ".".
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
add_link_options(-fstack-protector-strong -Wl,--gc-sections
  -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat -Wl,--no-insert-timestamp)

# The program runs on one thread: its static locals need no lock around their first
# initialisation, which would bring the threads library's condition variables into the
# executable for nothing. For the program's own targets only; test programs start threads.
function(quenlith_one_thread target)
  target_compile_options(${target} PRIVATE -fno-threadsafe-statics)
endfunction()
