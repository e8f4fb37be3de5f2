# Cross-compiles for Windows with MinGW-w64 for CMAKE_SYSTEM_PROCESSOR (i686 or x86_64), which
# the toolchain file that includes this one sets: the POSIX-threads variant of the compilers,
# which GoogleTest needs. Everything is linked statically, so the programs need no DLL beyond
# the system's.
set(CMAKE_SYSTEM_NAME Windows)
set(d88_mingw ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)

set(CMAKE_C_COMPILER ${d88_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${d88_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${d88_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${d88_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
