# Run at every build (cmake -P): writes the build number's source file when the
# count of commits differs from the one it holds, and leaves it untouched
# otherwise, so that nothing is recompiled between commits.
execute_process(COMMAND git rev-list --count HEAD
                WORKING_DIRECTORY ${VB_SOURCE_DIR}
                OUTPUT_VARIABLE number OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT number MATCHES "^[0-9]+$")
  set(number 1)
endif()
set(text "// Written at build time by cmake/BuildNumber.cmake.\n#include \"Version.h\"\n\nnamespace vb {\nconst int kBuildNumber = ${number};\n} // namespace vb\n")
set(old "")
if(EXISTS ${VB_OUTPUT})
  file(READ ${VB_OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${VB_OUTPUT} "${text}")
endif()
