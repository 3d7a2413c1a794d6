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
# each entry. The runtimes' options, the suppressions among them, are compiled
# into every executable of the build (cmake/SanitizerOptions.cpp, linked in
# below), so the programs started by hand run exactly as the tests do.
option(VB_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(VB_SANITIZE)
  set(vb_sanitize_flags -fsanitize=address,undefined -fno-omit-frame-pointer)
  add_compile_options(${vb_sanitize_flags})
  add_link_options(${vb_sanitize_flags})
  # Test code that asserts on memory ceilings asks __SANITIZE_ADDRESS__ (GCC
  # defines it under -fsanitize=address) and skips: redzones and the freed-memory
  # quarantine inflate what a process holds several times over.

  set(vb_suppressions ${CMAKE_SOURCE_DIR}/tests/sanitizers)
  # A finding ends the program (UBSan would otherwise report and go on, and a
  # test would pass); the report carries the whole stack.
  #
  # new_delete_type_mismatch=0: a finding inside Qt WebEngine that this runtime
  # cannot suppress by name (tests/sanitizers/asan.supp says more).
  #
  # intercept_tls_get_addr=0: GCC 12's runtime watches __tls_get_addr to learn
  # where the thread-local block of a library loaded at run time lies, and
  # guesses its extent from the block's address: a block 16 bytes past a
  # 4096-byte boundary is taken for one with an older glibc's header in front,
  # the two words before it read as its start and size. glibc has no such
  # header any more; the blocks come from malloc, and whenever one lands there
  # the leak checker scans a range made of the allocator's own bookkeeping and
  # dies of a segmentation fault ("Tracer caught signal 11"). Where a block
  # lands follows from every allocation before it: the block of libjpeg (which
  # Qt's image plugin loads) landed there in one test shard under a UTF-8
  # locale and not under "C", whose start allocates differently. The option
  # stops only the watching; the leak check loses nothing by it, since the
  # dynamic linker mallocs those blocks and the leak checker takes whatever
  # the dynamic linker allocated as reachable, with all it points to
  # (tests/sanitizers/LeakCheckTest.cpp puts a block at that offset).
  set(vb_asan_options suppressions=${vb_suppressions}/asan.supp detect_leaks=1 halt_on_error=1
    print_suppressions=1 new_delete_type_mismatch=0 intercept_tls_get_addr=0)
  set(vb_lsan_options suppressions=${vb_suppressions}/lsan.supp print_suppressions=1)
  set(vb_ubsan_options suppressions=${vb_suppressions}/ubsan.supp halt_on_error=1 print_stacktrace=1
    print_suppressions=1)
  list(JOIN vb_asan_options ":" vb_asan_options)
  list(JOIN vb_lsan_options ":" vb_lsan_options)
  list(JOIN vb_ubsan_options ":" vb_ubsan_options)

  add_library(vb_sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerOptions.cpp)
  set_target_properties(vb_sanitizer_options PROPERTIES AUTOMOC OFF)
  target_compile_definitions(vb_sanitizer_options PRIVATE
    "VB_ASAN_OPTIONS=\"${vb_asan_options}\""
    "VB_LSAN_OPTIONS=\"${vb_lsan_options}\""
    "VB_UBSAN_OPTIONS=\"${vb_ubsan_options}\"")

  # Every executable, once all of them exist: programs, tests, benchmarks and
  # the tools the build runs.
  function(vb_sanitize_executables directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_link_libraries(${target} PRIVATE vb_sanitizer_options)
      endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
      vb_sanitize_executables(${subdirectory})
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vb_sanitize_executables ${CMAKE_SOURCE_DIR})

  # Folders configured before the options were compiled in hold a
  # CTestCustom.cmake that handed the tests older options through their
  # environment, where they would override the compiled-in ones.
  file(REMOVE ${CMAKE_BINARY_DIR}/CTestCustom.cmake)
endif()
