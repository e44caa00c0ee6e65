# GoogleTest for the tests: the installed package on a native build; built
# from Debian's sources (package googletest, /usr/src/googletest) when
# cross-compiling, since no prebuilt library exists for the target.
if(CMAKE_CROSSCOMPILING)
  set(LEXFORGE_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
  if(NOT EXISTS ${LEXFORGE_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${LEXFORGE_GTEST_SOURCE_DIR} (install package googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${LEXFORGE_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
  # List the tests when ctest runs, not after each link: the build then needs
  # no Wine, and tools/windows_check.sh runs the .exe files directly.
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
else()
  find_package(GTest REQUIRED)
endif()
