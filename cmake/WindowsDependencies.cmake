# The libraries of the Windows build, built for it by scripts/windows: no
# pkg-config there, and no libgsf (the direct compound reader answers alone).
find_package(pugixml REQUIRED)

find_path(XLSXWRITER_INCLUDE_DIR xlsxwriter.h REQUIRED)
find_library(XLSXWRITER_LIBRARY NAMES libxlsxwriter.a xlsxwriter REQUIRED)
# zlib linked in, so that it is no DLL to ship.
find_library(TASKGRID_ZLIB_LIBRARY NAMES libz.a z REQUIRED)
add_library(PkgConfig::XLSXWRITER INTERFACE IMPORTED)
target_include_directories(PkgConfig::XLSXWRITER INTERFACE ${XLSXWRITER_INCLUDE_DIR})
target_link_libraries(PkgConfig::XLSXWRITER INTERFACE ${XLSXWRITER_LIBRARY} ${TASKGRID_ZLIB_LIBRARY})

# Windows calls take UTF-16 paths, always through their W names.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)

# Test programs find the libraries' DLLs through the emulator's --dlls folders.
if(CMAKE_CROSSCOMPILING_EMULATOR)
    foreach(prefix ${CMAKE_PREFIX_PATH})
        if(EXISTS "${prefix}/bin")
            list(APPEND CMAKE_CROSSCOMPILING_EMULATOR --dlls "${prefix}/bin")
        endif()
    endforeach()
endif()

# GCC 12 warns wrongly about std::string's own copies at -O3 (GCC bug 105329).
add_compile_options(-Wno-restrict)
