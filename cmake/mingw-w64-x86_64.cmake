# Cross-build for 64-bit Windows with Debian's MinGW-w64 (posix thread model,
# package g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Programs and tests run under Wine through cmake/wine-run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LEXFORGE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LEXFORGE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LEXFORGE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${LEXFORGE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LEXFORGE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The GCC runtime (libgcc, libstdc++, winpthread) goes into each .exe and .dll,
# so the binaries run on a bare Windows without MinGW's DLLs beside them. A
# DLL exports only its own functions, not those of the static libraries in
# it: a program that links the import library would otherwise meet the
# runtime's symbols twice.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -Wl,--exclude-libs,ALL")

# ctest and gtest_discover_tests start the .exe files through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
