# Brings in the shared test support once, whichever of tests/, fuzz/ and
# bench/ asks first.
if(NOT TARGET tvx_test_support)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_BINARY_DIR}/tests/support)
endif()
