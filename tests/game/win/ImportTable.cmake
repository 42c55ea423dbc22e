# Checks a program's import table: only the system's own libraries and the
# C runtime; DirectDraw, DirectInput, OpenGL and the theme library are
# loaded at run time, so a machine without them still starts the program.
#
#   cmake -DOBJDUMP=... -DPROGRAM=... -P ImportTable.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" rows "${dump}")
if(NOT rows)
  message(FATAL_ERROR "no import table in ${PROGRAM}")
endif()
set(allowed KERNEL32.DLL USER32.DLL GDI32.DLL WINMM.DLL MSVCRT.DLL)
foreach(row ${rows})
  string(REPLACE "DLL Name: " "" name "${row}")
  string(TOUPPER "${name}" name)
  message(STATUS "imports ${name}")
  if(NOT name IN_LIST allowed)
    message(FATAL_ERROR "${PROGRAM} imports ${name}; only ${allowed} may be imported")
  endif()
endforeach()
