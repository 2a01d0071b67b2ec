# Cross-compiling for 32-bit Windows with Debian's MinGW-w64 (i686, posix
# thread model, so that std::thread and friends are there).
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(tivlan_mingw i686-w64-mingw32)
# The -posix compilers directly, whatever update-alternatives says.
set(CMAKE_C_COMPILER ${tivlan_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${tivlan_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${tivlan_mingw}-windres)
set(CMAKE_AR ${tivlan_mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${tivlan_mingw}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${tivlan_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program links the compiler's runtime statically: the exe needs
# nothing beside the system's own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Tests run through Wine: pass -DCMAKE_CROSSCOMPILING_EMULATOR=scripts/windows/wine-run.sh.
