# Cross build of the Windows module with mingw-w64; tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Every Windows program the build runs (tests included) goes through Wine, in a
# prefix of the build's own so runs never share or disturb a user's prefix.
# A UTF-8 locale: only then does Wine hand a program paths beyond ASCII.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
    WINEDEBUG=-all LC_ALL=C.UTF-8 wine)
# Test programs and tools carry their runtimes inside, as the module does, so
# Wine needs no DLLs from the cross compiler's tree.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
