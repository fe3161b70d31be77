# The mingw-w64 toolchain with MinGW's C++ runtime as DLLs (libstdc++-6.dll, libgcc_s_seh-1.dll,
# libwinpthread-1.dll), for Qt's DLLs and the window that links them: one runtime shared by every module of
# the process. korvanth-save.exe and the library's tests keep the static runtime of mingw-w64-x86_64.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT "")
