# Import libraries that load their DLL at the first call into it instead of at the program's
# start, for a system DLL that takes time to load and whose functions are seldom called.
# dlltool writes the stubs, and MinGW-w64's own __delayLoadHelper2 (in libmingwex) loads the
# DLL and resolves them on the first call.
#
#   quenlith_delay_loaded(NAME DLL FUNCTION...)
#
# defines the imported library NAME, to be linked in place of the DLL's import library; its
# stubs cover the FUNCTIONs named (a function that is missing fails the link).
function(quenlith_delay_loaded name dll)
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
  set(lib ${CMAKE_CURRENT_BINARY_DIR}/lib${name}.a)
  list(JOIN ARGN "\n" exports)
  file(CONFIGURE OUTPUT ${def} CONTENT "LIBRARY ${dll}\nEXPORTS\n${exports}\n")
  # Run beside its output with relative names: dlltool names its symbols after the library's
  # path, which is then the same in every build folder.
  add_custom_command(OUTPUT ${lib}
    COMMAND ${CMAKE_DLLTOOL} --dllname ${dll} --input-def ${name}.def --output-delaylib lib${name}.a
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DEPENDS ${def} VERBATIM)
  add_custom_target(${name}_stubs DEPENDS ${lib})
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${lib})
  add_dependencies(${name} ${name}_stubs)
endfunction()
