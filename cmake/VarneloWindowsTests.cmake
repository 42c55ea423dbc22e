# Tests that join the two trees.
#
# Host tree: with VARNELO_WINDOWS_TREE set, its ctest includes the Windows
# tree's tests once that tree is built, so one summary counts both.
#
# Windows tree: the Wine rig as a fixture (started before the first Windows
# case, stopped after the last), and the cases that need a special
# environment.
if(NOT WIN32)
  set(VARNELO_WINDOWS_TREE "" CACHE PATH "build folder of the Windows tree, tested with this one")
  if(VARNELO_WINDOWS_TREE)
    set(include_file ${PROJECT_BINARY_DIR}/windows-tree-tests.cmake)
    file(WRITE ${include_file}
      "if(EXISTS \"${VARNELO_WINDOWS_TREE}/CTestTestfile.cmake\")\n"
      "  subdirs(\"${VARNELO_WINDOWS_TREE}\")\n"
      "endif()\n")
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  endif()
  return()
endif()

set(runner ${PROJECT_SOURCE_DIR}/cmake/win/winerun.sh)
add_test(NAME winrig.start COMMAND ${runner} ${VARNELO_WINE_DIR} --rig-start)
set_tests_properties(winrig.start PROPERTIES FIXTURES_SETUP winrig TIMEOUT 420)
add_test(NAME winrig.stop COMMAND ${runner} ${VARNELO_WINE_DIR} --rig-stop)
set_tests_properties(winrig.stop PROPERTIES FIXTURES_CLEANUP winrig TIMEOUT 120)

# The user's language as Wine reports it from the locale (LANG alone is not
# enough; LC_ALL is).
if(TARGET test_lib_base)
  foreach(row "de_DE.UTF-8 0407 1" "de_AT.UTF-8 0C07 1" "en_US.UTF-8 0409 0")
    string(REPLACE " " ";" row ${row})
    list(GET row 0 locale)
    list(GET row 1 langid)
    list(GET row 2 language)
    add_test(NAME WinLanguage.${locale} COMMAND test_lib_base --gtest_filter=WinLanguage.*)
    set_tests_properties(WinLanguage.${locale} PROPERTIES
      ENVIRONMENT "LC_ALL=${locale};VARNELO_EXPECT_LANGID=${langid};VARNELO_EXPECT_LANGUAGE=${language}"
      FIXTURES_REQUIRED winrig TIMEOUT 120)
  endforeach()
endif()

# One shared test program runs on the program's heap (operator new and
# delete on the virtual heap).
if(TARGET test_engine3d)
  target_link_libraries(test_engine3d PRIVATE win32_new_delete)
endif()
