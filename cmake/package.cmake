# The Debian package: `cmake --build BUILD --target package` (or scripts/package)
# writes taskgrid_VERSION_ARCH.deb from the install rules. Its dependencies are
# read from the binaries by dpkg-shlibdeps; only what no binary links is listed by hand.

# The package, the metainfo and the changelog must all name the version of
# project(): a new version needs a release entry and a changelog entry.
function(taskgrid_expect_version file pattern)
    file(READ "${file}" text)
    string(REGEX MATCH "${pattern}" found "${text}")
    if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "${file} names version '${CMAKE_MATCH_1}' first, but the project "
                            "is ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
endfunction()
taskgrid_expect_version(${CMAKE_SOURCE_DIR}/data/app.taskgrid.Taskgrid.metainfo.xml
                        "<release version=\"([^\"]*)\"")
taskgrid_expect_version(${CMAKE_SOURCE_DIR}/data/package/changelog "^taskgrid \\(([^)]*)\\)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME taskgrid)
set(CPACK_PACKAGE_VENDOR "The Taskgrid developers")
set(CPACK_PACKAGE_CONTACT "The Taskgrid developers <developers@taskgrid.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert project schedule files into spreadsheets")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://taskgrid.app)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides those: the window is laid out for Arial; a font of the same metrics
# keeps its captions whole where Arial itself is not installed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-liberation")
# The workbook is handed to the desktop's .xlsx program through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The synopsis is the summary above; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Taskgrid turns Microsoft Project schedule files (.mpp and .mpt of every
version, Project XML and MPX) into .xlsx workbooks, without Project or a
spreadsheet program. Each task becomes one row with its name, duration,
start and finish; files go on one sheet or on a sheet each.
.
The package holds the Taskgrid window, which the desktop's menu and file
manager offer for schedule files, and taskgrid-convert, which runs the same
conversion from the command line.")

include(CPack)
