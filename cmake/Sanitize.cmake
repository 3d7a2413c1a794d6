# The sanitized build: AddressSanitizer and UndefinedBehaviorSanitizer over
# every target, in a build folder of its own (make test-sanitized). It finds
# reads of freed memory, overruns and undefined behaviour the everyday build
# lets pass while the freed bytes still happen to hold the data.
#
# The options are set before any target exists, so every target takes them,
# the precompiled-header donors included (a header precompiled without them
# would not fit the files compiled with them).
#
# What the sanitizers find inside the libraries we use (Qt, its web engine) is
# not ours to fix: tests/sanitizers/ suppresses it by name, a reason beside
# each entry. ctest hands the suppressions and the options every test runs with
# to the tests through its environment (CTestCustom.cmake below, which ctest
# reads whenever it runs in this folder).
option(VB_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(VB_SANITIZE)
  set(vb_sanitize_flags -fsanitize=address,undefined -fno-omit-frame-pointer)
  add_compile_options(${vb_sanitize_flags})
  add_link_options(${vb_sanitize_flags})
  # Test code that asserts on memory ceilings asks __SANITIZE_ADDRESS__ (GCC
  # defines it under -fsanitize=address) and skips: redzones and the freed-memory
  # quarantine inflate what a process holds several times over.

  set(vb_suppressions ${CMAKE_SOURCE_DIR}/tests/sanitizers)
  # A finding ends the test program (UBSan would otherwise report and go on,
  # and the test would pass); the report carries the whole stack.
  # new_delete_type_mismatch=0: a finding inside Qt WebEngine that this
  # runtime cannot suppress by name (tests/sanitizers/asan.supp says more).
  set(VB_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=suppressions=${vb_suppressions}/asan.supp:detect_leaks=1:halt_on_error=1:print_suppressions=1:new_delete_type_mismatch=0"
    "LSAN_OPTIONS=suppressions=${vb_suppressions}/lsan.supp:print_suppressions=1"
    "UBSAN_OPTIONS=suppressions=${vb_suppressions}/ubsan.supp:halt_on_error=1:print_stacktrace=1:print_suppressions=1")
  set(vb_ctest_custom "# Written by cmake/Sanitize.cmake: the sanitizers' options for every test.\n")
  foreach(entry IN LISTS VB_SANITIZER_ENVIRONMENT)
    string(REGEX MATCH "^[A-Z_]+" variable "${entry}")
    string(REGEX REPLACE "^[A-Z_]+=" "" value "${entry}")
    string(APPEND vb_ctest_custom "set(ENV{${variable}} [[${value}]])\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/CTestCustom.cmake "${vb_ctest_custom}")
endif()
