# Installs the build into a fresh folder and checks the layout: executables in
# bin, the program's own files in share/taskgrid (where the installed program
# looks for them), desktop entry, metainfo and icons where desktops find them.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(expected
    "${BINDIR}/taskgrid"
    "${BINDIR}/taskgrid-convert"
    "${DATADIR}/taskgrid/HAND-M.CUR"
    "${DATADIR}/taskgrid/drag.ico"
    "${DATADIR}/taskgrid/possible-error-messages/error.jpg"
    "${DATADIR}/applications/app.taskgrid.Taskgrid.desktop"
    "${DATADIR}/metainfo/app.taskgrid.Taskgrid.metainfo.xml"
    "${DATADIR}/icons/hicolor/scalable/apps/app.taskgrid.Taskgrid.svg")
foreach(size 32 48 128 256)
    list(APPEND expected "${DATADIR}/icons/hicolor/${size}x${size}/apps/app.taskgrid.Taskgrid.png")
endforeach()
file(GLOB samples RELATIVE "${SOURCE_DIR}/data/program/Samples" "${SOURCE_DIR}/data/program/Samples/*")
if(NOT samples)
    message(FATAL_ERROR "no sample files in the source tree")
endif()
foreach(s ${samples})
    list(APPEND expected "${DATADIR}/taskgrid/Samples/${s}")
endforeach()

set(missing "")
foreach(f ${expected})
    if(NOT EXISTS "${PREFIX}/${f}")
        list(APPEND missing "${f}")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
if(missing)
    message(FATAL_ERROR "not installed: ${missing}")
endif()
