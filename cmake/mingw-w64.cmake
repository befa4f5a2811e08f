# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX threads), chain-loaded by Qt's
# qt.toolchain.cmake (CMakePresets.json, preset "windows"). KORVANE_WINDOWS_PREFIXES lists the
# folders that hold the Windows builds of QScintilla and the other libraries; they are searched
# like the compiler's own root, and nothing of the Linux system is.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER /usr/bin/${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${triple}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${triple}-windres)
set(CMAKE_AR /usr/bin/${triple}-ar)
set(CMAKE_RANLIB /usr/bin/${triple}-ranlib)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KORVANE_WINDOWS_PREFIXES)
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${KORVANE_WINDOWS_PREFIXES})
list(APPEND CMAKE_PREFIX_PATH ${KORVANE_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
unset(triple)
