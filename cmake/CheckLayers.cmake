# Fails when a file includes a folder its layer may not use (the tables of
# cmake/Layers.cmake), when a file outside platform/ includes a header of
# Qt, SQLite, ODBC, iconv, libmagic, libgsf or zlib, or a private header (..._p.h) of
# the platform or of another folder: a class's private header serves its own files.
# An include names its header from the root of the sources: a path through ".."
# would reach any folder past both this check and the per-library include roots.
#   cmake [-DSOURCE_DIR=<checkout>] -P cmake/CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
orvane_system_folders(system_folders)

# Folders that are no layer but must not be reached from one.
set(outer_folders tests bench fuzz sheetor scripts)
set(toolkit "^(Q[A-Z][A-Za-z0-9]*|Qt[A-Za-z]*/.*|sqlite3(ext)?\\.h|sql\\.h|sqlext\\.h|sqltypes\\.h|sqlucode\\.h|iconv\\.h|magic\\.h|zlib\\.h|gsf/.*|glib.*)$")
set(offences 0)

# Checks one file: `folders` are the system folders it may include,
# `modules` the platform modules; `in_platform` when it is platform code.
function(check_file file folders modules in_platform)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    set(bad "")
    if(path MATCHES "(^|/)\\.\\.(/|$)")
      set(bad "a path through \"..\"")
    elseif(kind STREQUAL "<")
      if(NOT in_platform AND path MATCHES "${toolkit}")
        set(bad "toolkit or engine header outside platform/")
      endif()
    elseif(path MATCHES "^([^/]+)/([^/]+)")
      set(top "${CMAKE_MATCH_1}")
      set(second "${CMAKE_MATCH_2}")
      if(top STREQUAL "platform")
        if(NOT second IN_LIST modules)
          set(bad "platform module not below this one")
        elseif(NOT in_platform AND path MATCHES "_p\\.h$")
          set(bad "private platform header")
        endif()
      elseif(top IN_LIST system_folders OR top IN_LIST outer_folders)
        string(REGEX REPLACE "/.*" "" own "${file}")
        if(NOT top IN_LIST folders)
          set(bad "folder not below this one")
        elseif(path MATCHES "_p\\.h$" AND NOT top STREQUAL own)
          set(bad "private header of another folder")
        endif()
      endif()
    endif()
    if(bad)
      if(kind STREQUAL "<")
        set(shown "<${path}>")
      else()
        set(shown "\"${path}\"")
      endif()
      message("${file}: #include ${shown}: ${bad}")
      math(EXPR offences "${offences} + 1")
      set(offences ${offences} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

function(source_files folder out)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.inc)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

foreach(module ${ORVANE_PLATFORM_MODULES})
  source_files(platform/${module} files)
  foreach(f ${files})
    check_file(${f} "" "${module};${ORVANE_PLATFORM_USES_${module}}" TRUE)
  endforeach()
endforeach()

foreach(folder ${system_folders})
  orvane_folder_level(${folder} same below)
  source_files(${folder} files)
  foreach(f ${files})
    check_file(${f} "${same};${below}" "${ORVANE_PLATFORM_MODULES}" FALSE)
  endforeach()
endforeach()

# The spreadsheet bridge links the platform core and shell (the workbook
# writer and the desktop's opener) alone.
source_files(sheetor files)
foreach(f ${files})
  check_file(${f} "sheetor" "core;shell" FALSE)
endforeach()

if(offences GREATER 0)
  message(FATAL_ERROR "${offences} includes break the layers")
endif()
message("layers: every include goes downward")
