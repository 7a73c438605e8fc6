# Runs dravenlox-host and compares what it prints with what it must print.
#   HOST        the tool, with EMULATOR (a list, may be empty) in front of it
#   ARGS        its arguments, separated by '|'
#   EXPECT_RC   the exit status it must end with
#   GOLDEN      a file its standard output must equal (line ends aside), with
#               @VERSION@ standing for VERSION
#   STDOUT      a regular expression its standard output must match
#   STDERR      a regular expression its standard error must match
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} ${HOST} ${args}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REPLACE "\r" "" out "${out}")
string(REPLACE "\r" "" err "${err}")
if(NOT rc STREQUAL EXPECT_RC)
  message(FATAL_ERROR "exit status ${rc}, expected ${EXPECT_RC}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(GOLDEN)
  file(READ "${GOLDEN}" expected)
  string(REPLACE "@VERSION@" "${VERSION}" expected "${expected}")
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "output differs from ${GOLDEN}\n--- got:\n${out}\n--- expected:\n${expected}")
  endif()
endif()
if(STDOUT AND NOT out MATCHES "${STDOUT}")
  message(FATAL_ERROR "stdout does not match '${STDOUT}':\n${out}")
endif()
if(STDERR AND NOT err MATCHES "${STDERR}")
  message(FATAL_ERROR "stderr does not match '${STDERR}':\n${err}")
endif()
message(STATUS "ok: ${out}")
