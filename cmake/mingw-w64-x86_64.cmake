# Cross-building the core, korvath-cli.exe and their tests for 64-bit Windows with Debian's
# mingw-w64 (the posix thread model, which std::thread and std::mutex need).
# KORVATH_CROSS_PREFIX holds what the build finds besides the compiler's own files: GoogleTest
# built with this compiler and the header-only libraries (scripts/build-windows.sh makes it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KORVATH_CROSS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${KORVATH_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in: the programs run with no DLL of the compiler beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
