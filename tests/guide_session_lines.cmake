# The guide's list of session lines is the tool's own, made from its table
# of verbs: each guide holds, line for line, what run --help lists in its
# language.
#   HOST   dravenlox-host
#   GUIDE  the guide
#   LANG   the guide's language
cmake_minimum_required(VERSION 3.25)
set(ENV{LC_ALL} C.UTF-8)
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} ${HOST} --lang ${LANG} run --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "run --help ended with status ${rc}")
endif()
string(REPLACE "\r" "" help "${help}")
# The lines of verbs: from the first after the heading to the blank line.
string(REGEX MATCH "\n(  settings FILE[^\n]*\n([ ]+[^\n]+\n)*)" list "${help}")
set(list "${CMAKE_MATCH_1}")
if(list STREQUAL "")
  message(FATAL_ERROR "run --help lists no session lines:\n${help}")
endif()
file(READ ${GUIDE} guide)
string(REPLACE "\r" "" guide "${guide}")
string(FIND "${guide}" "${list}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${GUIDE} does not hold the session lines as the tool lists them:\n${list}")
endif()
message(STATUS "${GUIDE}: the session lines as the tool lists them")
