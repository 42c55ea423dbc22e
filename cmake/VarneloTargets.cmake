# System calls live in one file per system: name_win.cpp holds the Windows
# bodies, name_lx.cpp the Linux ones (and name_win_test.cpp their tests);
# each tree builds its own.
function(varnelo_system_sources var)
  set(list ${${var}})
  if(WIN32)
    list(FILTER list EXCLUDE REGEX "_lx(_test)?\\.cpp$")
  else()
    list(FILTER list EXCLUDE REGEX "_win(_test)?\\.cpp$")
  endif()
  set(${var} ${list} PARENT_SCOPE)
endfunction()

# One library per source folder: every .cpp in the folder belongs to it.
# A folder without sources yet gets an empty stub, so that the dependency
# graph stays in place while the tree grows. The lib/ folders may depend on
# each other (static libraries allow it); nothing in lib/ depends on anything
# outside lib/.
function(varnelo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  varnelo_system_sources(sources)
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
  varnelo_system_sources(sources)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} varnelo_test_support GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VARNELO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VARNELO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  if(CMAKE_CROSSCOMPILING)
    # Listed when ctest starts, so that building runs no Windows program;
    # every case runs on the Wine rig.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
      PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED winrig)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
