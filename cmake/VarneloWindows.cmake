# The Windows tree: the same sources built by the cross compiler and tested
# under Wine. The data builder runs on the host, so res/ is copied from a
# host build (VARNELO_HOST_RES_DIR); GoogleTest is built from Debian's
# sources; Google Benchmark has no Windows build, so the Windows timing
# programs in bench/win are run by hand.
set(VARNELO_HOST_RES_DIR "" CACHE PATH "res/ of a host build, copied beside the programs")
set(VARNELO_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")

# Every program runs under Wine, through the rig's runner (its state lives in
# wine/ of the build folder).
set(VARNELO_WINE_DIR ${PROJECT_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/win/winerun.sh ${VARNELO_WINE_DIR})

if(VARNELO_HOST_RES_DIR)
  set(VARNELO_RES_DIR ${PROJECT_BINARY_DIR}/res CACHE INTERNAL "the game's resource folder")
  add_custom_target(varnelo_data ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${VARNELO_HOST_RES_DIR} ${VARNELO_RES_DIR}
    COMMENT "Copying the host build's resource files")
endif()

function(varnelo_windows_gtest)
  if(TARGET GTest::gtest)
    return()
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VARNELO_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest's own sources are not held to the tree's -Werror.
  foreach(t gtest gtest_main gmock gmock_main)
    target_compile_options(${t} PRIVATE -w)
  endforeach()
  foreach(t gtest gtest_main gmock)
    if(NOT TARGET GTest::${t})
      add_library(GTest::${t} ALIAS ${t})
    endif()
  endforeach()
endfunction()

# Google Benchmark is not built here; bench/win takes its place.
set(VARNELO_BENCHMARKS OFF)
