# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix thread model:
# std::thread and std::mutex need winpthreads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TASKGRID_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TASKGRID_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TASKGRID_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TASKGRID_MINGW_TRIPLE}-windres)

# Libraries built for this target live in the CMAKE_PREFIX_PATH folders, then in
# the mingw sysroot; host programs (moc, rcc, ...) are still found on the host.
set(CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH} /usr/${TASKGRID_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine, through a wrapper that gives them a prefix of their own.
# (The copy used for building the libraries into the cache has no wrapper beside it.)
get_filename_component(_taskgrid_wine_run "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run" ABSOLUTE)
if(EXISTS "${_taskgrid_wine_run}")
    set(CMAKE_CROSSCOMPILING_EMULATOR "${_taskgrid_wine_run}")
endif()
