# cmake -DROOT=<dir with src/> -P CheckFieldNames.cmake
# The game names its private fields in camelCase with no trailing underscore (the engine
# keeps its own `name_` style). An identifier ending in `_` anywhere in the game's code,
# outside comments and string literals, is refused: in this code base it is always a field.
if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the folder holding src/) is not set")
endif()

set(problems "")
set(files "")
# Folders still being renamed are left out until they are done.
set(TV_FIELD_NAME_DIRS src/common src/audio src/services src/localization src/flow src/player
    src/progression src/track)
if(DEFINED DIRS)
  set(TV_FIELD_NAME_DIRS ${DIRS})
endif()
foreach(dir ${TV_FIELD_NAME_DIRS})
  if(IS_DIRECTORY "${ROOT}/${dir}")
    file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.cpp")
    list(APPEND files ${found})
  endif()
endforeach()
list(SORT files)
set(name "[a-z][A-Za-z0-9]*_")
foreach(file ${files})
  file(STRINGS "${ROOT}/${file}" lines REGEX "${name}")
  foreach(line ${lines})
    # Texts and comments may say anything; only code counts.
    string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" code "${line}")
    string(REGEX REPLACE "'([^'\\\\]|\\\\.)*'" "''" code "${code}")
    string(REGEX REPLACE "//.*$" "" code "${code}")
    string(REGEX REPLACE "^[ \t]*\\*.*$" "" code "${code}")
    string(REGEX MATCH "(^|[^A-Za-z0-9_])(${name})([^A-Za-z0-9_]|$)" hit "${code}")
    if(hit)
      string(STRIP "${line}" shown)
      string(APPEND problems "${file}: ${CMAKE_MATCH_2} ends in an underscore: ${shown}\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(NOTICE "${problems}")
  message(FATAL_ERROR "Private fields are camelCase without a trailing underscore")
endif()
list(LENGTH files count)
message(STATUS "field names: ${count} files, none ends in an underscore")
