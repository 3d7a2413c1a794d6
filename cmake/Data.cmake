# The read-only data folder lives beside the programs: bin/data in the build tree.
add_custom_target(vb_data ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/bin/data
  COMMENT "Copying the data folder beside the programs")
