# Platform differences live in files of their own: name_win.cpp is built for
# Windows only, name_posix.cpp and name_gsf.cpp (libgsf) everywhere else.
function(taskgrid_platform_sources var)
    if(WIN32)
        list(FILTER ${var} EXCLUDE REGEX "_(posix|gsf)\\.cpp$")
    else()
        list(FILTER ${var} EXCLUDE REGEX "_win\\.cpp$")
    endif()
    set(${var} ${${var}} PARENT_SCOPE)
endfunction()
