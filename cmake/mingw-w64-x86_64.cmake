# Cross-building for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix).
#
#   cmake -S . -B build-windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
#
# The posix thread model, because std::thread and std::mutex need it. The C and C++ runtimes and winpthreads are
# linked statically, so an .exe runs on its own, without MinGW's DLLs beside it. When Wine is installed, it runs the
# test executables: ctest and gtest test discovery start them through wine64.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_korvanth_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_korvanth_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_korvanth_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_korvanth_mingw}-windres)

# Headers and libraries come from the MinGW tree only, never from the build machine's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${_korvanth_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(_korvanth_wine64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
    if(_korvanth_wine64)
        # Wine's own diagnostics would bury the tests' output.
        set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEDEBUG=-all ${_korvanth_wine64})
    endif()
endif()

unset(_korvanth_mingw)
