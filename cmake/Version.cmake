# The program version is fixed; the build number is the count of commits, so that
# every landed change carries a higher build number. A tree without history builds as 1.
set(VB_VERSION_TEXT "${PROJECT_VERSION}")
execute_process(COMMAND git rev-list --count HEAD
                WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                OUTPUT_VARIABLE VB_BUILD_NUMBER OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET RESULT_VARIABLE vb_git_result)
if(NOT vb_git_result EQUAL 0 OR VB_BUILD_NUMBER STREQUAL "")
  set(VB_BUILD_NUMBER 1)
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/Version.h.in ${CMAKE_BINARY_DIR}/generated/Version.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
