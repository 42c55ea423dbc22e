# One library per source folder: every .cpp in the folder belongs to it.
# A folder without sources yet gets an empty stub, so that the dependency
# graph stays in place while the tree grows. The lib/ folders may depend on
# each other (static libraries allow it); nothing in lib/ depends on anything
# outside lib/.
function(varnelo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    # Written only when it changes, so that a configure does not rebuild it.
    file(CONFIGURE OUTPUT ${stub} CONTENT "// no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_LIBS})
endfunction()

# One test program per tested folder: every *_test.cpp in it, with the
# shared test support code.
function(varnelo_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} varnelo_test_support GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VARNELO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VARNELO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
