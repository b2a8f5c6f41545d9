# Windows executables get the program's icon and version resource; the window
# is a GUI-subsystem program (no console), the batch converter a console one.
set(TASKGRID_ICO "${CMAKE_BINARY_DIR}/taskgrid.ico")
set(_icon_sizes 256 128 48 32)
set(_icon_pngs "")
foreach(size ${_icon_sizes})
    list(APPEND _icon_pngs
        "${CMAKE_SOURCE_DIR}/data/icons/hicolor/${size}x${size}/apps/app.taskgrid.Taskgrid.png")
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT "${TASKGRID_ICO}"
    COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/cmake/make-ico.py" "${TASKGRID_ICO}" ${_icon_pngs}
    DEPENDS "${CMAKE_SOURCE_DIR}/cmake/make-ico.py" ${_icon_pngs})
add_custom_target(taskgrid_ico DEPENDS "${TASKGRID_ICO}")

function(taskgrid_windows_resources target description)
    set(TASKGRID_FILE_DESCRIPTION "${description}")
    set(TASKGRID_FILE_NAME "${target}.exe")
    set(rc "${CMAKE_BINARY_DIR}/${target}.rc")
    configure_file("${CMAKE_SOURCE_DIR}/packaging/windows/taskgrid.rc.in" "${rc}" @ONLY)
    target_sources(${target} PRIVATE "${rc}")
    set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${TASKGRID_ICO}")
    add_dependencies(${target} taskgrid_ico)
endfunction()

set_target_properties(taskgrid PROPERTIES WIN32_EXECUTABLE ON)
taskgrid_windows_resources(taskgrid "Taskgrid")
taskgrid_windows_resources(taskgrid-convert "Taskgrid batch converter")
