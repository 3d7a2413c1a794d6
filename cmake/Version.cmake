# The program version is fixed; the build number is the count of commits, so that
# every landed change carries a higher build number. A tree without history builds as 1.
#
# The version lives in a header that changes only with the version itself. The
# build number changes with every commit, so it lives in one small source file
# of its own, counted again at every build and rewritten only when the count
# changed: a new commit recompiles that one file and relinks, nothing more.
set(VB_VERSION_TEXT "${PROJECT_VERSION}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/Version.h.in ${CMAKE_BINARY_DIR}/generated/Version.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)

set(VB_BUILD_NUMBER_SOURCE ${CMAKE_BINARY_DIR}/generated/BuildNumber.cpp)
add_custom_target(vb_build_number_count
  COMMAND ${CMAKE_COMMAND} -DVB_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DVB_OUTPUT=${VB_BUILD_NUMBER_SOURCE}
          -P ${CMAKE_SOURCE_DIR}/cmake/BuildNumber.cmake
  BYPRODUCTS ${VB_BUILD_NUMBER_SOURCE}
  COMMENT "Counting the build number"
  VERBATIM)
# The number is a shared library of its own, linked only into what shows it
# (target_link_libraries(... vb_version)). A program or test that links it
# depends on it at run time only: a new number relinks this one library, not
# every program and test suite that shows it. Any shared library of the tree is
# linked that way; a change of its interface changes a header, and that
# recompiles and relinks whoever includes it.
add_library(vb_version SHARED ${VB_BUILD_NUMBER_SOURCE})
add_dependencies(vb_version vb_build_number_count)
set_target_properties(vb_version PROPERTIES UNITY_BUILD OFF)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
