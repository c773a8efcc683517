# What the build needs from the system, checked at configure time. A missing
# piece stops the configure step with the Debian package to install and, for
# a part that can be left out, the switch that does so: nothing is dropped
# without the user asking for it.

option(RAVOLK_WITH_UI "Build the window and its tests (needs Qt 6)" ON)
option(RAVOLK_WITH_FUZZ "Run the archive reader's fuzzing test (needs clang and libFuzzer)" ON)
option(RAVOLK_WITH_INTEROP "Run the tests against lhasa, 7-Zip, bsdtar and jlha" ON)

# Stops the configure step: says what is missing, the apt-get line that
# installs it and, when given, the switch that builds without it.
function(ravolk_missing problem packages switch)
  list(JOIN packages " " package_list)
  set(text "${problem}\n"
           "  Install as root:  apt-get install ${package_list}\n"
           "  (or run `make setup`, which installs everything the project needs)")
  if(switch)
    string(APPEND text "\n  To build without it, configure with -D${switch}=OFF\n"
                       "  (with make: make test CMAKE_OPTIONS=-D${switch}=OFF).")
  endif()
  message(FATAL_ERROR ${text})
endfunction()

# ravolk_require_programs(WHAT <who needs them> [SWITCH <option>]
#                         PROGRAMS <program> <package> [<program> <package> ...])
# Finds each program on PATH; the missing ones stop the configure step
# together, with their packages.
function(ravolk_require_programs)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "WHAT;SWITCH" "PROGRAMS")
  set(missing_programs)
  set(missing_packages)
  set(pairs ${arg_PROGRAMS})
  while(pairs)
    list(POP_FRONT pairs program package)
    string(MAKE_C_IDENTIFIER "${program}" name)
    find_program(RAVOLK_PROGRAM_${name} ${program} NO_CMAKE_SYSTEM_PATH)
    if(NOT RAVOLK_PROGRAM_${name})
      list(APPEND missing_programs ${program})
      list(APPEND missing_packages ${package})
    endif()
  endwhile()
  if(missing_programs)
    list(REMOVE_DUPLICATES missing_packages)
    list(JOIN missing_programs ", " names)
    ravolk_missing("${arg_WHAT} need programs that are not on PATH: ${names}."
                   "${missing_packages}" "${arg_SWITCH}")
  endif()
endfunction()

# Finds clang++ (RAVOLK_CLANGXX) and makes sure it links a libFuzzer target
# with the sanitizers the fuzzing test uses; the runtime comes in a package
# of its own.
function(ravolk_require_libfuzzer switch)
  set(packages clang libclang-rt-14-dev)
  find_program(RAVOLK_CLANGXX clang++ NO_CMAKE_SYSTEM_PATH)
  if(NOT RAVOLK_CLANGXX)
    ravolk_missing("The fuzzing test needs clang++, which is not on PATH." "${packages}" ${switch})
  endif()
  if(RAVOLK_LIBFUZZER_CHECKED STREQUAL RAVOLK_CLANGXX)
    return()
  endif()
  set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/libfuzzer-probe)
  file(WRITE ${probe}.cpp
       "#include <cstddef>\n#include <cstdint>\n"
       "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(
    COMMAND ${RAVOLK_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe}.cpp -o ${probe}
    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE errors)
  if(failed)
    string(STRIP "${errors}" errors)
    if(errors)
      set(errors ":\n  ${errors}")
    endif()
    ravolk_missing("${RAVOLK_CLANGXX} cannot link a libFuzzer target${errors}" "${packages}" ${switch})
  endif()
  set(RAVOLK_LIBFUZZER_CHECKED ${RAVOLK_CLANGXX} CACHE INTERNAL "clang++ that links libFuzzer")
endfunction()
